#pragma once

#include "QELNodeOps.h"
#include "scene/LayerColor.h"

// A layer with the toolkit's vocabulary: a plain layer, or a colour layer filled with one
// colour. Every QELLayer is made by layerAdd (an engine layer is not one). The creators return
// autoreleased layers, added to `parent` when it is not null.
class QELLayer : public QELNodeOps<kiln::LayerColor> {
public:
    // Plain layer (draws nothing itself), as large as the window.
    static QELLayer* layerAdd(kiln::Node* parent);
    // Colour layer of (r, g, b) with opacity a (each 0-255, low 8 bits used), as large as the
    // window.
    static QELLayer* layerAdd(kiln::Node* parent, int r, int g, int b, int a);
    // The same with a content size of width x height points.
    static QELLayer* layerAdd(kiln::Node* parent, int r, int g, int b, int a, float width,
                              float height);

    void applyContentSize(float width, float height) { setContentSize(kiln::Size(width, height)); }
    // Inverted on purpose: visible = !hidden.
    void applyHidden(bool hidden) { setVisible(!hidden); }
    // The visible flag (true while shown).
    bool checkHidden() const { return isVisible(); }
    // Whether the layer receives touches.
    bool checkTouchEnabled() const { return isTouchEnabled(); }
    // `worldPoint` through the layer's world-to-node transform (node space: origin at the
    // layer's bottom-left corner).
    kiln::Vec2 QELconvertToNodeSpace(const kiln::Vec2& worldPoint) const {
        return convertToNodeSpace(worldPoint);
    }

    // Fills the content size with the colour, for colour layers only.
    void draw(kiln::Renderer& renderer, const kiln::AffineTransform& nodeToWorld) override;
    const char* typeName() const override { return m_filled ? "ColorLayer" : "Layer"; }

protected:
    friend struct QELCreateAccess;
    QELLayer() = default;
    ~QELLayer() override = default;

private:
    bool m_filled = false;
};
