#pragma once

#include "actions/GridEffects.h"

// Builds the liquid grid effect. Each operation returns a new autoreleased engine action.
class QELLiquid final {
public:
    QELLiquid() = delete;

    // Sways the inner vertices: `waves` cycles of `amplitude` points.
    static kiln::Liquid* applyLiquid(float duration, int gridX, int gridY, int waves,
                                     float amplitude);
};
