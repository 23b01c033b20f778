#pragma once

#include "actions/Ease.h"

// Builds bounce-in-out easing. Each operation returns a new autoreleased engine action.
class QELEaseBounceInOut final {
public:
    QELEaseBounceInOut() = delete;

    // `action` along the bounce-in-out curve; null (assertion) for a null action.
    static kiln::EaseBounceInOut* applyEaseBounceInOut(kiln::ActionInterval* action);
};
