#pragma once

#include <string>

#include "base/RefPtr.h"
#include "render/Renderer.h"
#include "scene/Node.h"

namespace kiln {

class SpriteFrame;
class Texture2D;

// A textured quad: a rectangle of a texture (in texture pixels, origin top-left, y down),
// possibly trimmed and offset inside a larger untrimmed size, which is the content size.
// Drawn in the displayed colour and opacity with a blend function (straight alpha by default).
class Sprite : public Node {
public:
    // An empty sprite with no texture; it draws nothing until given one.
    static Sprite* create();
    // Loads through the texture cache. Null when the image is missing or corrupt (the cache
    // logs the file).
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    // The whole texture, or `rect` of it. Null when `texture` is null.
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    // Null when `frame` is null.
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // Looks the frame up in the sprite-frame cache; null when the name is unknown.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    // Replaces the texture and keeps the texture rectangle (a sprite that had no rectangle
    // takes the whole texture).
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture.get(); }

    // Shows `rect` of the texture untrimmed: the content size becomes the rectangle's size.
    void setTextureRect(const Rect& rect);
    // Shows `rect` (stored turned 90 degrees clockwise when `rotated`) inside an untrimmed
    // size, which becomes the content size.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }

    // Shows a frame: its texture, region, trimming offset and original size.
    void setSpriteFrame(SpriteFrame* frame);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    bool isFrameDisplayed(const SpriteFrame* frame) const;
    // A new autoreleased frame describing what the sprite shows now (null without texture).
    SpriteFrame* getSpriteFrame() const;

    // Mirror the image inside the content size; a flip also mirrors the trimming offset.
    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }

    // The quad as drawn under `nodeToWorld`: corners, uv and colour.
    Quad makeQuad(const AffineTransform& nodeToWorld) const;
    // Where the quad's bottom-left corner sits in node space (trimming offset applied).
    const Vec2& getOffsetPosition() const { return m_offsetPosition; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    const char* typeName() const override { return "Sprite"; }

protected:
    Sprite();
    ~Sprite() override;
    bool init() override;
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Recomputes the quad's bottom-left from the untrimmed offset and the flips.
    void updateOffsetPosition();

    RefPtr<Texture2D> m_texture;
    Rect m_rect;
    bool m_rectRotated = false;
    // Centre of the trimmed region minus centre of the untrimmed one, y up, before flips.
    Vec2 m_unflippedOffset;
    Vec2 m_offsetPosition;
    bool m_flipX = false;
    bool m_flipY = false;
    BlendFunc m_blend = BlendFunc::alphaNonPremultiplied();
};

}  // namespace kiln
