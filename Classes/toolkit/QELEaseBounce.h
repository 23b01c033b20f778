#pragma once

#include "actions/Ease.h"

// Builds bounce easing of the general kind, which is the bounce-out curve. Each operation returns a
// new autoreleased engine action.
class QELEaseBounce final {
public:
    QELEaseBounce() = delete;

    // `action` along the bounce-out curve; null (assertion) for a null action.
    static kiln::EaseBounceOut* applyEaseBounce(kiln::ActionInterval* action);
};
