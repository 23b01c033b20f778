#pragma once

#include "actions/GridEffects.h"

// Builds the vertical flip grid effect. Each operation returns a new autoreleased engine action.
class QELFlipY3D final {
public:
    QELFlipY3D() = delete;

    // Turns the target over around its horizontal centre line.
    static kiln::FlipY3D* applyFlipY3D(float duration);
};
