#pragma once

#include "base/RefPtr.h"
#include "base/Types.h"
#include "storage/Texture2D.h"

namespace kiln {

// Texture coordinates of a frame's displayed corners (u right, v down, 0..1 over the texture).
struct FrameUVs {
    Vec2 bottomLeft, bottomRight, topLeft, topRight;
};

// A region of a texture shown by a sprite: `rect` in texture pixels (origin top-left, y
// down) with the upright (displayed) width and height, `rotated` when the region is stored
// turned 90 degrees clockwise (it then covers rect.size.height x rect.size.width pixels of the
// texture), `offset` of the trimmed region's centre from the original's (y up, points),
// `originalSize` the untrimmed size (the sprite's content size).
class SpriteFrame : public Ref {
public:
    // Autoreleased; null (one log line) without a texture.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);

    Texture2D* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    const Vec2& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }

    // The pixels the frame covers in the texture (width and height swapped when rotated).
    Rect textureRegion() const;
    // Corner coordinates of `rect` in a texture of `textureSize` pixels, rotated or not.
    static FrameUVs uvsFor(const Rect& rect, bool rotated, const Size& textureSize);
    FrameUVs uvs() const;
    // Bottom-left corner of the trimmed quad inside the untrimmed content, in points (y up):
    // (ox + (W - w) / 2, oy + (H - h) / 2).
    Vec2 quadOrigin() const;

private:
    SpriteFrame() = default;

    RefPtr<Texture2D> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
};

}  // namespace kiln
