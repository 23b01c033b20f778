#pragma once

#include "actions/Ease.h"

// Builds elastic easing of the general kind, which is the elastic-out curve. Each operation returns
// a new autoreleased engine action.
class QELEaseElastic final {
public:
    QELEaseElastic() = delete;

    // `action` along the elastic-out curve of period 0.3; null (assertion) for a null action.
    static kiln::EaseElasticOut* applyEaseElastic(kiln::ActionInterval* action);
    // The same with the given period.
    static kiln::EaseElasticOut* applyEaseElastic(kiln::ActionInterval* action, float period);
};
