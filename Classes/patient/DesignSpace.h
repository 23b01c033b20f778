#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/Types.h"

namespace kiln {
class Animate;
class Node;
class Ref;
}  // namespace kiln
class QELButtonImage;
class QELImage;

// The 768 x 1024 design space of the treatment scenes: a design point (x, y) stands at window
// point (x·sx, y·sy), and s is the mean of the two factors. Its makers never return null: a file
// that cannot be loaded (the texture cache logs it) gives an empty stand-in, so the scene plays
// on without it.
class DesignSpace {
public:
    // The factors of the director's window.
    static DesignSpace ofWindow();

    float sx = 1.0f;
    float sy = 1.0f;
    float s = 1.0f;

    kiln::Vec2 point(float x, float y) const { return kiln::Vec2(x * sx, y * sy); }
    kiln::Vec2 point(kiln::Vec2 p) const { return point(p.x, p.y); }
    // A sprite of `file` at design point (x, y), scaled (sx, sy), added to `parent` (when not
    // null) at z `zOrder`.
    QELImage* image(kiln::Node* parent, const std::string& file, float x, float y,
                    int zOrder = 0) const;

    // An image button calling `action`.
    static QELButtonImage* button(const std::string& file, std::function<void(kiln::Ref*)> action);
    // A frame animation of `names` (image files), `delay` seconds per frame.
    static kiln::Animate* frameAnimation(float delay, const std::vector<std::string>& names);
    // The tap feedback: the jelly wobble (0.1 s steps, no delay).
    static void jelly(kiln::Node* node);
};
