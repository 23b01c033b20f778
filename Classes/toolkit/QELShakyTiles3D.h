#pragma once

#include "actions/TileEffects.h"

// Builds the shaky tiles effect. Each operation returns a new autoreleased engine action.
class QELShakyTiles3D final {
public:
    QELShakyTiles3D() = delete;

    // Shakes the tile corners by up to `range` points (in z too with `shakeZ`).
    static kiln::ShakyTiles3D* applyShakyTiles3D(float duration, int gridX, int gridY, int range,
                                                 bool shakeZ);
};
