/*
 * Guards node scheduling calls behind one shared check, then forwards them to the node's own
 * methods.
 */
#include "QELTimer.h"

#include "base/Log.h"

bool QELTimer::valid(const kiln::Node* node, bool hasSelector) {
    KILN_ASSERT(node != nullptr, "QELTimer: null node");
    KILN_ASSERT(hasSelector, "QELTimer: null selector");
    // Tests the conditions again because the assertions log without stopping the call; callers
    // rely on this result before dereferencing the node.
    return node != nullptr && hasSelector;
}

void QELTimer::QELUnscheduleAllSelectors(kiln::Node* node) {
    if (valid(node))
        node->unscheduleAllCallbacks();
}

void QELTimer::QELPauseSchedulerAndActions(kiln::Node* node) {
    if (valid(node))
        node->pause();
}

void QELTimer::QELResumeSchedulerAndActions(kiln::Node* node) {
    if (valid(node))
        node->resume();
}

void QELTimer::QELScheduleUpdate(kiln::Node* node) {
    if (valid(node))
        node->scheduleUpdate();
}

void QELTimer::QELUnscheduleUpdate(kiln::Node* node) {
    if (valid(node))
        node->unscheduleUpdate();
}

// Runs synchronously in the caller and neither starts nor stops the scheduled per-frame update.
void QELTimer::QELUpdate(kiln::Node* node, float dt) {
    if (valid(node))
        node->update(dt);
}
