/*
 * Hands the action and its power `rate` unchanged to the engine's ease-in factory.
 */
#include "QELEaseIn.h"

kiln::EaseIn* QELEaseIn::applyEaseIn(kiln::ActionInterval* action, float rate) {
    return kiln::EaseIn::create(action, rate);
}
