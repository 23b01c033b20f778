#pragma once

#include "actions/DelayTime.h"

// Builds waits. Each operation returns a new autoreleased engine action.
class QELDelayTime final {
public:
    QELDelayTime() = delete;

    // Waits `seconds` doing nothing.
    static kiln::DelayTime* applyDelayTime(float seconds);
};
