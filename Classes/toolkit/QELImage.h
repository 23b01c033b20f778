#pragma once

#include <string>

#include "QELNodeOps.h"
#include "scene/Sprite.h"

namespace kiln {
class SpriteFrame;
}

// A sprite with the toolkit's vocabulary. Every QELImage is made by one of the creators below
// (a sprite made by the engine is not a QELImage and must not be cast to one). Creators return
// autoreleased sprites; a parent they are added to retains them.
class QELImage : public QELNodeOps<kiln::Sprite> {
public:
    // Sprite of `file` at (x, y), added to `parent` at z-order 0; null (nothing added) when the
    // image cannot be loaded (the texture cache logs the file).
    static QELImage* imageAdd(kiln::Node* parent, const std::string& file, float x, float y);
    // Sprite of `file` added to `parent`, at position (0, 0); null when it cannot be loaded.
    static QELImage* imageAdd(kiln::Node* parent, const std::string& file);
    // Sprite of `file`, added nowhere; null when it cannot be loaded.
    static QELImage* imageAdd(const std::string& file);
    // Sprite showing `frame`; null when `frame` is null or has no texture.
    static QELImage* imageAddWithSpriteFrame(kiln::SpriteFrame* frame);
    // Sprite of the frame named `name` in the sprite-frame cache; an unknown name logs the
    // assertion "Invalid spriteFrameName: <name>" and returns null.
    static QELImage* imageAddWithSpriteFrameName(const std::string& name);

    // Makes the image of `file` (through the texture cache) the sprite's texture, keeping the
    // texture rectangle; a file that cannot be loaded leaves the sprite as it was.
    void imageChange(const std::string& file);

    // Mirrors the image inside the content size.
    void applyFlipX(bool flip) { setFlipX(flip); }
    void applyFlipY(bool flip) { setFlipY(flip); }
    // Tint from three integers 0-255 (low 8 bits of each are used).
    void applyColor(int r, int g, int b);

protected:
    friend struct QELCreateAccess;
    QELImage() = default;
    ~QELImage() override = default;
};
