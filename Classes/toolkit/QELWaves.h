#pragma once

#include "actions/GridEffects.h"

// Builds the plane wave grid effect. Each operation returns a new autoreleased engine action.
class QELWaves final {
public:
    QELWaves() = delete;

    // Waves across the plane, horizontally and/or vertically.
    static kiln::Waves* applyWaves(float duration, int gridX, int gridY, int waves, float amplitude,
                                   bool horizontal, bool vertical);
};
