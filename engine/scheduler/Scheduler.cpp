/*
 * Steps timers and per-frame callbacks for targets it does not own. A target has one live entry,
 * found by its pointer, that holds its timers and pause flag and links to its per-frame update in
 * a separate list sorted by priority. update() runs that list first, then walks the targets and
 * advances their timers. While it runs, callbacks may change what is scheduled, but removals only
 * set flags and additions wait; compact() merges and erases once the loops are over. An entry is
 * closed when its last timer or update goes.
 */
#include "scheduler/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Log.h"

namespace kiln {

namespace {
// Same tolerance as Action::kTimeTolerance: frame times given in float still reach the
// deadline of the frame they are meant to reach.
constexpr double kTolerance = 1e-6;
}  // namespace

// ---- ScheduleKey ----

ScheduleKey ScheduleKey::named(const char* name) {
    ScheduleKey key;
    // Never zero, so a named key differs from the default one.
    key.m_nameHash = std::hash<std::string_view>()(name ? name : "") | 1u;
    return key;
}

bool ScheduleKey::operator==(const ScheduleKey& o) const {
    // One class can have several type_info objects, for example across shared libraries, so
    // differing pointers are compared by value. Two null types are equal, which leaves named keys
    // to be told apart by their name hash.
    const bool sameType = m_type == o.m_type || (m_type && o.m_type && *m_type == *o.m_type);
    return sameType && m_bits == o.m_bits && m_nameHash == o.m_nameHash;
}

// Mixes the same three parts that operator== compares, so equal keys hash the same. A part added
// here must be compared there too.
std::size_t ScheduleKey::hash() const {
    std::size_t h = m_type ? m_type->hash_code() : 0;
    for (unsigned char b : m_bits)
        h = h * 131 + b;
    return h ^ (m_nameHash * 0x9e3779b97f4a7c15ull);
}

// ---- Scheduler ----

namespace {

struct TargetEntry;

// State of one timer. elapsed runs towards the next deadline and keeps its remainder after a call,
// while sinceCall is the time reported to the callback and restarts from zero.
struct Timer {
    ScheduleKey key;
    ScheduleCallback callback;
    double interval = 0.0;
    double delay = 0.0;
    double elapsed = 0.0;
    double sinceCall = 0.0;
    unsigned repeat = 0;
    unsigned calls = 0;
    bool waitingForDelay = false;
    bool removed = false;
    // Number of the update during which the timer was scheduled; it starts counting in the
    // update after.
    std::uint64_t addedIn = 0;
};

struct UpdateEntry {
    TargetEntry* owner = nullptr;
    int priority = 0;
    ScheduleCallback callback;
    bool removed = false;
};

struct TargetEntry {
    Ref* target = nullptr;
    bool paused = false;
    // Stable addresses: a callback runs from its timer while others are added.
    std::vector<std::unique_ptr<Timer>> timers;
    // Timers not marked removed. It drops at once on removal, whereas the list shrinks only in
    // compact().
    std::size_t liveTimers = 0;
    UpdateEntry* update = nullptr;
    // Nothing left scheduled; closed after the update.
    bool dead = false;
};

}  // namespace

// Nothing is freed during an update: removed timers, updates and targets are marked and
// closed afterwards, so a callback that unschedules itself (or its whole target) keeps
// running safely.
struct Scheduler::Impl {
    std::vector<std::unique_ptr<TargetEntry>> targets;
    // Holds live targets only. A closed target leaves the map at once but stays in the list until
    // compaction, so scheduling on it again during the same update makes a second entry.
    std::unordered_map<const Ref*, TargetEntry*> byTarget;
    // Sorted by priority, stable within one.
    std::vector<std::unique_ptr<UpdateEntry>> updates;
    // Updates scheduled during an update, merged into `updates` after it.
    std::vector<std::unique_ptr<UpdateEntry>> pendingUpdates;
    std::uint64_t updateCount = 0;
    bool updating = false;
    bool needsCompaction = false;

    TargetEntry* find(const Ref* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    TargetEntry* findOrCreate(Ref* target, bool paused) {
        if (TargetEntry* e = find(target))
            return e;
        auto entry = std::make_unique<TargetEntry>();
        entry->target = target;
        entry->paused = paused;
        TargetEntry* e = entry.get();
        targets.push_back(std::move(entry));
        byTarget.emplace(target, e);
        return e;
    }

    Timer* findTimer(TargetEntry& e, const ScheduleKey& key) const {
        for (auto& t : e.timers) {
            if (!t->removed && t->key == key)
                return t.get();
        }
        return nullptr;
    }

    void closeIfEmpty(TargetEntry& e) {
        if (e.dead || e.liveTimers > 0 || e.update)
            return;
        e.dead = true;
        byTarget.erase(e.target);
        needsCompaction = true;
    }

    void removeTimer(TargetEntry& e, Timer& t) {
        if (t.removed)
            return;
        t.removed = true;
        --e.liveTimers;
        needsCompaction = true;
        closeIfEmpty(e);
    }

    void removeUpdate(TargetEntry& e) {
        if (!e.update)
            return;
        e.update->removed = true;
        e.update = nullptr;
        needsCompaction = true;
        closeIfEmpty(e);
    }

    void insertUpdate(std::unique_ptr<UpdateEntry> u) {
        // upper_bound finds the first entry of greater priority, so equal ones keep their
        // scheduling order: adding 0 to -1, 0, 0, 5 inserts it at index 3, just before the 5.
        auto pos = std::upper_bound(updates.begin(), updates.end(), u->priority,
                                    [](int priority, const std::unique_ptr<UpdateEntry>& o) {
                                        return priority < o->priority;
                                    });
        updates.insert(pos, std::move(u));
    }

    void compact() {
        // The loops in update() hold indices and references into these lists, so nothing may move
        // until they end. A pending update that was unscheduled or replaced before the merge is
        // dropped.
        if (updating)
            return;
        for (auto& u : pendingUpdates) {
            if (!u->removed)
                insertUpdate(std::move(u));
        }
        pendingUpdates.clear();
        if (!needsCompaction)
            return;
        needsCompaction = false;
        // A target is marked dead only once its update is marked removed, so both go in this pass
        // and no update keeps a pointer to a freed owner.
        std::erase_if(updates, [](const std::unique_ptr<UpdateEntry>& u) { return u->removed; });
        std::erase_if(targets, [](const std::unique_ptr<TargetEntry>& e) { return e->dead; });
        for (auto& e : targets) {
            if (e->timers.size() != e->liveTimers)
                std::erase_if(e->timers,
                              [](const std::unique_ptr<Timer>& t) { return t->removed; });
        }
    }

    // Advances one timer by dt and calls it when due.
    void advance(TargetEntry& e, Timer& t, double dt) {
        t.elapsed += dt;
        t.sinceCall += dt;
        // With interval 0 and no delay left the due time is 0, so the timer fires on every frame,
        // even one of zero length.
        const double due = t.waitingForDelay ? t.delay : t.interval;
        if (t.elapsed + kTolerance < due)
            return;
        // Subtracting the deadline instead of zeroing keeps the remainder. With interval 0.5 and a
        // frame of 1.3, elapsed goes from 1.3 to 0.8, then fmod leaves 0.3, so the next call is
        // due after another 0.2. The callback still receives 1.3.
        if (t.waitingForDelay) {
            t.waitingForDelay = false;
            t.elapsed -= t.delay;
        } else if (t.interval > 0.0) {
            t.elapsed -= t.interval;
        } else {
            t.elapsed = 0.0;
        }
        // Missed intervals of a long frame are dropped; the phase is kept.
        if (t.interval > 0.0 && t.elapsed >= t.interval)
            t.elapsed = std::fmod(t.elapsed, t.interval);
        // A deadline reached only through the tolerance leaves a tiny negative value here.
        if (t.elapsed < 0.0)
            t.elapsed = 0.0;
        ++t.calls;
        // With repeat 2 the third call raises calls to 3, which is above 2, so the timer is
        // removed. With repeat 0 that happens at the first call.
        if (t.repeat != kRepeatForever && t.calls > t.repeat)
            removeTimer(e, t);  // before the call: the key is free to be scheduled again
        const auto since = static_cast<float>(t.sinceCall);
        t.sinceCall = 0.0;
        t.callback(since);
    }
};

Scheduler::Scheduler() : m_impl(new Impl()) {}

Scheduler::~Scheduler() {
    delete m_impl;
}

void Scheduler::schedule(const ScheduleKey& key, Ref* target, ScheduleCallback callback,
                         float interval, unsigned repeat, float delay, bool paused) {
    KILN_ASSERT(target != nullptr, "Scheduler: null target");
    KILN_ASSERT(static_cast<bool>(callback), "Scheduler: empty callback");
    if (!target || !callback)
        return;
    const double seconds = interval > 0.0f ? static_cast<double>(interval) : 0.0;
    TargetEntry* e = m_impl->findOrCreate(target, paused);
    // Elapsed time and call count carry over. A timer past its delay with 0.8 elapsed is due at
    // its next step if the new interval is 0.5.
    if (Timer* existing = m_impl->findTimer(*e, key)) {
        existing->interval = seconds;
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->key = key;
    timer->callback = std::move(callback);
    timer->interval = seconds;
    timer->delay = delay > 0.0f ? static_cast<double>(delay) : 0.0;
    timer->waitingForDelay = delay > 0.0f;
    timer->repeat = repeat;
    // No update has the number 0, because the count is raised before it is used, so a timer added
    // between updates counts from the very next one.
    timer->addedIn = m_impl->updating ? m_impl->updateCount : 0;
    e->timers.push_back(std::move(timer));
    ++e->liveTimers;
}

void Scheduler::unschedule(const ScheduleKey& key, Ref* target) {
    TargetEntry* e = m_impl->find(target);
    if (!e)
        return;
    if (Timer* t = m_impl->findTimer(*e, key))
        m_impl->removeTimer(*e, *t);
    m_impl->compact();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    TargetEntry* e = m_impl->find(target);
    if (!e)
        return;
    // Removal only marks, so the list can be walked even when the last timer closes the target.
    // The entry stays allocated until compact().
    for (auto& t : e->timers)
        m_impl->removeTimer(*e, *t);
    m_impl->removeUpdate(*e);
    m_impl->compact();
}

bool Scheduler::isScheduled(const ScheduleKey& key, Ref* target) const {
    TargetEntry* e = m_impl->find(target);
    return e && m_impl->findTimer(*e, key);
}

void Scheduler::scheduleUpdate(Ref* target, int priority, ScheduleCallback update, bool paused) {
    KILN_ASSERT(target != nullptr, "Scheduler: null target");
    KILN_ASSERT(static_cast<bool>(update), "Scheduler: empty update");
    if (!target || !update)
        return;
    TargetEntry* e = m_impl->findOrCreate(target, paused);
    // Not done through removeUpdate(), which would close a target without timers just before its
    // new update is attached.
    if (e->update) {
        e->update->removed = true;
        e->update = nullptr;
        m_impl->needsCompaction = true;
    }
    auto entry = std::make_unique<UpdateEntry>();
    entry->owner = e;
    entry->priority = priority;
    entry->callback = std::move(update);
    e->update = entry.get();
    // Inserting into the sorted list now would shift entries under the running loop, and one could
    // run twice. e->update already points at the pending entry, so it can still be unscheduled in
    // the same update.
    if (m_impl->updating)
        m_impl->pendingUpdates.push_back(std::move(entry));
    else
        m_impl->insertUpdate(std::move(entry));
    m_impl->compact();
}

void Scheduler::unscheduleUpdate(Ref* target) {
    TargetEntry* e = m_impl->find(target);
    if (!e)
        return;
    m_impl->removeUpdate(*e);
    m_impl->compact();
}

void Scheduler::pauseTarget(Ref* target) {
    if (TargetEntry* e = m_impl->find(target))
        e->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (TargetEntry* e = m_impl->find(target))
        e->paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) const {
    const TargetEntry* e = m_impl->find(target);
    return e && e->paused;
}

void Scheduler::update(float dt) {
    Impl& impl = *m_impl;
    KILN_ASSERT(!impl.updating, "Scheduler: update called from inside an update");
    if (impl.updating)
        return;
    double scaled = static_cast<double>(dt) * static_cast<double>(m_timeScale);
    // Written as a negation so that NaN, like a negative time, becomes 0. Callbacks still run
    // then, with a dt of 0.
    if (!(scaled > 0.0))
        scaled = 0.0;
    impl.updating = true;
    const std::uint64_t now = ++impl.updateCount;

    // Index loops over the counts at the start: entries added meanwhile wait for the next
    // update, and nothing is erased before the end.
    const std::size_t updateCount = impl.updates.size();
    for (std::size_t i = 0; i < updateCount; ++i) {
        UpdateEntry& u = *impl.updates[i];
        if (!u.removed && !u.owner->paused)
            u.callback(static_cast<float>(scaled));
    }

    // Read after the per-frame callbacks, so these counts include timers those callbacks added;
    // the addedIn test below holds them back.
    const std::size_t targetCount = impl.targets.size();
    for (std::size_t ti = 0; ti < targetCount; ++ti) {
        TargetEntry& e = *impl.targets[ti];
        const std::size_t timerCount = e.timers.size();
        for (std::size_t k = 0; k < timerCount; ++k) {
            // Tested before each timer because the previous callback may have paused or closed
            // this target.
            if (e.dead || e.paused)
                break;
            Timer& t = *e.timers[k];
            if (!t.removed && t.addedIn != now)
                impl.advance(e, t, scaled);
        }
    }

    impl.updating = false;
    impl.compact();
}

}  // namespace kiln
