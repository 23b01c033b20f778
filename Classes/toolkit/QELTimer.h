#pragma once

#include <type_traits>

#include "scene/Node.h"
#include "scheduler/Scheduler.h"

// Scheduling on a node's timers, for selectors `void T::method(float dt)` of the node's class.
// A null node or selector logs an assertion line and does nothing. Timers end with the node's
// cleanup.
class QELTimer final {
public:
    QELTimer() = delete;

    // Calls `selector` on `node` every frame.
    template <class T>
    requires std::is_base_of_v<kiln::Node, T>
    static void QELSchedule(kiln::Node* node, void (T::*selector)(float)) {
        QELSchedule(node, selector, 0.0f, kiln::kRepeatForever, 0.0f);
    }
    // Calls `selector` every `interval` seconds.
    template <class T>
    requires std::is_base_of_v<kiln::Node, T>
    static void QELSchedule(kiln::Node* node, void (T::*selector)(float), float interval) {
        QELSchedule(node, selector, interval, kiln::kRepeatForever, 0.0f);
    }
    // First call `delay` seconds from now, then `repeat` further calls `interval` apart.
    // (The repeated `node` test lets the optimiser see the null check that valid() makes.)
    template <class T>
    requires std::is_base_of_v<kiln::Node, T>
    static void QELSchedule(kiln::Node* node, void (T::*selector)(float), float interval,
                            unsigned repeat, float delay) {
        if (valid(node, selector != nullptr) && node)
            node->schedule(selector, interval, repeat, delay);
    }
    // One call after `delay` seconds.
    template <class T>
    requires std::is_base_of_v<kiln::Node, T>
    static void QELScheduleOnce(kiln::Node* node, void (T::*selector)(float), float delay) {
        if (valid(node, selector != nullptr) && node)
            node->scheduleOnce(selector, delay);
    }
    // Stops one selector of `node`.
    template <class T>
    requires std::is_base_of_v<kiln::Node, T>
    static void QELUnschedule(kiln::Node* node, void (T::*selector)(float)) {
        if (valid(node, selector != nullptr) && node)
            node->unschedule(selector);
    }
    // Stops every selector of `node` (its per-frame update too).
    static void QELUnscheduleAllSelectors(kiln::Node* node);
    // Pause or resume the node's timers and actions (not its children's).
    static void QELPauseSchedulerAndActions(kiln::Node* node);
    static void QELResumeSchedulerAndActions(kiln::Node* node);
    // Start or stop the node's per-frame update().
    static void QELScheduleUpdate(kiln::Node* node);
    static void QELUnscheduleUpdate(kiln::Node* node);
    // Calls the node's update(dt) once, directly.
    static void QELUpdate(kiln::Node* node, float dt);

private:
    // False, after an assertion line, for a null node or selector.
    static bool valid(const kiln::Node* node, bool hasSelector = true);
};
