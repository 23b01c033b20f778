/*
 * Creates the engine's RotateBy, so two 90 degree actions run in turn add up to 180.
 */
#include "QELRotateTo.h"

kiln::RotateBy* QELRotateTo::applyRotate(float duration, float degrees) {
    return kiln::RotateBy::create(duration, degrees);
}
