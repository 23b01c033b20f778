/*
 * Forwards absolute scalings to the engine, either one scale for both axes or one per axis.
 */
#include "QELScaleTo.h"

kiln::ScaleTo* QELScaleTo::applyScale(float duration, float scale) {
    return kiln::ScaleTo::create(duration, scale);
}

kiln::ScaleTo* QELScaleTo::applyScale(float duration, float scaleX, float scaleY) {
    return kiln::ScaleTo::create(duration, scaleX, scaleY);
}
