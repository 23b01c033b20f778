#pragma once

#include <functional>
#include <type_traits>

#include "actions/CallFunc.h"

// Builds instant actions that call back into a scene: `(target->*selector)()`. The target is
// not retained; it must outlive the action (a scene running actions on its own nodes does).
// A null target or selector gives an action that does nothing, with an assertion line.
class QELCallFunc final {
public:
    QELCallFunc() = delete;

    // Calls `(target->*selector)()` when its time comes.
    template <class T, class U>
    requires std::is_base_of_v<T, U>
    static kiln::CallFunc* create(U* target, void (T::*selector)()) {
        T* self = target;
        if (!self || !selector)
            return create(std::function<void()>());
        return create([self, selector] { (self->*selector)(); });
    }
    // Calls `function` when its time comes (an empty function does nothing).
    static kiln::CallFunc* create(std::function<void()> function);
};
