#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kiln {

class Ref;

// Named events posted with an optional object. Observers are (target, name, callback)
// triples; they may be added and removed at any time, also from inside a callback during a
// post: an observer removed during a post is not called after its removal, one added during a
// post is first called by the next post.
class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    // The engine's (base/Engine.h), made on first use; never null.
    static NotificationCenter* getInstance();
    // Deletes it now (the engine keeps the rest); the next getInstance() makes a new one.
    static void destroyInstance();

    // `target` identifies the observer for removal (usually the observing object). A second
    // add for the same target and name is ignored and returns false.
    bool addObserver(const void* target, const std::string& name, Callback callback);
    void removeObserver(const void* target, const std::string& name);
    // Removes every observation of `target`; returns how many there were.
    int removeAllObservers(const void* target);
    // Calls the observers of `name` in the order they were added. `object` (may be null) is
    // kept alive until the post returns.
    void postNotification(const std::string& name, Ref* object = nullptr);

    bool hasObserver(const void* target, const std::string& name) const;
    std::size_t observerCount() const { return m_observers.size(); }

private:
    struct Observer {
        const void* target;
        std::string name;
        Callback callback;
        bool active = true;
    };

    std::vector<std::shared_ptr<Observer>> m_observers;
};

}  // namespace kiln
