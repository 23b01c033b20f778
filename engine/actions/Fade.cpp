/*
 * Moves a node's opacity in a straight line from the value read at start to a fixed end value. The
 * two derived fades only fix that end at 255 or 0, inherit the stepping, and build each other in
 * reverse(). Clones carry the duration and end value, while the start value is read again on each
 * start.
 */
#include "actions/Fade.h"

#include <cmath>

#include "scene/Node.h"

namespace kiln {

using detail::autoreleased;

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (!m_target)
        return;
    // Eased fades may overshoot; the opacity stays within its range.
    float value =
        static_cast<float>(m_start) + (static_cast<float>(m_end) - static_cast<float>(m_start)) * t;
    value = value < 0.0f ? 0.0f : (value > 255.0f ? 255.0f : value);
    // Halfway from 255 to 0 the value is 127.5, which rounds to 128; a bare cast would truncate it
    // to 127.
    m_target->setOpacity(static_cast<std::uint8_t>(std::lround(value)));
}

FadeTo* FadeTo::clone() const {
    return create(m_duration, m_end);
}

FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(duration));
}

FadeIn* FadeIn::clone() const {
    return create(m_duration);
}

FadeTo* FadeIn::reverse() const {
    return FadeOut::create(m_duration);
}

FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(duration));
}

FadeOut* FadeOut::clone() const {
    return create(m_duration);
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(m_duration);
}

}  // namespace kiln
