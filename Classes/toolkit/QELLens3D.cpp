/*
 * Groups the grid counts and the centre coordinates into engine values and forwards the radius
 * unchanged.
 */
#include "QELLens3D.h"

kiln::Lens3D* QELLens3D::applyLens3D(float duration, int gridX, int gridY, float centreX,
                                     float centreY, float radius) {
    return kiln::Lens3D::create(duration, kiln::GridSize{gridX, gridY},
                                kiln::Vec2(centreX, centreY), radius);
}
