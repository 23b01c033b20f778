#pragma once

#include "actions/GridEffects.h"

// Builds the shaky grid effect. Each operation returns a new autoreleased engine action.
class QELShaky3D final {
public:
    QELShaky3D() = delete;

    // Shakes the vertices of a gridX x gridY grid by up to `range` points (in z too with `shakeZ`).
    static kiln::Shaky3D* applyShaky3D(float duration, int gridX, int gridY, int range,
                                       bool shakeZ);
};
