/*
 * Groups several actions into one, run end to end or side by side. The sequence moves a cursor
 * over precomputed end times and starts, finishes and stops its children in turn; the spawn starts
 * all of them together and keeps a finished flag for each. Both work in double seconds and compare
 * runId() after updating a child, because that child may stop or restart the group. Reversing a
 * spawn uses small sequences to put a delay before its shorter children.
 */
#include "actions/Sequence.h"

#include "actions/DelayTime.h"
#include "base/Log.h"

namespace kiln {

using detail::autoreleased;

namespace {

// Keeps the given order and leaves null entries out, so the code of both groups can use its
// children without checking them. The result may therefore be shorter than count.
std::vector<RefPtr<FiniteTimeAction>> collect(FiniteTimeAction* const* first, std::size_t count,
                                              const char* nullMessage) {
    std::vector<RefPtr<FiniteTimeAction>> actions;
    actions.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        KILN_ASSERT(first[i] != nullptr, nullMessage);
        if (first[i])
            actions.emplace_back(first[i]);
    }
    return actions;
}

}  // namespace

// ---- Sequence ----

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : ActionInterval(duration), m_actions(std::move(actions)) {
    m_ends.reserve(m_actions.size());
    // Running sums: durations 1, 0 and 2 give the ends 1, 1 and 3, where the repeated 1 belongs to
    // the instant action.
    double end = 0.0;
    for (const auto& a : m_actions) {
        end += static_cast<double>(a->getDuration());
        m_ends.push_back(end);
    }
}

Sequence* Sequence::make(FiniteTimeAction* const* first, std::size_t count) {
    auto actions = collect(first, count, "Sequence: null action");
    // The total is taken before the list is moved into the constructor, and summed in double so
    // that it is rounded to float just once.
    double total = 0.0;
    for (const auto& a : actions)
        total += static_cast<double>(a->getDuration());
    return autoreleased(new Sequence(std::move(actions), static_cast<float>(total)));
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return make(actions.begin(), actions.size());
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return make(actions.data(), actions.size());
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // This only rewinds the cursor. No child starts until the first updateTime, so the first one
    // reads the target's state at that moment.
    m_current = 0;
    m_currentStarted = false;
}

void Sequence::stop() {
    // Only the child at the cursor can be running: those before it were stopped as they ended, and
    // those after it have not started.
    if (m_current < m_actions.size() && m_currentStarted)
        m_actions[m_current]->stop();
    m_currentStarted = false;
    // A cursor past the end makes later time updates do nothing until the sequence is started
    // again.
    m_current = m_actions.size();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    updateTime(t >= 1.0f ? static_cast<double>(m_duration)
                         : static_cast<double>(t) * static_cast<double>(m_duration));
}

void Sequence::updateTime(double seconds) {
    // Without children there is no last end time to read below.
    if (m_actions.empty())
        return;
    // The end of the sequence is the exact sum of its actions, which the float duration may
    // round a little either way.
    if (seconds + kTimeTolerance >= static_cast<double>(m_duration))
        seconds = m_ends.back();
    const auto run = runId();
    while (m_current < m_actions.size()) {
        FiniteTimeAction* action = m_actions[m_current].get();
        if (!m_currentStarted) {
            m_currentStarted = true;
            action->startWithTarget(m_target);
        }
        // With durations 1, 0 and 2 and a first call at 1.5, the first two children finish and the
        // third is updated at 0.5. The tolerance can end a child slightly early, so the next one's
        // own time is held at 0 rather than going negative.
        const double begin = m_current == 0 ? 0.0 : m_ends[m_current - 1];
        if (seconds + kTimeTolerance < m_ends[m_current]) {
            action->updateTime(seconds > begin ? seconds - begin : 0.0);
            return;
        }
        // This action ends in this step: apply its end state and move on to the next, which
        // may end in the same step too (instant actions always do).
        action->updateTime(static_cast<double>(action->getDuration()));
        if (runId() != run)
            return;  // stopped (or restarted) from inside the action
        action->stop();
        ++m_current;
        m_currentStarted = false;
    }
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(m_actions.size());
    for (const auto& a : m_actions)
        copies.push_back(a->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(m_actions.size());
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // Passing the null on would not fail: create would drop it and return a sequence with a
        // step missing.
        if (!r)
            return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// ---- Spawn ----

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : ActionInterval(duration), m_actions(std::move(actions)), m_finished(m_actions.size(), 1) {}

Spawn* Spawn::make(FiniteTimeAction* const* first, std::size_t count) {
    auto actions = collect(first, count, "Spawn: null action");
    // Starting from 0 gives a spawn without children the duration 0.
    float longest = 0.0f;
    for (const auto& a : actions)
        longest = a->getDuration() > longest ? a->getDuration() : longest;
    return autoreleased(new Spawn(std::move(actions), longest));
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return make(actions.begin(), actions.size());
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return make(actions.data(), actions.size());
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        // The constructor sets these flags to 1, so a stop before the first start reaches no
        // child; clearing them here lets apply and stop handle the child in this run.
        m_finished[i] = 0;
        m_actions[i]->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_finished[i]) {
            // Marked before the call, so a nested stop of the spawn does not stop this child a
            // second time.
            m_finished[i] = 1;
            m_actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    apply(static_cast<double>(t) * static_cast<double>(m_duration), t);
}

void Spawn::updateTime(double seconds) {
    const double duration = static_cast<double>(m_duration);
    // A duration of 0 goes straight to the end state, which also keeps the division below from
    // dividing by 0.
    if (duration <= 0.0 || seconds + kTimeTolerance >= duration) {
        apply(duration, 1.0f);
        return;
    }
    apply(seconds, static_cast<float>(seconds / duration));
}

void Spawn::apply(double seconds, float t) {
    const auto run = runId();
    const double duration = static_cast<double>(m_duration);
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_finished[i])
            continue;
        FiniteTimeAction* action = m_actions[i].get();
        const double own = static_cast<double>(action->getDuration());
        // Instant children are kept out of this branch even when the whole spawn has duration 0,
        // so that they take the next one and are marked finished after running once.
        if (own > 0.0 && own + kTimeTolerance >= duration) {
            // As long as the spawn: follows its time, overshoot included; stopped with it.
            if (t < 0.0f || t > 1.0f)
                action->update(t);
            else
                action->updateTime(seconds);
        } else if (seconds + kTimeTolerance >= own) {
            action->updateTime(own);
            if (runId() != run)
                return;
            // Set only after the run check: a restart from inside the child has already cleared
            // the flags for the new run, and setting one here would make that run skip the child.
            m_finished[i] = 1;
            action->stop();
        } else if (seconds < 0.0) {
            action->update(static_cast<float>(seconds / own));
        } else {
            action->updateTime(seconds);
        }
        // After a stop or restart, the time held by this loop belongs to the old run and must not
        // reach the remaining children.
        if (runId() != run)
            return;
    }
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    copies.reserve(m_actions.size());
    for (const auto& a : m_actions)
        copies.push_back(a->clone());
    return create(copies);
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(m_actions.size());
    for (const auto& a : m_actions) {
        FiniteTimeAction* r = a->reverse();
        if (!r)
            return nullptr;
        // In a spawn of 3 seconds, a child of 1 second gets a delay of 2, so its reverse plays
        // from 2 to 3. A gap within the tolerance is only rounding and adds no delay.
        const float gap = m_duration - a->getDuration();
        if (static_cast<double>(gap) > kTimeTolerance)
            r = Sequence::create({DelayTime::create(gap), r});
        reversed.push_back(r);
    }
    return create(reversed);
}

}  // namespace kiln
