#pragma once

#include "actions/Ease.h"

// Builds bounce-out easing. Each operation returns a new autoreleased engine action.
class QELEaseBounceOut final {
public:
    QELEaseBounceOut() = delete;

    // `action` along the bounce-out curve; null (assertion) for a null action.
    static kiln::EaseBounceOut* applyEaseBounceOut(kiln::ActionInterval* action);
};
