/*
 * Forwards each call to the matching create function, so a nested expression builds its actions
 * from the innermost call outwards. The helpers keep no state and add no checks: easeIn(nullptr,
 * 2.0f) and animate(nullptr) assert and return null as their create functions do, and an outer
 * helper receives that null as its argument. Where a helper takes a duration, it comes first and
 * is in seconds.
 */
#pragma once

// Threads (module actions): the GL thread only. Actions run from the director's frame
// through the ActionManager, which is not guarded.

// Every action kind, and short free functions to build them:
//     node->runAction(sequence(easeBackOut(moveTo(0.3f, p)), fadeOut(0.2f), callFunc(f)));
// Each returns an autoreleased action, as the classes' create functions do.

#include <functional>
#include <utility>

#include "actions/Action.h"
#include "actions/Animate.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Ease.h"
#include "actions/Fade.h"
#include "actions/GridAction.h"
#include "actions/GridEffects.h"
#include "actions/Move.h"
#include "actions/Repeat.h"
#include "actions/Rotate.h"
#include "actions/Scale.h"
#include "actions/Sequence.h"
#include "actions/TileEffects.h"
#include "actions/Visibility.h"

namespace kiln {

// Casts every pointer to FiniteTimeAction*, so that arguments of different classes, such as
// FadeOut* and CallFunc*, form a list of one element type in argument order. The cast needs the
// full class definitions and checks nothing at run time.
template <class... A>
Sequence* sequence(A*... actions) {
    return Sequence::create({static_cast<FiniteTimeAction*>(actions)...});
}
template <class... A>
Spawn* spawn(A*... actions) {
    return Spawn::create({static_cast<FiniteTimeAction*>(actions)...});
}
inline Repeat* repeat(FiniteTimeAction* action, unsigned times) {
    return Repeat::create(action, times);
}
inline RepeatForever* repeatForever(ActionInterval* action) {
    return RepeatForever::create(action);
}
inline DelayTime* delayTime(float seconds) {
    return DelayTime::create(seconds);
}

inline MoveBy* moveBy(float duration, const Vec2& delta) {
    return MoveBy::create(duration, delta);
}
inline MoveTo* moveTo(float duration, const Vec2& position) {
    return MoveTo::create(duration, position);
}
inline JumpBy* jumpBy(float duration, const Vec2& delta, float height, int jumps) {
    return JumpBy::create(duration, delta, height, jumps);
}
inline JumpTo* jumpTo(float duration, const Vec2& position, float height, int jumps) {
    return JumpTo::create(duration, position, height, jumps);
}
inline ScaleBy* scaleBy(float duration, float factor) {
    return ScaleBy::create(duration, factor);
}
inline ScaleBy* scaleBy(float duration, float x, float y) {
    return ScaleBy::create(duration, x, y);
}
inline ScaleTo* scaleTo(float duration, float scale) {
    return ScaleTo::create(duration, scale);
}
inline ScaleTo* scaleTo(float duration, float x, float y) {
    return ScaleTo::create(duration, x, y);
}
inline RotateBy* rotateBy(float duration, float degrees) {
    return RotateBy::create(duration, degrees);
}
inline RotateTo* rotateTo(float duration, float degrees) {
    return RotateTo::create(duration, degrees);
}
// Starts from the opacity the target has when the action starts, so a node already at 255 shows no
// change.
inline FadeIn* fadeIn(float duration) {
    return FadeIn::create(duration);
}
inline FadeOut* fadeOut(float duration) {
    return FadeOut::create(duration);
}
// The parameter holds 0 to 255 and a larger integer wraps: 300 arrives as 44.
inline FadeTo* fadeTo(float duration, std::uint8_t opacity) {
    return FadeTo::create(duration, opacity);
}
inline Show* show() {
    return Show::create();
}
inline Hide* hide() {
    return Hide::create();
}
inline ToggleVisibility* toggleVisibility() {
    return ToggleVisibility::create();
}

// The function is moved, so its captured state is not duplicated on the way in. Raw pointers it
// captures are not retained and must stay valid until the call.
inline CallFunc* callFunc(std::function<void()> f) {
    return CallFunc::create(std::move(f));
}
inline CallFuncN* callFuncN(std::function<void(Node*)> f) {
    return CallFuncN::create(std::move(f));
}
// The caller must keep whatever data points to alive until the action has run.
inline CallFuncND* callFuncND(std::function<void(Node*, void*)> f, void* data) {
    return CallFuncND::create(std::move(f), data);
}
inline CallFuncO* callFuncO(std::function<void(Ref*)> f, Ref* object) {
    return CallFuncO::create(std::move(f), object);
}
// The length is fixed here as frames times delay: 4 frames at 0.1 give 0.4 seconds, and frames
// added to the animation later do not extend it.
inline Animate* animate(Animation* animation) {
    return Animate::create(animation);
}

// With rate 2, t = 0.5 reaches the inner action as 0.25, a slow start.
inline EaseIn* easeIn(ActionInterval* a, float rate) {
    return EaseIn::create(a, rate);
}
// With rate 2, t = 0.5 reaches the inner action as about 0.71, a fast start.
inline EaseOut* easeOut(ActionInterval* a, float rate) {
    return EaseOut::create(a, rate);
}
inline EaseInOut* easeInOut(ActionInterval* a, float rate) {
    return EaseInOut::create(a, rate);
}
inline EaseBackIn* easeBackIn(ActionInterval* a) {
    return EaseBackIn::create(a);
}
// The curve passes 1 before settling, so the inner action must accept progress above 1.
inline EaseBackOut* easeBackOut(ActionInterval* a) {
    return EaseBackOut::create(a);
}
inline EaseBackInOut* easeBackInOut(ActionInterval* a) {
    return EaseBackInOut::create(a);
}
inline EaseBounceIn* easeBounceIn(ActionInterval* a) {
    return EaseBounceIn::create(a);
}
inline EaseBounceOut* easeBounceOut(ActionInterval* a) {
    return EaseBounceOut::create(a);
}
inline EaseBounceInOut* easeBounceInOut(ActionInterval* a) {
    return EaseBounceInOut::create(a);
}
inline EaseElasticIn* easeElasticIn(ActionInterval* a, float period = easing::kElasticPeriod) {
    return EaseElasticIn::create(a, period);
}
inline EaseElasticOut* easeElasticOut(ActionInterval* a, float period = easing::kElasticPeriod) {
    return EaseElasticOut::create(a, period);
}
inline EaseElasticInOut* easeElasticInOut(ActionInterval* a,
                                          float period = easing::kElasticPeriod) {
    return EaseElasticInOut::create(a, period);
}

}  // namespace kiln
