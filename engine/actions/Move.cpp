/*
 * Tweens a position as a function of normalised time. Starting captures the target's position, and
 * each update writes that start plus a share of the delta, so no error builds up from frame to
 * frame. The variants with an absolute end inherit the relative update and only replace the delta,
 * which is why startWithTarget has to run before update.
 */
#include "actions/Move.h"

#include <cmath>

#include "scene/Node.h"

namespace kiln {

using detail::autoreleased;

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return autoreleased(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target ? target->getPosition() : Vec2();
}

void MoveBy::update(float t) {
    if (m_target)
        m_target->setPosition(m_start + m_delta * t);
}

MoveBy* MoveBy::clone() const {
    return create(m_duration, m_delta);
}

MoveBy* MoveBy::reverse() const {
    return create(m_duration, -m_delta);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return autoreleased(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Has to follow the base call, which fills m_start. From (10, 0) to an end of (30, 0) the
    // delta is (20, 0); a restart from elsewhere measures it anew.
    m_delta = m_end - m_start;
}

MoveTo* MoveTo::clone() const {
    // Passes the end rather than m_delta, which only holds the distance measured at the last
    // start.
    return create(m_duration, m_end);
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return autoreleased(new JumpBy(duration, delta, height, jumps));
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target ? target->getPosition() : Vec2();
}

void JumpBy::update(float t) {
    if (!m_target)
        return;
    // fmod(t * n, 1) is exactly 0 at t = 1, so the landing is exact.
    const float frac = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
    // A parabola that is 0 at both ends of a hop and m_height in its middle: frac 0.5 gives 4 * h
    // * 0.25 = h. With 2 jumps, t = 0.25 is the top of the first hop.
    const float hop = 4.0f * m_height * frac * (1.0f - frac);
    m_target->setPosition(m_start + Vec2(m_delta.x * t, m_delta.y * t + hop));
}

JumpBy* JumpBy::clone() const {
    return create(m_duration, m_delta, m_height, m_jumps);
}

JumpBy* JumpBy::reverse() const {
    return create(m_duration, -m_delta, m_height, m_jumps);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return autoreleased(new JumpTo(duration, position, height, jumps));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Replaces the zero delta given to the base constructor, once m_start is known.
    m_delta = m_end - m_start;
}

JumpTo* JumpTo::clone() const {
    return create(m_duration, m_end, m_height, m_jumps);
}

}  // namespace kiln
