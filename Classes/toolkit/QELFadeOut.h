#pragma once

#include "actions/Fade.h"

// Builds fades to transparency. Each operation returns a new autoreleased engine action.
class QELFadeOut final {
public:
    QELFadeOut() = delete;

    // Fades to opacity 0 over `duration` seconds.
    static kiln::FadeOut* applyFadeOut(float duration);
};
