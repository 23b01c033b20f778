#pragma once

#include "actions/Ease.h"

// Builds power easing. Each operation returns a new autoreleased engine action.
class QELEaseIn final {
public:
    QELEaseIn() = delete;

    // `action` eased with power `rate` (t^rate); null (assertion) for a null action.
    static kiln::EaseIn* applyEaseIn(kiln::ActionInterval* action, float rate);
};
