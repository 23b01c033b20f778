#pragma once

#include "actions/Ease.h"

// Builds bounce-in easing. Each operation returns a new autoreleased engine action.
class QELEaseBounceIn final {
public:
    QELEaseBounceIn() = delete;

    // `action` along the bounce-in curve; null (assertion) for a null action.
    static kiln::EaseBounceIn* applyEaseBounceIn(kiln::ActionInterval* action);
};
