/*
 * Both overloads reach the same engine factory; the first builds the offset vector from its
 * coordinates.
 */
#include "QELMoveBy.h"

kiln::MoveBy* QELMoveBy::applyMove(float duration, float dx, float dy) {
    return kiln::MoveBy::create(duration, kiln::Vec2(dx, dy));
}

kiln::MoveBy* QELMoveBy::applyMove(float duration, const kiln::Vec2& delta) {
    return kiln::MoveBy::create(duration, delta);
}
