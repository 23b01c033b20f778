#pragma once

#include "actions/Fade.h"

// Builds fades to full opacity. Each operation returns a new autoreleased engine action.
class QELFadeIn final {
public:
    QELFadeIn() = delete;

    // Fades to opacity 255 over `duration` seconds.
    static kiln::FadeIn* applyFadeIn(float duration);
};
