#pragma once

#include <vector>

#include "actions/Action.h"
#include "base/RefPtr.h"
#include "storage/SpriteFrame.h"

namespace kiln {

class Sprite;

// An ordered list of sprite frames, each shown for `delayPerUnit` seconds.
class Animation : public Ref {
public:
    static Animation* create(float delayPerUnit = 0.0f);
    // Null entries are skipped with an assertion.
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit);

    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return m_frames; }
    float getDelayPerUnit() const { return m_delay; }
    void setDelayPerUnit(float seconds) { m_delay = seconds; }
    // Frames times delay.
    float getDuration() const;

private:
    explicit Animation(float delay) : m_delay(delay) {}

    std::vector<RefPtr<SpriteFrame>> m_frames;
    float m_delay;
};

// Plays an animation on a Sprite target: frame k is shown (Sprite::setDisplayFrame) from
// k * delay until the next, the last one from its time to the end, where it stays (the
// sprite's earlier frame is not restored). The duration is fixed when the action is created.
// On a target that is not a sprite it does nothing (with an assertion).
class Animate : public ActionInterval {
public:
    // Null (with an assertion) for a null animation.
    static Animate* create(Animation* animation);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateTime(double seconds) override;
    Animate* clone() const override;
    // The frames in reverse order, same delay.
    Animate* reverse() const override;

    Animation* getAnimation() const { return m_animation.get(); }

private:
    explicit Animate(Animation* animation);

    RefPtr<Animation> m_animation;
    Sprite* m_sprite = nullptr;
    int m_shown = -1;
};

}  // namespace kiln
