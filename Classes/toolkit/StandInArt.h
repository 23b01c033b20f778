#pragma once

#include <functional>
#include <string>

namespace kiln {
class Ref;
}
class QELButtonImage;
class QELImage;

// Images and buttons that stand in for art that cannot be loaded: empty nodes in their place,
// so that a broken asset costs a picture, never the scene (the texture cache has logged it).
class StandInArt {
public:
    // The image of `file`, or an empty image when it cannot be loaded. Autoreleased, never
    // null.
    static QELImage* image(const std::string& file);
    // An image button of `file` (normal and selected) calling `action`, or an empty button
    // calling it when the file cannot be loaded. Autoreleased, never null.
    static QELButtonImage* button(const std::string& file, std::function<void(kiln::Ref*)> action);
};
