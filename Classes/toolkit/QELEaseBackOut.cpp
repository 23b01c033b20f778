/*
 * Wraps an action in the engine's back-out easing, adding no check.
 */
#include "QELEaseBackOut.h"

kiln::EaseBackOut* QELEaseBackOut::applyAction(kiln::ActionInterval* action) {
    return kiln::EaseBackOut::create(action);
}
