/*
 * Passes an interval action unchanged to the engine's endless repeat factory.
 */
#include "QELRepeatForever.h"

kiln::RepeatForever* QELRepeatForever::applyRepeatForever(kiln::ActionInterval* action) {
    return kiln::RepeatForever::create(action);
}
