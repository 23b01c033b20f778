#pragma once

#include "actions/DelayTime.h"

// Builds empty timed actions. Each operation returns a new autoreleased engine action.
class QELActionInterval final {
public:
    QELActionInterval() = delete;

    // A timed action that changes nothing for `duration` seconds.
    static kiln::ActionInterval* applyActionInterval(float duration);
};
