/*
 * Packs the two grid counts into a GridSize for the engine's factory.
 */
#include "QELFadeOutBLTiles.h"

kiln::FadeOutBLTiles* QELFadeOutBLTiles::applyFadeOutBLTiles(float duration, int gridX, int gridY) {
    return kiln::FadeOutBLTiles::create(duration, kiln::GridSize{gridX, gridY});
}
