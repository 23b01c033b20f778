#pragma once

#include "actions/Move.h"

// Builds jumps to a point. Each operation returns a new autoreleased engine action.
class QELJumpTo final {
public:
    QELJumpTo() = delete;

    // Jumps to (x, y) in `jumps` hops peaking `height` points up.
    static kiln::JumpTo* applyJump(float duration, float x, float y, float height, int jumps);
};
