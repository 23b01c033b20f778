#pragma once

#include <initializer_list>
#include <type_traits>

#include "actions/Sequence.h"

namespace kiln {
class Array;
}

// Builds a parallel group: actions run at the same time. Each operation returns a new autoreleased
// kiln::Spawn.
class QELSpawn final {
public:
    QELSpawn() = delete;

    // `first` and the actions after it up to the first null (the rest ignored, as after the
    // null terminator of an argument list); a null `first` gives an empty parallel group.
    template <class... More>
    requires(std::is_convertible_v<More, kiln::FiniteTimeAction*>&&...) static kiln::
        Spawn* applySpawn(kiln::FiniteTimeAction* first, More... more) {
        return upToNull({first, static_cast<kiln::FiniteTimeAction*>(more)...});
    }
    // The two actions; a null one is skipped (with an assertion line).
    static kiln::Spawn* applyWithTwoActions(kiln::FiniteTimeAction* a, kiln::FiniteTimeAction* b);
    // The actions held by `actions` in order (other objects skipped); null gives an empty one.
    static kiln::Spawn* applyWithArray(kiln::Array* actions);
    // `first` and then `rest`, up to the first null.
    static kiln::Spawn* applyWithVariableList(kiln::FiniteTimeAction* first,
                                              std::initializer_list<kiln::FiniteTimeAction*> rest);

private:
    static kiln::Spawn* upToNull(std::initializer_list<kiln::FiniteTimeAction*> actions);
};
