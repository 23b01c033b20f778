#pragma once

#include "actions/GridEffects.h"

// Builds the lens grid effect. Each operation returns a new autoreleased engine action.
class QELLens3D final {
public:
    QELLens3D() = delete;

    // A magnifying lens of `radius` at (centreX, centreY) in node space.
    static kiln::Lens3D* applyLens3D(float duration, int gridX, int gridY, float centreX,
                                     float centreY, float radius);
};
