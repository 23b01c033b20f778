/*
 * Tweens a rotation in degrees from the angle captured at the start. The relative form turns by
 * its full angle, even past 360, while the absolute form picks the shorter way to its end.
 */
#include "actions/Rotate.h"

#include <cmath>

#include "scene/Node.h"

namespace kiln {

using detail::autoreleased;

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target ? target->getRotation() : 0.0f;
}

void RotateBy::update(float t) {
    if (m_target)
        m_target->setRotation(m_start + m_angle * t);
}

RotateBy* RotateBy::clone() const {
    return create(m_duration, m_angle);
}

RotateBy* RotateBy::reverse() const {
    return create(m_duration, -m_angle);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target ? std::fmod(target->getRotation(), 360.0f) : 0.0f;
    // Start 350 and end 10 give -340, which the correction below turns into 20: the target ends at
    // 370, the same heading as 10. A difference of exactly 180 or -180 is kept as it is.
    m_diff = std::fmod(std::fmod(m_end, 360.0f) - m_start, 360.0f);
    if (m_diff > 180.0f)
        m_diff -= 360.0f;
    else if (m_diff < -180.0f)
        m_diff += 360.0f;
}

void RotateTo::update(float t) {
    if (m_target)
        m_target->setRotation(m_start + m_diff * t);
}

RotateTo* RotateTo::clone() const {
    return create(m_duration, m_end);
}

}  // namespace kiln
