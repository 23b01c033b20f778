#pragma once

#include "actions/TileEffects.h"

// Builds the jumping tiles effect. Each operation returns a new autoreleased engine action.
class QELJumpTiles3D final {
public:
    QELJumpTiles3D() = delete;

    // Tiles jump in z in a checkerboard: `jumps` cycles of `amplitude` points.
    static kiln::JumpTiles3D* applyJumpTiles3D(float duration, int gridX, int gridY, int jumps,
                                               float amplitude);
};
