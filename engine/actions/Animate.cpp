/*
 * Shows sprite frames over time: update converts its fraction to seconds for updateTime, which
 * turns them into a frame index and touches the sprite only when that index changes.
 * startWithTarget must run first to find the sprite; stop drops it, after which updates do
 * nothing.
 */
#include "actions/Animate.h"

#include <cmath>

#include "base/Log.h"
#include "scene/Sprite.h"
#include "storage/SpriteFrame.h"

namespace kiln {

using detail::autoreleased;

Animation* Animation::create(float delayPerUnit) {
    return autoreleased(new Animation(delayPerUnit));
}

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit) {
    Animation* animation = create(delayPerUnit);
    for (SpriteFrame* frame : frames)
        animation->addSpriteFrame(frame);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    KILN_ASSERT(frame != nullptr, "Animation: null sprite frame");
    if (frame)
        m_frames.emplace_back(frame);
}

float Animation::getDuration() const {
    return static_cast<float>(m_frames.size()) * m_delay;
}

// Reads the animation in the initialiser list, so create has to reject null beforehand.
Animate::Animate(Animation* animation)
    : ActionInterval(animation->getDuration()), m_animation(animation) {}

Animate* Animate::create(Animation* animation) {
    KILN_ASSERT(animation != nullptr, "Animate: null animation");
    return animation ? autoreleased(new Animate(animation)) : nullptr;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_sprite = dynamic_cast<Sprite*>(target);
    KILN_ASSERT(target == nullptr || m_sprite != nullptr, "Animate: target is not a sprite");
    // No frame has index -1, so the first update sets a frame even at index 0.
    m_shown = -1;
}

void Animate::stop() {
    m_sprite = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    updateTime(t >= 1.0f ? static_cast<double>(m_duration)
                         : static_cast<double>(t) * static_cast<double>(m_duration));
}

void Animate::updateTime(double seconds) {
    const auto& frames = m_animation->getFrames();
    if (!m_sprite || frames.empty())
        return;
    const int last = static_cast<int>(frames.size()) - 1;
    const double delay = static_cast<double>(m_animation->getDelayPerUnit());
    int index = last;
    // A delay of zero or less, or a time at the end, keeps the last frame.
    if (delay > 0.0 && seconds + kTimeTolerance < static_cast<double>(m_duration)) {
        // The tolerance stops a time rounded just below a boundary from showing the previous
        // frame. With delay 0.1, 0.25 seconds gives index 2.
        const double k = std::floor((seconds + kTimeTolerance) / delay);
        index = k <= 0.0 ? 0 : (k >= last ? last : static_cast<int>(k));
    }
    if (index != m_shown) {
        m_shown = index;
        m_sprite->setDisplayFrame(frames[static_cast<std::size_t>(index)].get());
    }
}

Animate* Animate::clone() const {
    // The copy shares this Animation but takes its duration from the current frames and delay.
    return create(m_animation.get());
}

Animate* Animate::reverse() const {
    Animation* reversed = Animation::create(m_animation->getDelayPerUnit());
    const auto& frames = m_animation->getFrames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        reversed->addSpriteFrame(it->get());
    return create(reversed);
}

}  // namespace kiln
