/*
 * Packs the grid counts into a GridSize, x before y, and forwards the range and z flag unchanged
 * to the engine's tile effect.
 */
#include "QELShatteredTiles3D.h"

kiln::ShatteredTiles3D* QELShatteredTiles3D::applyShatteredTiles3D(float duration, int gridX,
                                                                   int gridY, int range,
                                                                   bool shatterZ) {
    return kiln::ShatteredTiles3D::create(duration, kiln::GridSize{gridX, gridY}, range, shatterZ);
}
