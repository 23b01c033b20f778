#pragma once

#include <utility>

// The two-phase create of the game's reference-counted objects, written once: allocate, run
// the initialisation, and hand the object to the autorelease pool; when the initialisation
// fails the object is freed and the caller gets null.
//
//   QELLayer* layer = qel::create<QELLayer>();                       // runs layer->init()
//   QELButton* menu = qel::create<QELButton>(
//       [&](QELButton& m) { return m.init() && m.initWithItems(items); });
//
// A class whose constructor or init is protected befriends QELCreateAccess.
struct QELCreateAccess {
    template <class T, class... Args>
    static T* allocate(Args&&... args) {
        return new T(std::forward<Args>(args)...);
    }
    template <class T>
    static bool init(T& object) {
        return object.init();
    }
};

namespace qel {

// A new T made from `args`, initialised by `init(T&)` (true when it succeeded); autoreleased,
// or null when `init` failed (the object is then released).
template <class T, class Init, class... Args>
T* create(Init&& init, Args&&... args) {
    T* object = QELCreateAccess::allocate<T>(std::forward<Args>(args)...);
    if (!std::forward<Init>(init)(*object)) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// A new T initialised by its own init().
template <class T>
T* create() {
    return create<T>([](T& object) { return QELCreateAccess::init(object); });
}

}  // namespace qel
