/*
 * Forwards relative scalings to the engine, with one overload for a uniform factor and one per
 * axis.
 */
#include "QELScaleBy.h"

kiln::ScaleBy* QELScaleBy::applyScale(float duration, float factor) {
    return kiln::ScaleBy::create(duration, factor);
}

kiln::ScaleBy* QELScaleBy::applyScale(float duration, float factorX, float factorY) {
    return kiln::ScaleBy::create(duration, factorX, factorY);
}
