#pragma once

#include "actions/Repeat.h"

// Builds endless repeats. Each operation returns a new autoreleased engine action.
class QELRepeatForever final {
public:
    QELRepeatForever() = delete;

    // Runs `action` again and again until stopped; null (assertion) for a null action.
    static kiln::RepeatForever* applyRepeatForever(kiln::ActionInterval* action);
};
