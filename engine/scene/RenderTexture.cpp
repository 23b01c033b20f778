/*
 * Redirects the current renderer into an owned texture and shows the result through a child
 * sprite. begin or beginWithClear sets m_drawing and switches the target, visitNode draws while
 * the flag is set, and end clears it and switches back. Reading pixels and saving go through
 * readTarget and do not look at the flag.
 */
#include "scene/RenderTexture.h"

#include "base/Log.h"
#include "render/RenderTargetPool.h"
#include "render/Renderer.h"
#include "scene/Sprite.h"
#include "storage/FileUtils.h"
#include "storage/Texture2D.h"

namespace kiln {

RenderTexture* RenderTexture::create(int width, int height) {
    auto* texture = new RenderTexture();
    if (!texture->initWithSize(width, height)) {
        // The destructor can run on a half-initialised object here; it reads m_drawing first,
        // which is still false.
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

RenderTexture::~RenderTexture() {
    // This body runs before m_texture is released, so the target still exists when endTarget
    // leaves it.
    if (m_drawing) {
        KILN_ASSERT(false, "RenderTexture destroyed between begin and end");
        renderer().endTarget();
    }
}

bool RenderTexture::initWithSize(int width, int height) {
    if (!Node::init())
        return false;
    m_texture = createRenderTargetTexture(width, height, "kiln.render-texture");
    if (!m_texture)
        return false;
    m_sprite = Sprite::createWithTexture(m_texture.get());
    if (!m_sprite)
        return false;
    m_sprite->setFlipY(true);
    const Size size(static_cast<float>(width), static_cast<float>(height));
    setContentSize(size);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    // For a 200 x 100 texture the sprite's centre goes to (100, 50), the middle of the content, so
    // the sprite covers the node's area.
    m_sprite->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
    addChild(m_sprite);
    return true;
}

Renderer& RenderTexture::renderer() const {
    return Renderer::current();
}

int RenderTexture::pixelsWide() const {
    return m_texture->pixelsWide();
}

int RenderTexture::pixelsHigh() const {
    return m_texture->pixelsHigh();
}

void RenderTexture::begin() {
    if (m_drawing) {
        KILN_ASSERT(false, "RenderTexture::begin called twice without end");
        return;
    }
    m_drawing = true;
    // A null clear colour keeps the pixels drawn earlier.
    renderer().beginTarget(*m_texture, nullptr);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    if (m_drawing) {
        KILN_ASSERT(false, "RenderTexture::begin called twice without end");
        return;
    }
    m_drawing = true;
    const Color4F color{r, g, b, a};
    renderer().beginTarget(*m_texture, &color);
}

void RenderTexture::visitNode(Node* node) {
    if (!node)
        return;
    if (!m_drawing) {
        KILN_ASSERT(false, "RenderTexture::visitNode outside begin/end");
        return;
    }
    node->visit(renderer(), AffineTransform::identity());
}

void RenderTexture::end() {
    // Returning here keeps an unmatched end from calling endTarget with no beginTarget of this
    // object before it.
    if (!m_drawing) {
        KILN_ASSERT(false, "RenderTexture::end without begin");
        return;
    }
    m_drawing = false;
    renderer().endTarget();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

Image RenderTexture::newImage() const {
    return renderer().readTarget(*m_texture);
}

bool RenderTexture::saveToFile(const std::string& fileName) const {
    // The two strings are joined as they are, with no separator added.
    const std::string path = FileUtils::getInstance()->getWritablePath() + fileName;
    return newImage().savePng(path);
}

}  // namespace kiln
