#pragma once

#include "actions/Ease.h"

// Builds back-in-out easing (overshoot 1.70158). Each operation returns a new autoreleased engine
// action.
class QELEaseBackInOut final {
public:
    QELEaseBackInOut() = delete;

    // `action` along the back-in-out curve; null (assertion) for a null action.
    static kiln::EaseBackInOut* applyAction(kiln::ActionInterval* action);
};
