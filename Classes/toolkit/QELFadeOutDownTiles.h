#pragma once

#include "actions/TileEffects.h"

// Builds the FadeOutDownTiles tile effect. Each operation returns a new autoreleased engine action.
class QELFadeOutDownTiles final {
public:
    QELFadeOutDownTiles() = delete;

    // Rows flatten from the top row downward.
    static kiln::FadeOutDownTiles* applyFadeOutDownTiles(float duration, int gridX, int gridY);
};
