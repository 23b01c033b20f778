#pragma once

#include <initializer_list>
#include <vector>

#include "actions/Action.h"

namespace kiln {
class Array;
}

// The list of actions a sequence or a parallel group is built from (QELSequence, QELSpawn),
// gathered in each of the ways the toolkit's builders take their actions.

// `actions` up to the first null (the rest ignored, as after the null terminator of an
// argument list).
std::vector<kiln::FiniteTimeAction*> QELActionsUpToNull(
    std::initializer_list<kiln::FiniteTimeAction*> actions);
// `first` and then `rest` up to the first null; empty when `first` is null.
std::vector<kiln::FiniteTimeAction*> QELActionsUpToNull(
    kiln::FiniteTimeAction* first, std::initializer_list<kiln::FiniteTimeAction*> rest);
// The actions held by `actions` in order (other objects skipped); empty for null.
std::vector<kiln::FiniteTimeAction*> QELActionsOfArray(const kiln::Array* actions);
