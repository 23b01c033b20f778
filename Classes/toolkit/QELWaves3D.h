#pragma once

#include "actions/GridEffects.h"

// Builds the 3D wave grid effect. Each operation returns a new autoreleased engine action.
class QELWaves3D final {
public:
    QELWaves3D() = delete;

    // Waves in z over a gridX x gridY grid: `waves` cycles of `amplitude` points.
    static kiln::Waves3D* applyWaves3D(float duration, int gridX, int gridY, int waves,
                                       float amplitude);
};
