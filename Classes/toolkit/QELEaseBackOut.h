#pragma once

#include "actions/Ease.h"

// Builds back-out easing (overshoot 1.70158). Each operation returns a new autoreleased engine
// action.
class QELEaseBackOut final {
public:
    QELEaseBackOut() = delete;

    // `action` along the back-out curve; null (assertion) for a null action.
    static kiln::EaseBackOut* applyAction(kiln::ActionInterval* action);
};
