#pragma once

#include "actions/Rotate.h"

// Builds relative rotations. Each operation returns a new autoreleased engine action.
class QELRotateBy final {
public:
    QELRotateBy() = delete;

    // Rotates by `degrees` clockwise from the rotation at the start.
    static kiln::RotateBy* applyRotate(float duration, float degrees);
};
