#pragma once

#include "actions/GridEffects.h"

// Builds the ripple grid effect. Each operation returns a new autoreleased engine action.
class QELRipple3D final {
public:
    QELRipple3D() = delete;

    // Circular waves around (centreX, centreY) in node space, fading out at `radius`.
    static kiln::Ripple3D* applyRipple3D(float duration, int gridX, int gridY, float centreX,
                                         float centreY, float radius, int waves, float amplitude);
};
