#include "QELSequence.h"

#include <vector>

#include "base/Array.h"

kiln::Sequence* QELSequence::upToNull(std::initializer_list<kiln::FiniteTimeAction*> actions) {
    std::vector<kiln::FiniteTimeAction*> kept;
    for (kiln::FiniteTimeAction* action : actions) {
        if (!action)
            break;
        kept.push_back(action);
    }
    return kiln::Sequence::create(kept);
}

kiln::Sequence* QELSequence::applyWithTwoActions(kiln::FiniteTimeAction* a,
                                                 kiln::FiniteTimeAction* b) {
    return kiln::Sequence::create({a, b});
}

kiln::Sequence* QELSequence::applyWithArray(kiln::Array* actions) {
    std::vector<kiln::FiniteTimeAction*> kept;
    if (actions) {
        for (kiln::Ref* object : *actions) {
            if (auto* action = dynamic_cast<kiln::FiniteTimeAction*>(object))
                kept.push_back(action);
        }
    }
    return kiln::Sequence::create(kept);
}

kiln::Sequence* QELSequence::applyWithVariableList(
    kiln::FiniteTimeAction* first, std::initializer_list<kiln::FiniteTimeAction*> rest) {
    std::vector<kiln::FiniteTimeAction*> kept;
    if (first) {
        kept.push_back(first);
        for (kiln::FiniteTimeAction* action : rest) {
            if (!action)
                break;
            kept.push_back(action);
        }
    }
    return kiln::Sequence::create(kept);
}
