/*
 * Builds engine spawns from several forms of input; null-ended lists and arrays first pass through
 * the QELActionList.h helpers, which produce what the engine factory takes.
 */
#include "QELSpawn.h"

#include "QELActionList.h"

kiln::Spawn* QELSpawn::upToNull(std::initializer_list<kiln::FiniteTimeAction*> actions) {
    return kiln::Spawn::create(QELActionsUpToNull(actions));
}

kiln::Spawn* QELSpawn::applyWithTwoActions(kiln::FiniteTimeAction* a, kiln::FiniteTimeAction* b) {
    // Both pointers go in directly: a null `a` does not cut off `b`, as it would in upToNull.
    return kiln::Spawn::create({a, b});
}

kiln::Spawn* QELSpawn::applyWithArray(kiln::Array* actions) {
    return kiln::Spawn::create(QELActionsOfArray(actions));
}

kiln::Spawn* QELSpawn::applyWithVariableList(kiln::FiniteTimeAction* first,
                                             std::initializer_list<kiln::FiniteTimeAction*> rest) {
    return kiln::Spawn::create(QELActionsUpToNull(first, rest));
}
