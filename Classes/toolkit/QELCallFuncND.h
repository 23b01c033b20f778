#pragma once

#include <functional>
#include <type_traits>

#include "actions/CallFunc.h"

// Builds instant actions that call back into a scene with the node running the action and an
// opaque pointer: `(target->*selector)(node, data)`. Neither the target nor `data` is owned or
// retained. A null target or selector gives an action that does nothing, with an assertion line.
class QELCallFuncND final {
public:
    QELCallFuncND() = delete;

    // Calls `(target->*selector)(node, data)`.
    template <class T, class U>
    requires std::is_base_of_v<T, U>
    static kiln::CallFuncND* create(U* target, void (T::*selector)(kiln::Node*, void*),
                                    void* data) {
        T* self = target;
        if (!self || !selector)
            return create(std::function<void(kiln::Node*, void*)>(), data);
        return create([self, selector](kiln::Node* node, void* d) { (self->*selector)(node, d); },
                      data);
    }
    // Calls `function` with the node and `data` (an empty function does nothing).
    static kiln::CallFuncND* create(std::function<void(kiln::Node*, void*)> function, void* data);
};
