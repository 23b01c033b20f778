/*
 * Wraps an action in the engine's back-in-out easing, adding no check.
 */
#include "QELEaseBackInOut.h"

kiln::EaseBackInOut* QELEaseBackInOut::applyAction(kiln::ActionInterval* action) {
    return kiln::EaseBackInOut::create(action);
}
