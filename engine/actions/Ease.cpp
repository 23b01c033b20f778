/*
 * Implements eases as wrappers around an inner interval action. The base class forwards start and
 * stop to the inner action and passes it the time bent by the virtual curve, so the subclasses
 * here add just creation, cloning and reversal. clone and reverse build a fresh wrapper around a
 * cloned or reversed inner action and carry the rate or period along.
 */
#include "actions/Ease.h"

#include "base/Log.h"

namespace kiln {

using detail::autoreleased;

// The inner action gets the same target, and must be started before the first update reaches it.
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

// Stops in the opposite order to the start: inner action first, then the wrapper.
void ActionEase::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The inner action sees only the eased value. EaseIn with rate 2 turns 0.5 into 0.25. Back
    // curves overshoot, so an inner update must cope with values outside 0 to 1.
    m_inner->update(curve(t));
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    KILN_ASSERT(action != nullptr, "EaseIn: null action");
    // The ActionEase constructor reads the inner duration, so null has to be turned away before
    // the object is built. The other create functions here follow the same pattern.
    return action ? autoreleased(new EaseIn(action, rate)) : nullptr;
}

EaseIn* EaseIn::clone() const {
    // The inner action is cloned too, because it holds running state such as its target; two eases
    // sharing it would disturb each other.
    return create(m_inner->clone(), m_rate);
}

// Returns ActionEase because the result is an EaseOut, which is not an EaseIn. The rate is passed
// unchanged, not as 1/rate, since the EaseOut curve takes the reciprocal itself: with rate 2 it
// maps 0.5 to about 0.71.
ActionEase* EaseIn::reverse() const {
    ActionInterval* r = m_inner->reverse();
    // An irreversible inner action gives null here, without reaching the assertion in create.
    return r ? EaseOut::create(r, m_rate) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    KILN_ASSERT(action != nullptr, "EaseOut: null action");
    return action ? autoreleased(new EaseOut(action, rate)) : nullptr;
}

EaseOut* EaseOut::clone() const {
    return create(m_inner->clone(), m_rate);
}

ActionEase* EaseOut::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? EaseIn::create(r, m_rate) : nullptr;
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    KILN_ASSERT(action != nullptr, "EaseInOut: null action");
    return action ? autoreleased(new EaseInOut(action, rate)) : nullptr;
}

EaseInOut* EaseInOut::clone() const {
    return create(m_inner->clone(), m_rate);
}

// In-out eases return their own class, with the same rate.
ActionEase* EaseInOut::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? EaseInOut::create(r, m_rate) : nullptr;
}

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    KILN_ASSERT(action != nullptr, "EaseBackIn: null action");
    return action ? autoreleased(new EaseBackIn(action)) : nullptr;
}

EaseBackIn* EaseBackIn::clone() const {
    return create(m_inner->clone());
}

// In and out must keep naming each other, so that reversing twice leads back to the first class.
ActionEase* EaseBackIn::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? EaseBackOut::create(r) : nullptr;
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    KILN_ASSERT(action != nullptr, "EaseBackOut: null action");
    return action ? autoreleased(new EaseBackOut(action)) : nullptr;
}

EaseBackOut* EaseBackOut::clone() const {
    return create(m_inner->clone());
}

ActionEase* EaseBackOut::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? EaseBackIn::create(r) : nullptr;
}

EaseBackInOut* EaseBackInOut::create(ActionInterval* action) {
    KILN_ASSERT(action != nullptr, "EaseBackInOut: null action");
    return action ? autoreleased(new EaseBackInOut(action)) : nullptr;
}

EaseBackInOut* EaseBackInOut::clone() const {
    return create(m_inner->clone());
}

ActionEase* EaseBackInOut::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? EaseBackInOut::create(r) : nullptr;
}

EaseBounceIn* EaseBounceIn::create(ActionInterval* action) {
    KILN_ASSERT(action != nullptr, "EaseBounceIn: null action");
    return action ? autoreleased(new EaseBounceIn(action)) : nullptr;
}

EaseBounceIn* EaseBounceIn::clone() const {
    return create(m_inner->clone());
}

// Only the wrapper class changes; bounce eases have no parameter to carry over.
ActionEase* EaseBounceIn::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? EaseBounceOut::create(r) : nullptr;
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
    KILN_ASSERT(action != nullptr, "EaseBounceOut: null action");
    return action ? autoreleased(new EaseBounceOut(action)) : nullptr;
}

EaseBounceOut* EaseBounceOut::clone() const {
    return create(m_inner->clone());
}

ActionEase* EaseBounceOut::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? EaseBounceIn::create(r) : nullptr;
}

EaseBounceInOut* EaseBounceInOut::create(ActionInterval* action) {
    KILN_ASSERT(action != nullptr, "EaseBounceInOut: null action");
    return action ? autoreleased(new EaseBounceInOut(action)) : nullptr;
}

EaseBounceInOut* EaseBounceInOut::clone() const {
    return create(m_inner->clone());
}

ActionEase* EaseBounceInOut::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? EaseBounceInOut::create(r) : nullptr;
}

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    KILN_ASSERT(action != nullptr, "EaseElasticIn: null action");
    return action ? autoreleased(new EaseElasticIn(action, period)) : nullptr;
}

// The period must be passed explicitly: create has a default for it, so leaving it out would
// compile and quietly reset a custom period.
EaseElasticIn* EaseElasticIn::clone() const {
    return create(m_inner->clone(), m_period);
}

// Hands the period on for the same reason as clone.
ActionEase* EaseElasticIn::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? EaseElasticOut::create(r, m_period) : nullptr;
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    KILN_ASSERT(action != nullptr, "EaseElasticOut: null action");
    return action ? autoreleased(new EaseElasticOut(action, period)) : nullptr;
}

EaseElasticOut* EaseElasticOut::clone() const {
    return create(m_inner->clone(), m_period);
}

ActionEase* EaseElasticOut::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? EaseElasticIn::create(r, m_period) : nullptr;
}

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period) {
    KILN_ASSERT(action != nullptr, "EaseElasticInOut: null action");
    return action ? autoreleased(new EaseElasticInOut(action, period)) : nullptr;
}

EaseElasticInOut* EaseElasticInOut::clone() const {
    return create(m_inner->clone(), m_period);
}

// Stays an in-out ease; the motion is turned round by the reversed inner action, and the period is
// kept.
ActionEase* EaseElasticInOut::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? EaseElasticInOut::create(r, m_period) : nullptr;
}

}  // namespace kiln
