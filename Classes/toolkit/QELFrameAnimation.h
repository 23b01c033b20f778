#pragma once

#include "actions/Animate.h"

class QELArray;

// Builds frame animations from image files.
class QELFrameAnimation final {
public:
    QELFrameAnimation() = delete;

    // A new autoreleased animate action showing the images named by the QELString objects of
    // `names`, in array order, each for `delay` seconds (duration = count x delay); the
    // sprite keeps the last image at the end. Files that cannot be loaded and objects that are
    // not QELString are skipped with a log line; a null array gives an animation of no frames.
    static kiln::Animate* applyFrame(float delay, QELArray* names);
};
