#pragma once

#include <cstddef>

namespace kiln {

class Action;
class Node;

// What a node asks of the manager that runs its actions (actions/ActionManager.h, one module
// up, is the one implementation): the node graph reaches it through the SceneHost, never by its
// concrete type, so scene does not depend on actions.
class ActionRunner {
public:
    virtual ~ActionRunner() = default;

    virtual void addAction(Action* action, Node* target, bool paused) = 0;
    virtual void removeAction(Action* action) = 0;
    virtual void removeActionByTag(int tag, Node* target) = 0;
    virtual void removeAllActionsFromTarget(Node* target) = 0;
    virtual Action* getActionByTag(int tag, Node* target) const = 0;
    virtual std::size_t numberOfRunningActionsInTarget(const Node* target) const = 0;
    virtual void pauseTarget(Node* target) = 0;
    virtual void resumeTarget(Node* target) = 0;
};

}  // namespace kiln
