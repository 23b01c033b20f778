#pragma once

#include "actions/TileEffects.h"

// Builds the FadeOutUpTiles tile effect. Each operation returns a new autoreleased engine action.
class QELFadeOutUpTiles final {
public:
    QELFadeOutUpTiles() = delete;

    // Rows flatten from the bottom row upward.
    static kiln::FadeOutUpTiles* applyFadeOutUpTiles(float duration, int gridX, int gridY);
};
