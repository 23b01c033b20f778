/*
 * Builds the same engine elastic-out easing as QELEaseElasticOut does.
 */
#include "QELEaseElastic.h"

// The period comes from the engine's default.
kiln::EaseElasticOut* QELEaseElastic::applyEaseElastic(kiln::ActionInterval* action) {
    return kiln::EaseElasticOut::create(action);
}

kiln::EaseElasticOut* QELEaseElastic::applyEaseElastic(kiln::ActionInterval* action, float period) {
    return kiln::EaseElasticOut::create(action, period);
}
