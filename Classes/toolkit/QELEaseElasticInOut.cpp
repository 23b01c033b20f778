/*
 * Wraps an action in the engine's elastic-in-out easing.
 */
#include "QELEaseElasticInOut.h"

// No period is passed, so the engine's default applies.
kiln::EaseElasticInOut* QELEaseElasticInOut::applyEaseElasticInOut(kiln::ActionInterval* action) {
    return kiln::EaseElasticInOut::create(action);
}

// The period is passed on unchecked.
kiln::EaseElasticInOut* QELEaseElasticInOut::applyEaseElasticInOut(kiln::ActionInterval* action,
                                                                   float period) {
    return kiln::EaseElasticInOut::create(action, period);
}
