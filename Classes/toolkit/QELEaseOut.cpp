/*
 * Delegates to the engine's ease-out factory with both arguments unchanged.
 */
#include "QELEaseOut.h"

kiln::EaseOut* QELEaseOut::applyEaseOut(kiln::ActionInterval* action, float rate) {
    return kiln::EaseOut::create(action, rate);
}
