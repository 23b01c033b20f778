#pragma once

#include "actions/Move.h"

// Builds relative jumps. Each operation returns a new autoreleased engine action.
class QELJumpBy final {
public:
    QELJumpBy() = delete;

    // Moves by (dx, dy) in `jumps` hops peaking `height` points up.
    static kiln::JumpBy* applyJump(float duration, float dx, float dy, float height, int jumps);
};
