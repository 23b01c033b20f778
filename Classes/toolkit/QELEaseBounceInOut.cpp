/*
 * Wraps an action in the engine's bounce-in-out easing, adding no check.
 */
#include "QELEaseBounceInOut.h"

kiln::EaseBounceInOut* QELEaseBounceInOut::applyEaseBounceInOut(kiln::ActionInterval* action) {
    return kiln::EaseBounceInOut::create(action);
}
