/*
 * Builds the engine action that both target-and-selector overloads end in.
 */
#include "QELCallFuncN.h"

#include <utility>

#include "base/Log.h"
#include "scene/Node.h"

kiln::CallFuncN* QELCallFuncN::create(std::function<void(kiln::Node*)> function) {
    KILN_ASSERT(function != nullptr, "QELCallFuncN: null target or selector");
    if (!function)
        function = [](kiln::Node*) {};
    return kiln::CallFuncN::create(std::move(function));
}
