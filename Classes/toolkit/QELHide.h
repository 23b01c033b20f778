#pragma once

#include "actions/Visibility.h"

// Builds instant hides. Each operation returns a new autoreleased engine action.
class QELHide final {
public:
    QELHide() = delete;

    // Makes the target invisible at once.
    static kiln::Hide* create();
};
