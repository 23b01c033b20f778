#pragma once

#include "actions/Action.h"

// Builds the empty base action.
class QELAction final {
public:
    QELAction() = delete;

    // A new autoreleased action that does nothing and is done in its first step (it may stand
    // anywhere in a sequence or spawn).
    static kiln::FiniteTimeAction* create();
};
