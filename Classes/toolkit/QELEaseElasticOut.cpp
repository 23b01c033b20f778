/*
 * Wraps an action in the engine's elastic-out easing.
 */
#include "QELEaseElasticOut.h"

// No period is passed, so the engine's default applies.
kiln::EaseElasticOut* QELEaseElasticOut::applyEaseElasticOut(kiln::ActionInterval* action) {
    return kiln::EaseElasticOut::create(action);
}

// The period is passed on unchecked.
kiln::EaseElasticOut* QELEaseElasticOut::applyEaseElasticOut(kiln::ActionInterval* action,
                                                             float period) {
    return kiln::EaseElasticOut::create(action, period);
}
