#pragma once

#include <cstddef>
#include <cstdint>

#include "actions/Action.h"
#include "base/Types.h"
#include "scene/Node.h"

// The toolkit's float opacity: truncated toward zero to an unsigned integer, of which the low
// 8 bits are kept (127.9 gives 127, 300 gives 44). Negative values and NaN give 0 and values
// beyond the 32-bit range give 255, as the float-to-unsigned conversion of the device does.
inline std::uint8_t QELAlphaByte(float alpha) {
    if (!(alpha > 0.0f))
        return 0;
    if (alpha >= 4294967295.0f)
        return 0xFF;
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(alpha) & 0xFFu);
}

// The operations the toolkit's node classes share (QELImage, QELButtonImage, QELButton,
// QELLayer, QELParticle), written once over the engine class each of them stands for. Setters
// are named "apply" and the property, getters "fetch" and the property. Everything is
// non-virtual and forwards to the engine node.
template <class EngineNode>
class QELNodeOps : public EngineNode {
public:
    // Position in the parent's space: another node's position, a point, or coordinates.
    void applyPosition(const kiln::Node* other) {
        if (other)
            this->setPosition(other->getPosition());
    }
    void applyPosition(const kiln::Vec2& position) { this->setPosition(position); }
    void applyPosition(float x, float y) { this->setPosition(kiln::Vec2(x, y)); }
    void applyPositionX(float x) { this->setPositionX(x); }
    void applyPositionY(float y) { this->setPositionY(y); }
    kiln::Vec2 fetchPosition() const { return this->getPosition(); }
    float fetchPositionX() const { return this->getPositionX(); }
    float fetchPositionY() const { return this->getPositionY(); }

    // Rotation in degrees clockwise.
    void applyRotation(float degrees) { this->setRotation(degrees); }
    float fetchRotation() const { return this->getRotation(); }

    // Scale factors; fetchScale() is the X scale.
    void applyScale(float scale) { this->setScale(scale); }
    void applyScaleX(float scale) { this->setScaleX(scale); }
    void applyScaleY(float scale) { this->setScaleY(scale); }
    float fetchScale() const { return this->getScale(); }
    float fetchScaleX() const { return this->getScaleX(); }
    float fetchScaleY() const { return this->getScaleY(); }

    // Inverted on purpose: visible = !hidden.
    void applyHidden(bool hidden) { this->setVisible(!hidden); }
    // The visible flag (true while the node is shown), not the hidden one.
    bool fetchHidden() const { return this->isVisible(); }

    // Opacity from a float 0-255, converted by QELAlphaByte (low 8 bits of the truncation).
    void applyAlpha(float alpha) { this->setOpacity(QELAlphaByte(alpha)); }
    // Opacity 0-255 as a float.
    float fetchAlpha() const { return static_cast<float>(this->getOpacity()); }

    void applyTag(int tag) { this->setTag(tag); }
    int fetchTag() const { return this->getTag(); }

    // Runs `action` on this node and returns it; a null action logs an assertion.
    kiln::Action* applyAction(kiln::Action* action) { return this->runAction(action); }
    // Number of actions running on this node.
    unsigned fetchRunAction() const {
        return static_cast<unsigned>(this->getNumberOfRunningActions());
    }

    // Anchor in units of the content size.
    void applyAnchorPoint(float x, float y) { this->setAnchorPoint(kiln::Vec2(x, y)); }

    // Adds `child` at z-order 0 (the node retains it); a null child is ignored.
    void addObject(kiln::Node* child) {
        if (child)
            this->addChild(child);
    }
    // Changes the z-order of `child`, one of this node's children.
    void applyReorder(kiln::Node* child, int zOrder) {
        if (child)
            this->reorderChild(child, zOrder);
    }

    // Content size in points, unscaled.
    float fetchWidth() const { return this->getContentSize().width; }
    float fetchHeight() const { return this->getContentSize().height; }

    // Inverted on purpose: the engine's ignore-anchor-point flag becomes !flag.
    void applyIgnoreAnchorePoint(bool flag) { this->setIgnoreAnchorPointForPosition(!flag); }
    // The engine's flag itself (not inverted).
    bool fetchIgnoreAnchorePoint() const { return this->isIgnoreAnchorPointForPosition(); }

protected:
    using EngineNode::EngineNode;
    QELNodeOps() = default;
    ~QELNodeOps() override = default;
};
