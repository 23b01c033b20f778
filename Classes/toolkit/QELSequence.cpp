/*
 * Builds engine sequences from several forms of input; null-ended lists and arrays first pass
 * through the QELActionList.h helpers, which produce what the engine factory takes.
 */
#include "QELSequence.h"

#include "QELActionList.h"

kiln::Sequence* QELSequence::upToNull(std::initializer_list<kiln::FiniteTimeAction*> actions) {
    return kiln::Sequence::create(QELActionsUpToNull(actions));
}

kiln::Sequence* QELSequence::applyWithTwoActions(kiln::FiniteTimeAction* a,
                                                 kiln::FiniteTimeAction* b) {
    // Bypasses QELActionsUpToNull, so a null `a` is not taken here as the end of the list.
    return kiln::Sequence::create({a, b});
}

kiln::Sequence* QELSequence::applyWithArray(kiln::Array* actions) {
    return kiln::Sequence::create(QELActionsOfArray(actions));
}

kiln::Sequence* QELSequence::applyWithVariableList(
    kiln::FiniteTimeAction* first, std::initializer_list<kiln::FiniteTimeAction*> rest) {
    return kiln::Sequence::create(QELActionsUpToNull(first, rest));
}
