/*
 * Wraps the separate grid counts as a GridSize for the engine's factory.
 */
#include "QELFadeOutUpTiles.h"

kiln::FadeOutUpTiles* QELFadeOutUpTiles::applyFadeOutUpTiles(float duration, int gridX, int gridY) {
    return kiln::FadeOutUpTiles::create(duration, kiln::GridSize{gridX, gridY});
}
