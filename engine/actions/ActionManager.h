#pragma once

#include <cstddef>

#include "scene/ActionRunner.h"

namespace kiln {

// Runs actions on their targets. Actions of one target are stepped in the order they were
// added; targets in the order they got their first action. The manager retains each running
// action and its target while the action runs. An action is started (startWithTarget) when
// it is added and first stepped in the next update, by that update's full dt; actions added
// during an update wait for the next one. A done action is stopped and removed after its
// step; a removed action is stopped at once. Removing actions (even the one being stepped,
// or all actions of its target) from inside a step or callback is safe: the rest of that
// action's step is skipped and nothing is freed before the update ends.
class ActionManager final : public ActionRunner {
public:
    ActionManager();
    // Stops and releases every action and target still held.
    ~ActionManager() override;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // `paused` is the target's state when it has no running actions yet; otherwise the
    // target keeps its current state. Adding an action that is already running is ignored
    // (with an assertion): run a clone instead.
    void addAction(Action* action, Node* target, bool paused) override;
    void removeAction(Action* action) override;
    // Removes the first action of the target with the tag.
    void removeActionByTag(int tag, Node* target) override;
    void removeAllActionsFromTarget(Node* target) override;
    void removeAllActions();
    // The first running action of the target with the tag, or null.
    Action* getActionByTag(int tag, Node* target) const override;
    std::size_t numberOfRunningActionsInTarget(const Node* target) const override;

    // Paused targets keep their actions but are not stepped. Only targets with running
    // actions have a state; see addAction.
    void pauseTarget(Node* target) override;
    void resumeTarget(Node* target) override;
    bool isTargetPaused(const Node* target) const;

    // Steps every running action of every unpaused target by dt seconds.
    void update(float dt);

    struct Impl;

private:
    Impl* m_impl;
};

}  // namespace kiln
