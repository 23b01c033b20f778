#pragma once

#include "base/Types.h"
#include "scene/Layer.h"

namespace kiln {

// A layer filled with one colour: one untextured quad over its content size, in its
// displayed colour and opacity.
class LayerColor : public Layer {
public:
    // The colour's alpha becomes the layer's opacity. Without a size the layer covers the
    // window.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    void setBlendFunc(const BlendFunc& blend) { m_blend = blend; }
    const BlendFunc& getBlendFunc() const { return m_blend; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    const char* typeName() const override { return "ColorLayer"; }

protected:
    LayerColor() = default;
    bool initWithColor(const Color4B& color, float width, float height);

    BlendFunc m_blend = BlendFunc::alphaNonPremultiplied();
};

}  // namespace kiln
