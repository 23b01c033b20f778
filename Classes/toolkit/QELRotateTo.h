#pragma once

#include "actions/Rotate.h"

// Builds rotations. The toolkit's convention, relied on by the scenes: this rotates
// BY the angle (relative), exactly as QELRotateBy, not to it. Each operation returns a new
// autoreleased engine action.
class QELRotateTo final {
public:
    QELRotateTo() = delete;

    // Rotates by `degrees` clockwise from the rotation at the start (not to `degrees`).
    static kiln::RotateBy* applyRotate(float duration, float degrees);
};
