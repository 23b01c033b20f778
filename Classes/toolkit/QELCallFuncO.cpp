/*
 * Builds the engine action for callbacks taking an object.
 */
#include "QELCallFuncO.h"

#include <utility>

#include "base/Log.h"

kiln::CallFuncO* QELCallFuncO::create(std::function<void(kiln::Ref*)> function, kiln::Ref* object) {
    KILN_ASSERT(function != nullptr, "QELCallFuncO: null target or selector");
    // Only the function is replaced; the object still goes to the action.
    if (!function)
        function = [](kiln::Ref*) {};
    return kiln::CallFuncO::create(std::move(function), object);
}
