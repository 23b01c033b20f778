/*
 * Wraps an action in the engine's back-in easing, adding no check.
 */
#include "QELEaseBackIn.h"

kiln::EaseBackIn* QELEaseBackIn::applyAction(kiln::ActionInterval* action) {
    return kiln::EaseBackIn::create(action);
}
