#pragma once

#include "actions/TileEffects.h"

// Builds the wave tiles effect. Each operation returns a new autoreleased engine action.
class QELWavesTiles3D final {
public:
    QELWavesTiles3D() = delete;

    // Each tile moves in z: `waves` cycles of `amplitude` points.
    static kiln::WavesTiles3D* applyWavesTiles3D(float duration, int gridX, int gridY, int waves,
                                                 float amplitude);
};
