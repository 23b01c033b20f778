/*
 * Plays ready-made entry, exit and attention effects on a node. The full overload does the work
 * and the two shorter ones fill in zeros for what they leave out. Moves are computed from the
 * node's position at the call, and scales from the window size against a 768 by 1024 design.
 */
#include "QELActionEffects.h"

#include <vector>

#include "actions/Actions.h"
#include "base/Log.h"
#include "director/Director.h"
#include "scene/Node.h"

namespace {

// The shake's offsets from the start position, in design points; the last one returns to it.
constexpr kiln::Vec2 kShakeOffsets[] = {
    {3, 3},  {0, -4}, {-5, 0}, {3, 1}, {3, 3},  {0, -5}, {-5, 0}, {3, 3},
    {0, -4}, {-5, 0}, {3, 3},  {3, 3}, {0, -4}, {-5, 0}, {3, 3},  {0, 0},
};
// 16 offsets of 0.03 s make a shake of 0.48 s.
constexpr float kShakeStep = 0.03f;

}  // namespace

void QELActionEffects::QELEntryAction(kiln::Node* node, float duration, float delay,
                                      ActionEffects effect) {
    KILN_ASSERT(node != nullptr, "QELActionEffects: null node");
    // The range test relies on the drop being the first and the jelly the last value of the enum.
    if (!node || effect < EffectDropFromTop || effect > EffectJelly)
        return;

    // An entry ends at this point, so the node must already stand at its final place when the
    // effect is started.
    const kiln::Vec2 home = node->getPosition();
    const kiln::Size window = kiln::Director::getInstance()->getWinSize();
    const float w = window.width;
    const float h = window.height;
    const float fx = w / 768.0f;
    const float fy = h / 1024.0f;
    // The mean of both factors serves as the normal scale: a 768 by 1280 window gives 1 and 1.25,
    // so 1.125.
    const float base = (fx + fy) * 0.5f;

    switch (effect) {
        case EffectDropFromTop:
        case EffectRiseFromBottom:
        case EffectSlideFromLeft:
        case EffectBounceFromRight: {
            const kiln::Vec2 starts[] = {{home.x, home.y + h},
                                         {home.x, home.y - h},
                                         {home.x - w, home.y},
                                         {home.x + w, home.y}};
            // The enum value is the index, so the four entry effects must keep the values 0 to 3
            // in this order. The node jumps out by a full window size at once and waits there
            // during the delay.
            node->setPosition(starts[effect]);
            kiln::MoveTo* back = kiln::moveTo(duration, home);
            kiln::ActionInterval* eased =
                effect == EffectBounceFromRight
                    ? static_cast<kiln::ActionInterval*>(kiln::easeBounceOut(back))
                    : kiln::easeBackOut(back);
            node->runAction(kiln::sequence(kiln::delayTime(delay), eased));
            break;
        }
        case EffectExitToTop:
        case EffectExitToBottom:
        case EffectExitToLeft:
        case EffectExitToRight: {
            const kiln::Vec2 exits[] = {{home.x, home.y + h},
                                        {home.x, home.y - h},
                                        {home.x - w, home.y},
                                        {home.x + w, home.y}};
            // Exit effects are counted from the first of them, so their order must match the
            // table. The node stays at the exit point afterwards.
            kiln::Vec2 exit = exits[effect - EffectExitToTop];
            node->runAction(kiln::sequence(kiln::delayTime(delay),
                                           kiln::easeBackIn(kiln::moveTo(duration, exit))));
            break;
        }
        case EffectPulse:
            // Takes twice the duration and ends at the base scale, whatever scale the node had
            // before.
            node->runAction(kiln::sequence(kiln::delayTime(delay),
                                           kiln::scaleTo(duration, base * 0.8f),
                                           kiln::scaleTo(duration, base)));
            break;
        case EffectShake: {
            // Absolute targets computed now: a node moved meanwhile jumps back onto them.
            std::vector<kiln::FiniteTimeAction*> steps{kiln::delayTime(delay)};
            for (const kiln::Vec2& offset : kShakeOffsets) {
                steps.push_back(kiln::moveTo(
                    kShakeStep, kiln::Vec2(home.x + offset.x * fx, home.y + offset.y * fy)));
            }
            node->runAction(kiln::Sequence::create(steps));
            break;
        }
        case EffectJelly:
            // The tap feedback: no delay, whatever the caller asked.
            node->runAction(kiln::sequence(kiln::scaleTo(duration, base * 0.9f, base),
                                           kiln::scaleTo(duration, base, base * 0.9f),
                                           kiln::scaleTo(duration, base, base)));
            break;
    }
}

void QELActionEffects::QELEntryAction(kiln::Node* node, float duration, ActionEffects effect) {
    QELEntryAction(node, duration, 0.0f, effect);
}

void QELActionEffects::QELEntryAction(kiln::Node* node, ActionEffects effect) {
    // With a duration of zero the moves and scalings take no time, while the shake still lasts its
    // 0.48 s.
    QELEntryAction(node, 0.0f, 0.0f, effect);
}
