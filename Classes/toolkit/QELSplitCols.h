#pragma once

#include "actions/TileEffects.h"

// Builds the split columns effect. Each operation returns a new autoreleased engine action.
class QELSplitCols final {
public:
    QELSplitCols() = delete;

    // Splits the target into `cols` columns sliding out up and down.
    static kiln::SplitCols* applySplitCols(float duration, int cols);
};
