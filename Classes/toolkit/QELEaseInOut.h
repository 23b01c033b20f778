#pragma once

#include "actions/Ease.h"

// Builds power easing. Each operation returns a new autoreleased engine action.
class QELEaseInOut final {
public:
    QELEaseInOut() = delete;

    // `action` eased with power `rate` (in then out); null (assertion) for a null action.
    static kiln::EaseInOut* applyEaseInOut(kiln::ActionInterval* action, float rate);
};
