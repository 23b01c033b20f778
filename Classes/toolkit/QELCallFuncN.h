#pragma once

#include <functional>
#include <type_traits>

#include "actions/CallFunc.h"

// Builds instant actions that call back into a scene with the node running the action:
// `(target->*selector)(node)`. The target is not retained. A null target or selector gives an
// action that does nothing, with an assertion line.
class QELCallFuncN final {
public:
    QELCallFuncN() = delete;

    // Calls `(target->*selector)(node)`.
    template <class T, class U>
    requires std::is_base_of_v<T, U>
    static kiln::CallFuncN* create(U* target, void (T::*selector)(kiln::Node*)) {
        T* self = target;
        if (!self || !selector)
            return create(std::function<void(kiln::Node*)>());
        return create([self, selector](kiln::Node* node) { (self->*selector)(node); });
    }
    // The same for a selector taking the node as a plain object.
    template <class T, class U>
    requires std::is_base_of_v<T, U>
    static kiln::CallFuncN* create(U* target, void (T::*selector)(kiln::Ref*)) {
        T* self = target;
        if (!self || !selector)
            return create(std::function<void(kiln::Node*)>());
        return create([self, selector](kiln::Node* node) { (self->*selector)(node); });
    }
    // Calls `function` with the node (an empty function does nothing).
    static kiln::CallFuncN* create(std::function<void(kiln::Node*)> function);
};
