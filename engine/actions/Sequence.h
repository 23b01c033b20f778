#pragma once

#include <initializer_list>
#include <vector>

#include "actions/Action.h"
#include "base/RefPtr.h"

namespace kiln {

// Runs its actions one after the other. The duration is exactly the sum of theirs; each
// action starts when the previous one ends (a move-to measures its distance then), and an
// instant action runs in the frame in which its time is reached, however many actions end in
// that frame. Null entries are skipped with an assertion.
//
// A sequence runs forward only: an ease that overshoots the end of a wrapped sequence
// finishes it (every action reaches its end state) and one that undershoots the start holds
// it at the start.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateTime(double seconds) override;
    Sequence* clone() const override;
    // The reversed actions in reverse order; null if any of them has no reverse.
    Sequence* reverse() const override;

    std::size_t size() const { return m_actions.size(); }
    FiniteTimeAction* actionAt(std::size_t i) const { return m_actions[i].get(); }

private:
    Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);
    static Sequence* make(FiniteTimeAction* const* first, std::size_t count);

    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    // End time of each action from the sequence's start.
    std::vector<double> m_ends;
    std::size_t m_current = 0;
    bool m_currentStarted = false;
};

// Runs its actions at the same time; the duration is the longest of theirs. An action shorter
// than the spawn ends at its own duration (and is stopped then); instant actions run in the
// first step. Null entries are skipped with an assertion. Under an ease that overshoots, the
// actions as long as the spawn follow the overshoot.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateTime(double seconds) override;
    Spawn* clone() const override;
    // The reversed actions, each shorter one delayed so that all of them end together as they
    // began together; null if any of them has no reverse.
    Spawn* reverse() const override;

    std::size_t size() const { return m_actions.size(); }
    FiniteTimeAction* actionAt(std::size_t i) const { return m_actions[i].get(); }

private:
    Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);
    static Spawn* make(FiniteTimeAction* const* first, std::size_t count);
    // `seconds` is the spawn's time; `t` its normalised time, which may overshoot [0, 1].
    void apply(double seconds, float t);

    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    // Per action: 1 once it has ended (or run, for an instant one) in this run.
    std::vector<unsigned char> m_finished;
};

}  // namespace kiln
