/*
 * Passes the action and the count unchanged to the engine's repeat factory.
 */
#include "QELRepeat.h"

kiln::Repeat* QELRepeat::applyRepeat(kiln::FiniteTimeAction* action, unsigned times) {
    return kiln::Repeat::create(action, times);
}
