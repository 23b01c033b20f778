/*
 * Packs the grid counts into a GridSize and passes the caller's seed through unchanged.
 */
#include "QELShuffleTiles.h"

kiln::ShuffleTiles* QELShuffleTiles::applyShuffleTiles(float duration, int gridX, int gridY,
                                                       unsigned seed) {
    return kiln::ShuffleTiles::create(duration, kiln::GridSize{gridX, gridY}, seed);
}
