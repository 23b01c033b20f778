#pragma once

#include "actions/TileEffects.h"

// Builds the shuffle tiles effect. Each operation returns a new autoreleased engine action.
class QELShuffleTiles final {
public:
    QELShuffleTiles() = delete;

    // Slides every tile to the place of another, in an order drawn from `seed`.
    static kiln::ShuffleTiles* applyShuffleTiles(float duration, int gridX, int gridY,
                                                 unsigned seed);
};
