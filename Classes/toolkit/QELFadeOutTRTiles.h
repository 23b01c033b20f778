#pragma once

#include "actions/TileEffects.h"

// Builds the FadeOutTRTiles tile effect. Each operation returns a new autoreleased engine action.
class QELFadeOutTRTiles final {
public:
    QELFadeOutTRTiles() = delete;

    // Tiles vanish from the bottom-left corner toward the top-right one.
    static kiln::FadeOutTRTiles* applyFadeOutTRTiles(float duration, int gridX, int gridY);
};
