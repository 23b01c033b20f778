/*
 * Gathers actions into vectors in their given order. The vectors hold plain pointers and retain
 * nothing.
 */
#include "QELActionList.h"

#include "base/Array.h"

std::vector<kiln::FiniteTimeAction*> QELActionsUpToNull(
    std::initializer_list<kiln::FiniteTimeAction*> actions) {
    std::vector<kiln::FiniteTimeAction*> kept;
    for (kiln::FiniteTimeAction* action : actions) {
        if (!action)
            break;
        kept.push_back(action);
    }
    return kept;
}

std::vector<kiln::FiniteTimeAction*> QELActionsUpToNull(
    kiln::FiniteTimeAction* first, std::initializer_list<kiln::FiniteTimeAction*> rest) {
    // A null first ends the list before rest is looked at, so null followed by A gives an empty
    // vector.
    if (!first)
        return {};
    std::vector<kiln::FiniteTimeAction*> kept = QELActionsUpToNull(rest);
    kept.insert(kept.begin(), first);
    return kept;
}

std::vector<kiln::FiniteTimeAction*> QELActionsOfArray(const kiln::Array* actions) {
    std::vector<kiln::FiniteTimeAction*> kept;
    if (actions) {
        for (kiln::Ref* object : *actions) {
            // The cast gives null for other kinds of object, which are skipped without ending the
            // loop.
            if (auto* action = dynamic_cast<kiln::FiniteTimeAction*>(object))
                kept.push_back(action);
        }
    }
    return kept;
}
