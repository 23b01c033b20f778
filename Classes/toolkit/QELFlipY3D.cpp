/*
 * Needs only a duration, which goes unchanged to the engine's factory.
 */
#include "QELFlipY3D.h"

kiln::FlipY3D* QELFlipY3D::applyFlipY3D(float duration) {
    return kiln::FlipY3D::create(duration);
}
