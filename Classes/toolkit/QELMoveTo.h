#pragma once

#include "actions/Move.h"

// Builds moves to a point. Each operation returns a new autoreleased engine action.
class QELMoveTo final {
public:
    QELMoveTo() = delete;

    // Moves to (x, y) in the parent's space over `duration` seconds.
    static kiln::MoveTo* applyMove(float duration, float x, float y);
    // The same with the target as a point.
    static kiln::MoveTo* applyMove(float duration, const kiln::Vec2& position);
};
