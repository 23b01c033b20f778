/*
 * Both overloads reach the same engine factory; the first builds the target vector from its
 * coordinates.
 */
#include "QELMoveTo.h"

kiln::MoveTo* QELMoveTo::applyMove(float duration, float x, float y) {
    return kiln::MoveTo::create(duration, kiln::Vec2(x, y));
}

kiln::MoveTo* QELMoveTo::applyMove(float duration, const kiln::Vec2& position) {
    return kiln::MoveTo::create(duration, position);
}
