#pragma once

#include "actions/TileEffects.h"

// Builds the shattered tiles effect. Each operation returns a new autoreleased engine action.
class QELShatteredTiles3D final {
public:
    QELShatteredTiles3D() = delete;

    // Displaces the tile corners once by up to `range` points.
    static kiln::ShatteredTiles3D* applyShatteredTiles3D(float duration, int gridX, int gridY,
                                                         int range, bool shatterZ);
};
