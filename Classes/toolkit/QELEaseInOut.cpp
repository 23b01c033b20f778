/*
 * Passes the action and `rate` straight to the engine's in-out easing factory.
 */
#include "QELEaseInOut.h"

kiln::EaseInOut* QELEaseInOut::applyEaseInOut(kiln::ActionInterval* action, float rate) {
    return kiln::EaseInOut::create(action, rate);
}
