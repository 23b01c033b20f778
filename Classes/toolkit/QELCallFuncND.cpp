/*
 * Builds the engine action for callbacks taking a node and an opaque pointer.
 */
#include "QELCallFuncND.h"

#include <utility>

#include "base/Log.h"
#include "scene/Node.h"

kiln::CallFuncND* QELCallFuncND::create(std::function<void(kiln::Node*, void*)> function,
                                        void* data) {
    KILN_ASSERT(function != nullptr, "QELCallFuncND: null target or selector");
    if (!function)
        function = [](kiln::Node*, void*) {};
    // The data pointer is handed on unread, even when the function was empty.
    return kiln::CallFuncND::create(std::move(function), data);
}
