#pragma once

#include "actions/GridEffects.h"

// Builds the twirl grid effect. Each operation returns a new autoreleased engine action.
class QELTwirl final {
public:
    QELTwirl() = delete;

    // Twists the plane around (centreX, centreY) in node space.
    static kiln::Twirl* applyTwirl(float duration, int gridX, int gridY, float centreX,
                                   float centreY, int twirls, float amplitude);
};
