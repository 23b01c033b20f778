#pragma once

#include "actions/Repeat.h"

// Builds counted repeats. Each operation returns a new autoreleased engine action.
class QELRepeat final {
public:
    QELRepeat() = delete;

    // Runs `action` `times` times; null (assertion) for a null action.
    static kiln::Repeat* applyRepeat(kiln::FiniteTimeAction* action, unsigned times);
};
