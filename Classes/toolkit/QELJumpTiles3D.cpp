/*
 * Builds the GridSize from the two counts, then passes the jump count and amplitude through
 * unchanged.
 */
#include "QELJumpTiles3D.h"

kiln::JumpTiles3D* QELJumpTiles3D::applyJumpTiles3D(float duration, int gridX, int gridY, int jumps,
                                                    float amplitude) {
    return kiln::JumpTiles3D::create(duration, kiln::GridSize{gridX, gridY}, jumps, amplitude);
}
