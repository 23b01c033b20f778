/*
 * Builds sprites and turns their texture rectangle, trimming offset, flips, colour and opacity
 * into one quad for the renderer. Factories allocate a sprite, run an initialiser and hand back an
 * autoreleased object, or null on failure. The initialisers and setters meet in the three-argument
 * setTextureRect, which stores the region and content size and then derives the quad's corner.
 * That derivation reads the unflipped offset, so the offset has to be stored first. Drawing only
 * reads this state: it places the corners, then picks texture coordinates to suit rotation and
 * flips.
 */
#include "scene/Sprite.h"

#include <utility>

#include "base/Log.h"
#include "storage/SpriteFrame.h"
#include "storage/SpriteFrameCache.h"
#include "storage/Texture2D.h"
#include "storage/TextureCache.h"

namespace kiln {

namespace {

// Initialises a new sprite and autoreleases it, or frees it again when initialisation fails.
template <class Init>
Sprite* finish(Sprite* sprite, Init&& init) {
    // On success the creation reference passes to the autorelease pool, so a caller that wants to
    // keep the sprite must retain it or give it to an owner.
    if (!std::forward<Init>(init)(sprite)) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Rect wholeTexture(const Texture2D* texture) {
    const Size size = texture->getContentSize();
    return {0.0f, 0.0f, size.width, size.height};
}

}  // namespace

Sprite* Sprite::create() {
    return finish(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture ? createWithTexture(texture) : nullptr;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture)
        return nullptr;
    return createWithTexture(texture, wholeTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    if (!texture)
        return nullptr;
    return finish(new Sprite(),
                  [&](Sprite* s) { return s->initWithTexture(texture, rect, false); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    return finish(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    // An unknown name needs no check here, because createWithSpriteFrame turns a null frame into a
    // null sprite.
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(name));
}

Sprite::Sprite() = default;

Sprite::~Sprite() = default;

bool Sprite::init() {
    // The empty rectangle left here is what lets a later setTexture adopt the whole texture.
    return initWithTexture(nullptr, Rect(), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    m_texture = texture;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_unflippedOffset = Vec2();
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture())
        return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated()))
        return false;
    // Repeats the region set by initWithTexture, but adds the trimming offset and original size,
    // which that call had set to zero and to the rectangle's own size.
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    m_texture = texture;
    // A rectangle with either side at zero or below counts as unset. Adopting the whole texture
    // also clears rotation and the trimming offset.
    if (texture && (m_rect.size.width <= 0.0f || m_rect.size.height <= 0.0f)) {
        setTextureRect(wholeTexture(texture));
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    m_unflippedOffset = Vec2();
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rectRotated = rotated;
    setContentSize(untrimmedSize);
    // Must follow the assignments above, since it reads both the rectangle and the content size.
    updateOffsetPosition();
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    KILN_ASSERT(frame != nullptr, "Sprite::setSpriteFrame with a null frame");
    if (!frame)
        return;
    m_unflippedOffset = frame->getOffset();
    // Assigned directly because setTexture, on a sprite with an empty rectangle, would clear the
    // offset just stored.
    if (frame->getTexture() != m_texture.get())
        m_texture = frame->getTexture();
    Size original = frame->getOriginalSize();
    if (original.width <= 0.0f || original.height <= 0.0f)
        original = frame->getRect().size;
    setTextureRect(frame->getRect(), frame->isRotated(), original);
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Rotation, offset and original size are not compared, so frames differing only in those count
    // as the same.
    return frame && frame->getTexture() == m_texture.get() && frame->getRect() == m_rect;
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (!m_texture)
        return nullptr;
    // Passes the offset before flips, so showing this frame on a flipped sprite mirrors it once,
    // not twice.
    return SpriteFrame::create(m_texture.get(), m_rect, m_rectRotated, m_unflippedOffset,
                               m_contentSize);
}

void Sprite::setFlipX(bool flip) {
    if (m_flipX == flip)
        return;
    m_flipX = flip;
    updateOffsetPosition();
}

void Sprite::setFlipY(bool flip) {
    if (m_flipY == flip)
        return;
    m_flipY = flip;
    updateOffsetPosition();
}

void Sprite::updateOffsetPosition() {
    const float ox = m_flipX ? -m_unflippedOffset.x : m_unflippedOffset.x;
    const float oy = m_flipY ? -m_unflippedOffset.y : m_unflippedOffset.y;
    // Converts a centre-to-centre offset into a bottom-left corner. With content 100x80, region
    // 60x40 and offset (10, -5), the corner is (10 + 20, -5 + 20) = (30, 15); flipping x gives -10
    // + 20 = 10, which equals the former right margin.
    m_offsetPosition = {ox + (m_contentSize.width - m_rect.size.width) * 0.5f,
                        oy + (m_contentSize.height - m_rect.size.height) * 0.5f};
}

Quad Sprite::makeQuad(const AffineTransform& nodeToWorld) const {
    Quad quad;
    const float x0 = m_offsetPosition.x, y0 = m_offsetPosition.y;
    // The rectangle's size is used unswapped even for a rotated region; rotation affects only the
    // texture coordinates.
    const float x1 = x0 + m_rect.size.width, y1 = y0 + m_rect.size.height;
    const Vec2 bl = nodeToWorld.apply(Vec2(x0, y0)), br = nodeToWorld.apply(Vec2(x1, y0));
    const Vec2 tl = nodeToWorld.apply(Vec2(x0, y1)), tr = nodeToWorld.apply(Vec2(x1, y1));
    quad.bl.x = bl.x, quad.bl.y = bl.y;
    quad.br.x = br.x, quad.br.y = br.y;
    quad.tl.x = tl.x, quad.tl.y = tl.y;
    quad.tr.x = tr.x, quad.tr.y = tr.y;

    const Color4B color{m_displayedColor.r, m_displayedColor.g, m_displayedColor.b,
                        m_displayedOpacity};
    quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = color;

    if (m_texture) {
        FrameUVs uv = SpriteFrame::uvsFor(m_rect, m_rectRotated, m_texture->getContentSize());
        // Flips exchange texture coordinates and leave the corners in place; with both set, the
        // image appears turned by 180 degrees.
        if (m_flipX) {
            std::swap(uv.bottomLeft, uv.bottomRight);
            std::swap(uv.topLeft, uv.topRight);
        }
        if (m_flipY) {
            std::swap(uv.bottomLeft, uv.topLeft);
            std::swap(uv.bottomRight, uv.topRight);
        }
        quad.bl.u = uv.bottomLeft.x, quad.bl.v = uv.bottomLeft.y;
        quad.br.u = uv.bottomRight.x, quad.br.v = uv.bottomRight.y;
        quad.tl.u = uv.topLeft.x, quad.tl.v = uv.topLeft.y;
        quad.tr.u = uv.topRight.x, quad.tr.v = uv.topRight.y;
    }
    return quad;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_texture)
        return;
    const Quad quad = makeQuad(nodeToWorld);
    renderer.drawQuads(m_texture.get(), m_blend, &quad, 1);
}

}  // namespace kiln
