#pragma once

#include "actions/TileEffects.h"

// Builds the FadeOutBLTiles tile effect. Each operation returns a new autoreleased engine action.
class QELFadeOutBLTiles final {
public:
    QELFadeOutBLTiles() = delete;

    // Tiles vanish from the top-right corner toward the bottom-left one.
    static kiln::FadeOutBLTiles* applyFadeOutBLTiles(float duration, int gridX, int gridY);
};
