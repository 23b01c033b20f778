#pragma once

#include "actions/TileEffects.h"

// Builds the TurnOffTiles tile effect. Each operation returns a new autoreleased engine action.
class QELTurnOffTiles final {
public:
    QELTurnOffTiles() = delete;

    // Turns the tiles off one by one in a random order.
    static kiln::TurnOffTiles* applyTurnOffTiles(float duration, int gridX, int gridY);
};
