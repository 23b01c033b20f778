#pragma once

#include "actions/Ease.h"

// Builds elastic-in easing. Each operation returns a new autoreleased engine action.
class QELEaseElasticIn final {
public:
    QELEaseElasticIn() = delete;

    // `action` along the elastic-in curve of period 0.3; null (assertion) for a null action.
    static kiln::EaseElasticIn* applyEaseElasticIn(kiln::ActionInterval* action);
    // The same with the given period.
    static kiln::EaseElasticIn* applyEaseElasticIn(kiln::ActionInterval* action, float period);
};
