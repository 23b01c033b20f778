#pragma once

#include <functional>
#include <type_traits>

#include "actions/CallFunc.h"

// Builds instant actions that call back into a scene with an object:
// `(target->*selector)(object)`. The action retains `object` for its lifetime; the target is
// not retained. A null target or selector gives an action that does nothing, with an assertion
// line.
class QELCallFuncO final {
public:
    QELCallFuncO() = delete;

    // Calls `(target->*selector)(object)`.
    template <class T, class U>
    requires std::is_base_of_v<T, U>
    static kiln::CallFuncO* create(U* target, void (T::*selector)(kiln::Ref*), kiln::Ref* object) {
        T* self = target;
        if (!self || !selector)
            return create(std::function<void(kiln::Ref*)>(), object);
        return create([self, selector](kiln::Ref* o) { (self->*selector)(o); }, object);
    }
    // Calls `function` with `object` (an empty function does nothing).
    static kiln::CallFuncO* create(std::function<void(kiln::Ref*)> function, kiln::Ref* object);
};
