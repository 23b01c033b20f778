/*
 * Builds a wait by passing the seconds unchanged to the engine.
 */
#include "QELDelayTime.h"

kiln::DelayTime* QELDelayTime::applyDelayTime(float seconds) {
    return kiln::DelayTime::create(seconds);
}
