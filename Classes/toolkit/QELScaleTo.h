#pragma once

#include "actions/Scale.h"

// Builds scalings to an absolute scale. Each operation returns a new autoreleased engine action.
class QELScaleTo final {
public:
    QELScaleTo() = delete;

    // Scales to `scale` on both axes.
    static kiln::ScaleTo* applyScale(float duration, float scale);
    // Per axis.
    static kiln::ScaleTo* applyScale(float duration, float scaleX, float scaleY);
};
