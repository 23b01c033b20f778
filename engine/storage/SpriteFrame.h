#pragma once

#include "base/RefPtr.h"
#include "base/Types.h"
#include "storage/Texture2D.h"

namespace kiln {

// A region of a texture shown by a sprite: `rect` in texture pixels (origin top-left, y
// down), `rotated` when stored turned 90 degrees clockwise, `offset` of the trimmed region's
// centre from the original's (y up), `originalSize` the untrimmed size.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);

    Texture2D* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    const Vec2& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }

private:
    SpriteFrame() = default;

    RefPtr<Texture2D> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
};

}  // namespace kiln
