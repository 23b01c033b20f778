#pragma once

#include "actions/Ease.h"

// Builds power easing. Each operation returns a new autoreleased engine action.
class QELEaseOut final {
public:
    QELEaseOut() = delete;

    // `action` eased with power `rate` (t^(1/rate)); null (assertion) for a null action.
    static kiln::EaseOut* applyEaseOut(kiln::ActionInterval* action, float rate);
};
