/*
 * Builds the empty timed action as a plain engine delay.
 */
#include "QELActionInterval.h"

kiln::ActionInterval* QELActionInterval::applyActionInterval(float duration) {
    return kiln::DelayTime::create(duration);
}
