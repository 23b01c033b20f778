/*
 * Wraps an action in the engine's bounce-out easing, adding no check.
 */
#include "QELEaseBounceOut.h"

kiln::EaseBounceOut* QELEaseBounceOut::applyEaseBounceOut(kiln::ActionInterval* action) {
    return kiln::EaseBounceOut::create(action);
}
