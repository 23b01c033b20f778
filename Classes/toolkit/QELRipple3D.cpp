/*
 * Packs the loose grid and centre numbers into engine types and forwards them to the ripple
 * factory.
 */
#include "QELRipple3D.h"

kiln::Ripple3D* QELRipple3D::applyRipple3D(float duration, int gridX, int gridY, float centreX,
                                           float centreY, float radius, int waves,
                                           float amplitude) {
    // GridSize takes x before y: gridX 16 and gridY 12 give {16, 12}.
    return kiln::Ripple3D::create(duration, kiln::GridSize{gridX, gridY},
                                  kiln::Vec2(centreX, centreY), radius, waves, amplitude);
}
