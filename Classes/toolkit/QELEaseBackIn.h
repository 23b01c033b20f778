#pragma once

#include "actions/Ease.h"

// Builds back-in easing (overshoot 1.70158). Each operation returns a new autoreleased engine
// action.
class QELEaseBackIn final {
public:
    QELEaseBackIn() = delete;

    // `action` along the back-in curve; null (assertion) for a null action.
    static kiln::EaseBackIn* applyAction(kiln::ActionInterval* action);
};
