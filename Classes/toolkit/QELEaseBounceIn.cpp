/*
 * Wraps an action in the engine's bounce-in easing, adding no check.
 */
#include "QELEaseBounceIn.h"

kiln::EaseBounceIn* QELEaseBounceIn::applyEaseBounceIn(kiln::ActionInterval* action) {
    return kiln::EaseBounceIn::create(action);
}
