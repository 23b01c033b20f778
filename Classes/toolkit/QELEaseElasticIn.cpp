/*
 * Wraps an action in the engine's elastic-in easing.
 */
#include "QELEaseElasticIn.h"

// No period is passed, so the engine's default applies.
kiln::EaseElasticIn* QELEaseElasticIn::applyEaseElasticIn(kiln::ActionInterval* action) {
    return kiln::EaseElasticIn::create(action);
}

// The period is passed on unchecked.
kiln::EaseElasticIn* QELEaseElasticIn::applyEaseElasticIn(kiln::ActionInterval* action,
                                                          float period) {
    return kiln::EaseElasticIn::create(action, period);
}
