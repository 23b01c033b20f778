/*
 * Joins dx and dy into the offset vector the engine's factory expects.
 */
#include "QELJumpBy.h"

kiln::JumpBy* QELJumpBy::applyJump(float duration, float dx, float dy, float height, int jumps) {
    return kiln::JumpBy::create(duration, kiln::Vec2(dx, dy), height, jumps);
}
