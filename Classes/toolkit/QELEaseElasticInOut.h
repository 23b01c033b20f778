#pragma once

#include "actions/Ease.h"

// Builds elastic-in-out easing. Each operation returns a new autoreleased engine action.
class QELEaseElasticInOut final {
public:
    QELEaseElasticInOut() = delete;

    // `action` along the elastic-in-out curve of period 0.3; null (assertion) for a null action.
    static kiln::EaseElasticInOut* applyEaseElasticInOut(kiln::ActionInterval* action);
    // The same with the given period.
    static kiln::EaseElasticInOut* applyEaseElasticInOut(kiln::ActionInterval* action,
                                                         float period);
};
