/*
 * Keeps observers in one list in the order they were added and delivers a post by walking a
 * snapshot of the matching entries. List and snapshot share each entry and its active flag, which
 * is how a removal reaches a post already under way. The engine owns the centre and creates it on
 * demand.
 */
#include "base/NotificationCenter.h"

#include <algorithm>

#include "base/Engine.h"
#include "base/RefPtr.h"

namespace kiln {

NotificationCenter* NotificationCenter::getInstance() {
    return Engine::get().obtain<NotificationCenter>(
        EnginePart::Notifications, [] { return new NotificationCenter(); },
        Engine::destroyWithDelete<NotificationCenter>);
}

void NotificationCenter::destroyInstance() {
    if (Engine* engine = Engine::current())
        engine->drop(EnginePart::Notifications);
}

bool NotificationCenter::addObserver(const void* target, const std::string& name,
                                     Callback callback) {
    // An empty std::function would throw when called by a post, so it is refused here. For a
    // duplicate the first callback stays.
    if (!callback || hasObserver(target, name))
        return false;
    m_observers.push_back(std::make_shared<Observer>(Observer{target, name, std::move(callback)}));
    return true;
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (auto it = m_observers.begin(); it != m_observers.end(); ++it) {
        if ((*it)->target == target && (*it)->name == name) {
            // A post in progress holds its own reference and checks the flag.
            (*it)->active = false;
            // Erasing invalidates the iterator, so the loop must end here; addObserver() admits
            // one entry per target and name, so no other match remains.
            m_observers.erase(it);
            return;
        }
    }
}

int NotificationCenter::removeAllObservers(const void* target) {
    int removed = 0;
    std::erase_if(m_observers, [&](const std::shared_ptr<Observer>& observer) {
        if (observer->target != target)
            return false;
        observer->active = false;
        ++removed;
        return true;
    });
    return removed;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    const RefPtr<Ref> keepAlive(object);
    // A snapshot: callbacks may add or remove observers (or destroy this centre's entries)
    // while we walk it; each entry stays alive through the shared pointer.
    std::vector<std::shared_ptr<Observer>> matching;
    for (const auto& observer : m_observers) {
        if (observer->name == name)
            matching.push_back(observer);
    }
    for (const auto& observer : matching) {
        // If the first observer's callback removes the second, the second is still in the snapshot
        // but inactive, and is skipped.
        if (observer->active)
            observer->callback(object);
    }
}

bool NotificationCenter::hasObserver(const void* target, const std::string& name) const {
    return std::any_of(m_observers.begin(), m_observers.end(), [&](const auto& observer) {
        return observer->target == target && observer->name == name;
    });
}

}  // namespace kiln
