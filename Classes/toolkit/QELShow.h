#pragma once

#include "actions/Visibility.h"

// Builds instant shows. Each operation returns a new autoreleased engine action.
class QELShow final {
public:
    QELShow() = delete;

    // Makes the target visible at once.
    static kiln::Show* create();
};
