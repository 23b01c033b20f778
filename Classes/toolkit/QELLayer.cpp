/*
 * Builds plain and colour layers from one class, told apart by m_filled, which draw() reads.
 * Creators finish the layer first and then hand it to attach(), which tolerates a failed layer or
 * a null parent.
 */
#include "QELLayer.h"

#include <cstdint>

#include "QELCreate.h"
#include "director/Director.h"

namespace {

QELLayer* attach(QELLayer* layer, kiln::Node* parent) {
    if (layer && parent)
        parent->addChild(layer);
    return layer;
}

}  // namespace

QELLayer* QELLayer::layerAdd(kiln::Node* parent) {
    return attach(qel::create<QELLayer>(), parent);
}

QELLayer* QELLayer::layerAdd(kiln::Node* parent, int r, int g, int b, int a) {
    const kiln::Size window = kiln::Director::getInstance()->getWinSize();
    return layerAdd(parent, r, g, b, a, window.width, window.height);
}

QELLayer* QELLayer::layerAdd(kiln::Node* parent, int r, int g, int b, int a, float width,
                             float height) {
    // Each cast keeps the low 8 bits, so an opacity of 256 becomes 0, fully transparent.
    const kiln::Color4B color{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                              static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a)};
    // The colour step runs only if init() succeeds.
    QELLayer* layer = qel::create<QELLayer>(
        [&](QELLayer& made) { return made.init() && made.initWithColor(color, width, height); });
    // Marks the layer as filled before it joins the parent; without the flag draw() would skip the
    // colour quad.
    if (layer)
        layer->m_filled = true;
    return attach(layer, parent);
}

void QELLayer::draw(kiln::Renderer& renderer, const kiln::AffineTransform& nodeToWorld) {
    // A plain layer is a container only; the colour quad belongs to colour layers.
    if (m_filled)
        kiln::LayerColor::draw(renderer, nodeToWorld);
}
