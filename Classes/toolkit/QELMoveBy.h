#pragma once

#include "actions/Move.h"

// Builds relative moves. Each operation returns a new autoreleased engine action.
class QELMoveBy final {
public:
    QELMoveBy() = delete;

    // Moves by (dx, dy) points over `duration` seconds.
    static kiln::MoveBy* applyMove(float duration, float dx, float dy);
    // The same with the offset as a point.
    static kiln::MoveBy* applyMove(float duration, const kiln::Vec2& delta);
};
