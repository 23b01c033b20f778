#pragma once

#include "actions/GridEffects.h"

// Builds the horizontal flip grid effect. Each operation returns a new autoreleased engine action.
class QELFlipX3D final {
public:
    QELFlipX3D() = delete;

    // Turns the target over around its vertical centre line.
    static kiln::FlipX3D* applyFlipX3D(float duration);
};
