/*
 * Packs the grid counts into a GridSize and forwards range and z flag to the engine's tile effect.
 */
#include "QELShakyTiles3D.h"

kiln::ShakyTiles3D* QELShakyTiles3D::applyShakyTiles3D(float duration, int gridX, int gridY,
                                                       int range, bool shakeZ) {
    return kiln::ShakyTiles3D::create(duration, kiln::GridSize{gridX, gridY}, range, shakeZ);
}
