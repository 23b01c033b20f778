/*
 * Packs the column and row counts, in that order, into the GridSize the engine's factory takes.
 */
#include "QELFadeOutDownTiles.h"

kiln::FadeOutDownTiles* QELFadeOutDownTiles::applyFadeOutDownTiles(float duration, int gridX,
                                                                   int gridY) {
    return kiln::FadeOutDownTiles::create(duration, kiln::GridSize{gridX, gridY});
}
