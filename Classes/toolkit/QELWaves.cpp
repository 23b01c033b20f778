/*
 * Packs the grid counts into a GridSize; horizontal comes before vertical in the forwarded flags.
 */
#include "QELWaves.h"

kiln::Waves* QELWaves::applyWaves(float duration, int gridX, int gridY, int waves, float amplitude,
                                  bool horizontal, bool vertical) {
    return kiln::Waves::create(duration, kiln::GridSize{gridX, gridY}, waves, amplitude, horizontal,
                               vertical);
}
