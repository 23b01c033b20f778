#pragma once

#include "actions/Scale.h"

// Builds relative scalings. Each operation returns a new autoreleased engine action.
class QELScaleBy final {
public:
    QELScaleBy() = delete;

    // Scales to `factor` times the scale at the start.
    static kiln::ScaleBy* applyScale(float duration, float factor);
    // Per axis.
    static kiln::ScaleBy* applyScale(float duration, float factorX, float factorY);
};
