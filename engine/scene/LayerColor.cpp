/*
 * Draws a node as one untextured quad of a single colour. The creation colour is split into node
 * colour and opacity, and draw joins their displayed values again for the four vertices.
 */
#include "scene/LayerColor.h"

#include "base/SceneHost.h"
#include "render/Renderer.h"

namespace kiln {

LayerColor* LayerColor::create(const Color4B& color) {
    const Size window = SceneHost::currentWinSize();
    return create(color, window.width, window.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = new LayerColor();
    // The order matters: Layer's init sets the content size to the window's, which would overwrite
    // the width and height set by initWithColor.
    if (!layer->init() || !layer->initWithColor(color, width, height)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // Same order as the vertex pointers below (bl, br, tl, tr), since the loop pairs them by
    // index. Transforming all four keeps rotation and skew.
    const Vec2 corners[4] = {nodeToWorld.apply(Vec2(0.0f, 0.0f)),
                             nodeToWorld.apply(Vec2(m_contentSize.width, 0.0f)),
                             nodeToWorld.apply(Vec2(0.0f, m_contentSize.height)),
                             nodeToWorld.apply(Vec2(m_contentSize.width, m_contentSize.height))};
    const Color4B color{m_displayedColor.r, m_displayedColor.g, m_displayedColor.b,
                        m_displayedOpacity};
    Quad quad;
    QuadVertex* vertices[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    for (int i = 0; i < 4; ++i) {
        vertices[i]->x = corners[i].x;
        vertices[i]->y = corners[i].y;
        vertices[i]->color = color;
    }
    renderer.drawQuads(nullptr, m_blend, &quad, 1);
}

}  // namespace kiln
