/*
 * Builds the GridSize from both counts and passes waves and amplitude through unchanged.
 */
#include "QELLiquid.h"

kiln::Liquid* QELLiquid::applyLiquid(float duration, int gridX, int gridY, int waves,
                                     float amplitude) {
    return kiln::Liquid::create(duration, kiln::GridSize{gridX, gridY}, waves, amplitude);
}
