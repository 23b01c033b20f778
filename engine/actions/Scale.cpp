#include "actions/Scale.h"

#include "scene/Node.h"

namespace kiln {

using detail::autoreleased;

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return autoreleased(new ScaleBy(duration, factorX, factorY));
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target ? target->getScaleX() : 1.0f;
    m_startY = target ? target->getScaleY() : 1.0f;
    m_endX = m_startX * m_byX;
    m_endY = m_startY * m_byY;
}

void ScaleBy::update(float t) {
    if (!m_target)
        return;
    // The end is set exactly: start + (end - start) * 1 can miss it by a rounding step, and
    // callers compare the finished scale with the one they asked for.
    if (t >= 1.0f) {
        m_target->setScale(m_endX, m_endY);
        return;
    }
    m_target->setScale(m_startX + (m_endX - m_startX) * t, m_startY + (m_endY - m_startY) * t);
}

ScaleBy* ScaleBy::clone() const {
    return create(m_duration, m_byX, m_byY);
}

ScaleBy* ScaleBy::reverse() const {
    if (m_byX == 0.0f || m_byY == 0.0f)
        return nullptr;
    return create(m_duration, 1.0f / m_byX, 1.0f / m_byY);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    // Past ScaleBy on purpose: its start would turn the factors into an end of its own.
    ActionInterval::startWithTarget(target);  // NOLINT(bugprone-parent-virtual-call)
    m_startX = target ? target->getScaleX() : 1.0f;
    m_startY = target ? target->getScaleY() : 1.0f;
    // For a scale-to the stored factors are the end scale itself.
    m_endX = m_byX;
    m_endY = m_byY;
}

ScaleTo* ScaleTo::clone() const {
    return create(m_duration, m_byX, m_byY);
}

}  // namespace kiln
