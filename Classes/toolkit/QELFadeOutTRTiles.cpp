/*
 * Combines gridX and gridY into one GridSize and forwards the duration unchanged.
 */
#include "QELFadeOutTRTiles.h"

kiln::FadeOutTRTiles* QELFadeOutTRTiles::applyFadeOutTRTiles(float duration, int gridX, int gridY) {
    return kiln::FadeOutTRTiles::create(duration, kiln::GridSize{gridX, gridY});
}
