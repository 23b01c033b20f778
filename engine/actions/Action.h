#pragma once

#include <cstdint>

#include "base/Ref.h"

namespace kiln {

class Node;

// Base of every action. An action is started on a target by the action manager, stepped each
// frame with the frame's dt, and removed when done. Actions are reusable templates: running
// the same action object on two nodes is not allowed; use clone().
//
// Time: an action started at some moment is first stepped by the next frame's full dt, so
// after k frames its elapsed time is the sum of those k frame times. A deadline (the end of
// an action, the time of an instant step) counts as reached once the elapsed time is within
// kTimeTolerance of it, so frame times that float cannot represent exactly (1/50 s is a
// little under 0.02 in float) still hit the frame the deadline belongs to.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;
    static constexpr double kTimeTolerance = 1e-6;

    // A new autoreleased copy in its initial state.
    virtual Action* clone() const = 0;
    // A new autoreleased action doing the opposite, or null where the family has no reverse.
    virtual Action* reverse() const { return nullptr; }

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    // Called when the action is removed before or after it is done; clears the target.
    virtual void stop();
    // Advances the action by dt seconds.
    virtual void step(float dt) = 0;
    // Applies the action at normalised time t in [0, 1] (eased actions may overshoot).
    virtual void update(float t) = 0;

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    void setTarget(Node* target) { m_target = target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;

    // Changes on every start and stop. Composite actions compare it around the calls into
    // their children: a callback that stopped (or restarted) the action ends the step there.
    std::uint32_t runId() const { return m_runId; }

    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = kInvalidTag;

private:
    std::uint32_t m_runId = 0;
};

// An action that ends after a fixed duration in seconds (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }

    // Applies the action at `seconds` from its start. Composite actions override it to keep
    // exact time across nesting levels; the default maps it to update(seconds / duration),
    // giving exactly 1 once the end is reached.
    virtual void updateTime(double seconds);

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    // A negative duration counts as 0.
    explicit FiniteTimeAction(float duration) : m_duration(duration > 0.0f ? duration : 0.0f) {}

    float m_duration;
};

// An action that changes its target over its duration. step() accumulates the elapsed time
// and applies it; the action is done when the elapsed time reaches the duration (at once for
// a duration of 0, which applies the end state on the first step).
class ActionInterval : public FiniteTimeAction {
public:
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // Seconds since the start, as accumulated by step().
    double getElapsed() const { return m_elapsed; }

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

    double m_elapsed = 0.0;
};

// An action that does its whole work at once, in the first step after it starts (or, inside
// a sequence, spawn or repeat, when its time is reached). update() does the work.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return m_done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }

protected:
    ActionInstant() : FiniteTimeAction(0.0f) {}

private:
    bool m_done = false;
};

namespace detail {
// Hands a freshly created action to the autorelease pool and returns it typed.
template <class T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}
}  // namespace detail

}  // namespace kiln
