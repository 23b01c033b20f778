/*
 * Describes where a sprite lies in a texture and computes its texture coordinates and its position
 * within the untrimmed size. m_rect keeps the upright width and height even for a rotated frame,
 * so textureRegion and uvsFor swap the two to reach the stored area.
 */
#include "storage/SpriteFrame.h"

#include "base/Log.h"

namespace kiln {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    // Without trimming data the frame counts as its own original, so quadOrigin gives (0, 0).
    return create(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    if (!texture) {
        logError("Cannot create a sprite frame without a texture");
        return nullptr;
    }
    auto* frame = new SpriteFrame();
    frame->m_texture = texture;
    frame->m_rect = rect;
    frame->m_rotated = rotated;
    frame->m_offset = offset;
    frame->m_originalSize = originalSize;
    frame->autorelease();
    return frame;
}

Rect SpriteFrame::textureRegion() const {
    if (!m_rotated)
        return m_rect;
    return {m_rect.origin, Size(m_rect.size.height, m_rect.size.width)};
}

FrameUVs SpriteFrame::uvsFor(const Rect& rect, bool rotated, const Size& textureSize) {
    // Guards the divisions below against a texture without area.
    if (textureSize.width <= 0.0f || textureSize.height <= 0.0f)
        return {};
    const float w = rect.size.width;
    const float h = rect.size.height;
    const float left = rect.origin.x / textureSize.width;
    const float top = rect.origin.y / textureSize.height;
    if (!rotated) {
        const float right = (rect.origin.x + w) / textureSize.width;
        const float bottom = (rect.origin.y + h) / textureSize.height;
        return {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
    }
    // Stored turned clockwise: the region is h wide and w high, and the upright bottom-left
    // corner sits at the stored top-left.
    const float right = (rect.origin.x + h) / textureSize.width;
    const float bottom = (rect.origin.y + w) / textureSize.height;
    // Corners keep the unrotated order: bottom-left, bottom-right, top-left, top-right. A 30 by 40
    // rect at (10, 20) in a 100 by 100 texture spans 0.1 to 0.5 across and 0.2 to 0.5 down.
    return {{left, top}, {left, bottom}, {right, top}, {right, bottom}};
}

FrameUVs SpriteFrame::uvs() const {
    return uvsFor(m_rect, m_rotated, m_texture ? m_texture->getContentSize() : Size());
}

Vec2 SpriteFrame::quadOrigin() const {
    // Centres the rect in the original size, then shifts it: width 60 in 100 with offset 5 gives 5
    // + 20 = 25.
    return {m_offset.x + (m_originalSize.width - m_rect.size.width) * 0.5f,
            m_offset.y + (m_originalSize.height - m_rect.size.height) * 0.5f};
}

}  // namespace kiln
