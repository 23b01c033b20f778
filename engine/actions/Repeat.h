#pragma once

#include "actions/Action.h"
#include "base/RefPtr.h"

namespace kiln {

// Runs an action `times` times in a row (0 times: nothing, duration 0). Each run restarts the
// action, so instant actions inside it run exactly once per run; runs that end in the same
// step all end in it.
class Repeat : public ActionInterval {
public:
    // Null (with an assertion) for a null action.
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateTime(double seconds) override;
    Repeat* clone() const override;
    // The reversed action repeated as often; null if it has no reverse.
    Repeat* reverse() const override;

    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }
    unsigned getTimes() const { return m_times; }

private:
    Repeat(FiniteTimeAction* action, unsigned times);

    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times;
    unsigned m_completed = 0;
    bool m_innerRunning = false;
};

// Runs an interval action again and again until removed; never done. The time past the end
// of one run is carried into the next, so the runs keep their rhythm. A run of duration 0
// happens once per frame.
class RepeatForever : public Action {
public:
    // Null (with an assertion) for a null action.
    static RepeatForever* create(ActionInterval* action);

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    RepeatForever* clone() const override;
    // The reversed action repeated forever; null if it has no reverse.
    RepeatForever* reverse() const override;

    ActionInterval* getInnerAction() const { return m_inner.get(); }

private:
    explicit RepeatForever(ActionInterval* action) : m_inner(action) {}

    RefPtr<ActionInterval> m_inner;
};

}  // namespace kiln
