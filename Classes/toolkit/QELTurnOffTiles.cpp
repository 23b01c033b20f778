/*
 * Packs the grid counts into a GridSize for the engine's factory.
 */
#include "QELTurnOffTiles.h"

kiln::TurnOffTiles* QELTurnOffTiles::applyTurnOffTiles(float duration, int gridX, int gridY) {
    return kiln::TurnOffTiles::create(duration, kiln::GridSize{gridX, gridY});
}
