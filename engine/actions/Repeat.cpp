/*
 * Replays one inner action, either a set number of times or without end, by driving its start,
 * update and stop calls. The counted form maps its own time to a place inside the current run, so
 * one large step can finish several runs. The endless form steps the inner action and hands
 * leftover time to the next run. Both stepping loops note runId() first and leave once it changes,
 * because the inner action may stop or restart the repeat that drives it.
 */
#include "actions/Repeat.h"

#include "base/Log.h"

namespace kiln {

using detail::autoreleased;

namespace {
// A long frame ends at most this many runs of a repeat-forever; the rest of the time is
// dropped rather than stalling the frame.
constexpr int kMaxRunsPerStep = 1000;
}  // namespace

// ---- Repeat ----

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(static_cast<float>(static_cast<double>(action->getDuration()) * times)),
      m_inner(action),
      m_times(times) {}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    KILN_ASSERT(action != nullptr, "Repeat: null action");
    // The constructor reads the action's duration, so null has to be turned away before it runs.
    if (!action)
        return nullptr;
    return autoreleased(new Repeat(action, times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    // With 0 times the inner action is never started, and the false flag keeps updateTime and stop
    // away from it.
    m_innerRunning = m_times > 0;
    if (m_innerRunning)
        m_inner->startWithTarget(target);
}

void Repeat::stop() {
    if (m_innerRunning) {
        m_innerRunning = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    updateTime(t >= 1.0f ? static_cast<double>(m_duration)
                         : static_cast<double>(t) * static_cast<double>(m_duration));
}

void Repeat::updateTime(double seconds) {
    const double runLength = static_cast<double>(m_inner->getDuration());
    const double total = runLength * m_times;
    // The float m_duration can differ slightly from the double product, so a time at the end is
    // snapped to that product; otherwise the last run could miss its end.
    if (seconds + kTimeTolerance >= static_cast<double>(m_duration))
        seconds = total;
    const auto run = runId();
    while (m_innerRunning) {
        const double begin = runLength * m_completed;
        const double end = begin + runLength;
        // With an inner duration of 0.5, 4 times and a first call at 1.2, the runs ending at 0.5
        // and 1.0 are finished and the third is updated at 0.2.
        if (seconds + kTimeTolerance < end) {
            m_inner->updateTime(seconds > begin ? seconds - begin : 0.0);
            return;
        }
        m_inner->updateTime(runLength);
        if (runId() != run)
            return;  // stopped (or restarted) from inside the action
        m_inner->stop();
        ++m_completed;
        m_innerRunning = m_completed < m_times;
        if (m_innerRunning)
            m_inner->startWithTarget(m_target);
    }
}

Repeat* Repeat::clone() const {
    return create(m_inner->clone(), m_times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = m_inner->reverse();
    return r ? create(r, m_times) : nullptr;
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action) {
    KILN_ASSERT(action != nullptr, "RepeatForever: null action");
    if (!action)
        return nullptr;
    return autoreleased(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    const auto run = runId();
    m_inner->step(dt);
    for (int runs = 0; runs < kMaxRunsPerStep; ++runs) {
        if (runId() != run || !m_inner->isDone())
            return;
        // Read before the inner action is stopped and restarted: a run of 1 second that stands at
        // 1.3 passes 0.3 on.
        const double over = m_inner->getElapsed() - static_cast<double>(m_inner->getDuration());
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        // A run without length would end again at once: the next one waits for the next frame.
        if (static_cast<double>(m_inner->getDuration()) <= kTimeTolerance)
            return;
        m_inner->step(over > 0.0 ? static_cast<float>(over) : 0.0f);
    }
}

void RepeatForever::update(float t) {
    m_inner->update(t);
}

RepeatForever* RepeatForever::clone() const {
    return create(m_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? create(r) : nullptr;
}

}  // namespace kiln
