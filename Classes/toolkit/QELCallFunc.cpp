/*
 * Builds the engine action that the target-and-selector overload also ends in.
 */
#include "QELCallFunc.h"

#include <utility>

#include "base/Log.h"

kiln::CallFunc* QELCallFunc::create(std::function<void()> function) {
    KILN_ASSERT(function != nullptr, "QELCallFunc: null target or selector");
    // The action then always has a function to call.
    if (!function)
        function = [] {};
    return kiln::CallFunc::create(std::move(function));
}
