#pragma once

// Threads (module scheduler): the GL thread only. Callbacks run inside the director's frame
// on that thread; scheduling from another thread is not supported (nothing is guarded).

#include <array>
#include <climits>
#include <cstring>
#include <functional>
#include <typeinfo>

namespace kiln {

class Ref;

// Number of further calls meaning "until unscheduled".
constexpr unsigned kRepeatForever = UINT_MAX - 1;

// Identity of a scheduled callback on its target, so that scheduling the same callback
// again finds the existing timer. Built from a member function pointer or from a name.
class ScheduleKey {
public:
    ScheduleKey() = default;

    template <class T>
    static ScheduleKey of(void (T::*method)(float)) {
        ScheduleKey key;
        key.m_type = &typeid(T);
        static_assert(sizeof(method) <= sizeof(key.m_bits));
        std::memcpy(key.m_bits.data(), &method, sizeof(method));
        return key;
    }
    static ScheduleKey named(const char* name);

    bool operator==(const ScheduleKey& o) const;
    std::size_t hash() const;

private:
    const std::type_info* m_type = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> m_bits{};
    std::size_t m_nameHash = 0;
};

// Receives the seconds since the previous call (for the first call: since scheduling); for
// per-frame updates and timers of interval 0 that is the frame's (scaled) dt.
using ScheduleCallback = std::function<void(float dt)>;

// Per-target timers and per-frame updates, stepped by the director once per frame.
// Targets are not retained: a node unschedules everything in its cleanup and destructor.
// Scheduling and unscheduling from inside a callback is safe; what is scheduled during an
// update starts counting in the next one.
//
// Timer rule: a timer accumulates the frame times. Its first call comes when `delay` seconds
// have accumulated (`interval` when delay is 0), each further one when `interval` more have;
// interval 0 calls every frame. A deadline within a microsecond counts as reached (as for
// actions, see Action::kTimeTolerance). A timer fires at most once per frame: when a long
// frame spans several intervals, it fires once and the missed calls are dropped (the repeat
// count counts calls made), while the remainder past the last missed deadline is kept, so
// later calls stay on the timer's original rhythm instead of drifting. Timers fire target by target
// (in the order targets were first scheduled), and in the order they were added within a target.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `callback` every `interval` seconds (0: every frame), `repeat` further times after
    // the first call, which comes `delay` seconds from now (every frame or interval when delay
    // is 0). If the key is already scheduled on the target, only its interval is updated.
    // A timer is no longer scheduled during its last call, so scheduling its key from there
    // starts a new timer. `paused` is the target's state when it has no timers or update yet;
    // otherwise the target keeps its current state.
    void schedule(const ScheduleKey& key, Ref* target, ScheduleCallback callback, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const ScheduleKey& key, Ref* target);
    // Removes the target's timers and its per-frame update.
    void unscheduleAllForTarget(Ref* target);
    bool isScheduled(const ScheduleKey& key, Ref* target) const;

    // Per-frame update of a target, called before the timers in ascending priority order
    // (negative first), in the order scheduled within a priority. Scheduling it again
    // replaces the callback and priority.
    void scheduleUpdate(Ref* target, int priority, ScheduleCallback update, bool paused);
    void unscheduleUpdate(Ref* target);

    // Paused targets keep their timers and update, which neither run nor advance. Only
    // targets with timers or an update have a state; see schedule.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // Scales the dt of every update; 1 by default.
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    // Advances all timers and updates by dt seconds.
    void update(float dt);

    struct Impl;

private:
    Impl* m_impl;
    float m_timeScale = 1.0f;
};

}  // namespace kiln
