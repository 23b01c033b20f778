/*
 * Packs the grid counts into a GridSize and forwards the rest unchanged to the engine.
 */
#include "QELShaky3D.h"

kiln::Shaky3D* QELShaky3D::applyShaky3D(float duration, int gridX, int gridY, int range,
                                        bool shakeZ) {
    return kiln::Shaky3D::create(duration, kiln::GridSize{gridX, gridY}, range, shakeZ);
}
