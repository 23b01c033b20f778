#pragma once

#include "actions/TileEffects.h"

// Builds the split rows effect. Each operation returns a new autoreleased engine action.
class QELSplitRows final {
public:
    QELSplitRows() = delete;

    // Splits the target into `rows` rows sliding out sideways.
    static kiln::SplitRows* applySplitRows(float duration, int rows);
};
