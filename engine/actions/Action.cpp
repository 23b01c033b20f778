/*
 * Accumulates frame times into elapsed seconds and maps those to the normalised time passed to
 * update().
 */
#include "actions/Action.h"

namespace kiln {

void Action::startWithTarget(Node* target) {
    m_originalTarget = target;
    m_target = target;
    ++m_runId;
}

void Action::stop() {
    m_target = nullptr;
    ++m_runId;
}

void FiniteTimeAction::updateTime(double seconds) {
    const double duration = static_cast<double>(m_duration);
    // With a duration of 0.5, 0.4999995 s already gives exactly 1; a zero duration never reaches
    // the division.
    if (duration <= 0.0 || seconds + kTimeTolerance >= duration) {
        update(1.0f);
        return;
    }
    update(static_cast<float>(seconds > 0.0 ? seconds / duration : 0.0));
}

bool ActionInterval::isDone() const {
    return m_elapsed + kTimeTolerance >= static_cast<double>(m_duration);
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0;
}

void ActionInterval::step(float dt) {
    // A negative or NaN dt adds nothing, but the current state is still applied.
    if (dt > 0.0f)
        m_elapsed += static_cast<double>(dt);
    updateTime(m_elapsed);
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float /*dt*/) {
    // Set before update(), so that a restart from inside it keeps its cleared flag.
    m_done = true;
    update(1.0f);
}

}  // namespace kiln
