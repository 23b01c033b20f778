/*
 * Passes the duration and the relative angle unchanged to the engine.
 */
#include "QELRotateBy.h"

kiln::RotateBy* QELRotateBy::applyRotate(float duration, float degrees) {
    return kiln::RotateBy::create(duration, degrees);
}
