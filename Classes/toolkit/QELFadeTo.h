#pragma once

#include <cstdint>

#include "actions/Fade.h"

// Builds fades to an opacity. Each operation returns a new autoreleased engine action.
class QELFadeTo final {
public:
    QELFadeTo() = delete;

    // Fades to `opacity` (0-255) over `duration` seconds.
    static kiln::FadeTo* applyFade(float duration, std::uint8_t opacity);
};
