#pragma once

#include <cstddef>

namespace kiln {

class Action;
class Node;

// Runs actions on their targets. Actions of one target are stepped in the order they were
// added. The manager retains each running action and its target while the action runs;
// removing actions (even the one being stepped) from inside a step or callback is safe.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, Node* target) const;
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every running action of every unpaused target by dt seconds.
    void update(float dt);

    struct Impl;

private:
    Impl* m_impl;
};

}  // namespace kiln
