#pragma once

#include "base/Types.h"
#include "scene/Layer.h"

namespace kiln {
class Action;
}
class QELImage;

// What the title and the character selection share: the design factors of the window, the
// main background, the first touch in GL points, the press wobble and the box test. Every node
// is owned by the scene graph; the references are only kept.
class FrontEndScreen : public kiln::Layer {
protected:
    FrontEndScreen() = default;

    // m_scaleX, m_scaleY (window width / 768, height / 1024) and their mean m_baseScale.
    void initDesignScale();
    // m_background: "main_bg.png" at (386, 512) stretched by the design factors; null when it
    // cannot be loaded (the texture cache has logged it).
    void addMainBackground();
    // The first touch of a set that is not empty, in GL points.
    static kiln::Vec2 glPoint(const kiln::TouchSet& touches);
    // Whether `point` is in the node's bounding box; false for a null node.
    static bool contains(const kiln::Node* node, const kiln::Vec2& point);
    // Scale to (1.1, 1) (1, 1.1) (1.1, 1) (1, 1.1) and back to 1, times the base scale.
    kiln::Action* wobble() const;

    kiln::Vec2 m_touchPoint;
    QELImage* m_background = nullptr;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    // The base scale: (scale X + scale Y) / 2.
    float m_baseScale = 1.0f;
};
