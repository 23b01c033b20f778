/*
 * Packs the grid counts into a GridSize and the centre into a Vec2, then calls the engine's
 * factory.
 */
#include "QELTwirl.h"

kiln::Twirl* QELTwirl::applyTwirl(float duration, int gridX, int gridY, float centreX,
                                  float centreY, int twirls, float amplitude) {
    return kiln::Twirl::create(duration, kiln::GridSize{gridX, gridY}, kiln::Vec2(centreX, centreY),
                               twirls, amplitude);
}
