#include "QELSpawn.h"

#include <vector>

#include "base/Array.h"

kiln::Spawn* QELSpawn::upToNull(std::initializer_list<kiln::FiniteTimeAction*> actions) {
    std::vector<kiln::FiniteTimeAction*> kept;
    for (kiln::FiniteTimeAction* action : actions) {
        if (!action)
            break;
        kept.push_back(action);
    }
    return kiln::Spawn::create(kept);
}

kiln::Spawn* QELSpawn::applyWithTwoActions(kiln::FiniteTimeAction* a, kiln::FiniteTimeAction* b) {
    return kiln::Spawn::create({a, b});
}

kiln::Spawn* QELSpawn::applyWithArray(kiln::Array* actions) {
    std::vector<kiln::FiniteTimeAction*> kept;
    if (actions) {
        for (kiln::Ref* object : *actions) {
            if (auto* action = dynamic_cast<kiln::FiniteTimeAction*>(object))
                kept.push_back(action);
        }
    }
    return kiln::Spawn::create(kept);
}

kiln::Spawn* QELSpawn::applyWithVariableList(kiln::FiniteTimeAction* first,
                                             std::initializer_list<kiln::FiniteTimeAction*> rest) {
    std::vector<kiln::FiniteTimeAction*> kept;
    if (first) {
        kept.push_back(first);
        for (kiln::FiniteTimeAction* action : rest) {
            if (!action)
                break;
            kept.push_back(action);
        }
    }
    return kiln::Spawn::create(kept);
}
