#pragma once

#include "actions/Ease.h"

// Builds elastic-out easing. Each operation returns a new autoreleased engine action.
class QELEaseElasticOut final {
public:
    QELEaseElasticOut() = delete;

    // `action` along the elastic-out curve of period 0.3; null (assertion) for a null action.
    static kiln::EaseElasticOut* applyEaseElasticOut(kiln::ActionInterval* action);
    // The same with the given period.
    static kiln::EaseElasticOut* applyEaseElasticOut(kiln::ActionInterval* action, float period);
};
