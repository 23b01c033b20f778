/*
 * Builds the same engine bounce-out easing as QELEaseBounceOut does.
 */
#include "QELEaseBounce.h"

kiln::EaseBounceOut* QELEaseBounce::applyEaseBounce(kiln::ActionInterval* action) {
    return kiln::EaseBounceOut::create(action);
}
