/*
 * Joins x and y into the destination vector the engine's factory expects.
 */
#include "QELJumpTo.h"

kiln::JumpTo* QELJumpTo::applyJump(float duration, float x, float y, float height, int jumps) {
    return kiln::JumpTo::create(duration, kiln::Vec2(x, y), height, jumps);
}
