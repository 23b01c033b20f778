/*
 * Packs the grid counts into a GridSize and forwards wave count and amplitude unchanged.
 */
#include "QELWaves3D.h"

kiln::Waves3D* QELWaves3D::applyWaves3D(float duration, int gridX, int gridY, int waves,
                                        float amplitude) {
    return kiln::Waves3D::create(duration, kiln::GridSize{gridX, gridY}, waves, amplitude);
}
