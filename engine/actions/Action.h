#pragma once

#include "base/Ref.h"

namespace kiln {

class Node;

// Base of every action. An action is started on a target by the action manager, stepped each
// frame with the frame's dt, and removed when done. Actions are reusable templates: running
// the same action object on two nodes is not allowed; use clone().
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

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

    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = kInvalidTag;
};

}  // namespace kiln
