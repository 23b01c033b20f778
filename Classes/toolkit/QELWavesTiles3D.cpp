/*
 * Packs the grid counts into a GridSize and forwards wave count and amplitude to the tile effect.
 */
#include "QELWavesTiles3D.h"

kiln::WavesTiles3D* QELWavesTiles3D::applyWavesTiles3D(float duration, int gridX, int gridY,
                                                       int waves, float amplitude) {
    return kiln::WavesTiles3D::create(duration, kiln::GridSize{gridX, gridY}, waves, amplitude);
}
