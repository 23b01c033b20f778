/*
 * Requests the engine's flip by duration alone; no grid size is passed.
 */
#include "QELFlipX3D.h"

kiln::FlipX3D* QELFlipX3D::applyFlipX3D(float duration) {
    return kiln::FlipX3D::create(duration);
}
