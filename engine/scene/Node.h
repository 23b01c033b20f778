#pragma once

// Threads (module scene: nodes, sprites, layers, menus, particles): the GL thread only.
// Nothing in the node graph is guarded. Nodes reach the director's services (scheduler,
// action runner, dispatchers, window size) through base/SceneHost.h; without a director a node
// cannot schedule or run actions (one assertion line each time it tries).

#include <functional>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "scheduler/Scheduler.h"

namespace kiln {

class Action;
class GridBase;
class Renderer;
class Touch;

// Base of the scene graph. A node has a transform relative to its parent (position of its
// anchor point, rotation in degrees clockwise, scale, skew), a content size, visibility,
// opacity and colour (passed on to children when cascading is enabled), a tag and a z-order.
// A parent retains its children. Children are drawn in z-order, ties in the order they were
// added; negative z below the parent's own drawing.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();

    // Hierarchy. Adding a node that already has a parent logs an assertion and does nothing.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    // Children in drawing order (sorted lazily on access).
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    // `cleanup` stops the removed node's actions and timers (recursively).
    void removeFromParent(bool cleanup = true);
    // Removing a node that is not a child does nothing.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    virtual void reorderChild(Node* child, int zOrder);
    int getZOrder() const { return m_zOrder; }
    // Changes the z-order, through the parent when there is one.
    void setZOrder(int zOrder);

    // Geometry, in the parent's space (points).
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    // Anchor in units of the content size: (0, 0) bottom-left, (0.5, 0.5) centre.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    // When set, the position places the node's bottom-left corner instead of its anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPoint; }
    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The X scale (the common case of uniform scale).
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return m_skewX; }
    float getSkewY() const { return m_skewY; }
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }

    // Opacity 0-255 and tint. The displayed values are the node's own combined with the
    // parent's displayed values when the parent cascades.
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return m_opacity; }
    std::uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_color; }
    const Color3B& getDisplayedColor() const { return m_displayedColor; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    virtual void updateDisplayedOpacity(std::uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // Transforms. Node space has its origin at the node's bottom-left corner.
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle transformed into the parent's space.
    Rect getBoundingBox() const;

    // Lifecycle. onEnter runs when the node joins a running scene (children after the
    // parent), onExit when it leaves (children first). cleanup stops actions and timers.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // Actions. The node need not be in a scene; its actions run while it is not paused.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Timers. A node's timers and actions are paused while it is not running and resumed
    // when it enters a scene.
    template <class T>
    void schedule(void (T::*method)(float), float interval = 0.0f, unsigned repeat = kRepeatForever,
                  float delay = 0.0f) {
        T* self = static_cast<T*>(this);
        scheduleCallback(
            ScheduleKey::of(method), [self, method](float dt) { (self->*method)(dt); }, interval,
            repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delay) {
        schedule(method, 0.0f, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*method)(float)) {
        unscheduleCallback(ScheduleKey::of(method));
    }
    template <class T>
    bool isScheduled(void (T::*method)(float)) const {
        return isCallbackScheduled(ScheduleKey::of(method));
    }
    void scheduleCallback(const ScheduleKey& key, ScheduleCallback callback, float interval,
                          unsigned repeat, float delay);
    void unscheduleCallback(const ScheduleKey& key);
    bool isCallbackScheduled(const ScheduleKey& key) const;
    void unscheduleAllCallbacks();
    // Per-frame update(dt), before timers.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Pauses or resumes this node's timers and actions (not its children's).
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }

    // Drawing. visit draws the subtree: children with negative z, the node, the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

    // Grid effect target: while a grid is active the node's subtree is drawn through it.
    // The node retains its grid; null removes it.
    GridBase* getGrid() const { return m_grid; }
    void setGrid(GridBase* grid);

    // A short type name for dumps ("Node", "Sprite", ...).
    virtual const char* typeName() const { return "Node"; }

protected:
    Node();
    ~Node() override;
    virtual bool init();

    void sortChildrenIfNeeded() const;
    void insertChild(Node* child, int zOrder);
    // Detaches `child` (known to be ours) after its exit and optional cleanup.
    void detachChild(Node* child, bool cleanup);
    // The displayed values a child of this node starts from.
    std::uint8_t opacityForChildren() const;
    Color3B colorForChildren() const;
    // True while the node's grid effect is running, so visit draws through it.
    bool gridIsActive() const;

    Node* m_parent = nullptr;
    mutable std::vector<Node*> m_children;
    mutable bool m_childrenDirty = false;
    int m_zOrder = 0;
    unsigned m_orderOfArrival = 0;

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    bool m_ignoreAnchorPoint = false;
    float m_scaleX = 1.0f, m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    float m_skewX = 0.0f, m_skewY = 0.0f;
    bool m_visible = true;
    int m_tag = kInvalidTag;
    std::string m_name;

    std::uint8_t m_opacity = 255, m_displayedOpacity = 255;
    Color3B m_color, m_displayedColor;
    bool m_cascadeOpacity = false, m_cascadeColor = false;

    bool m_running = false;
    bool m_transitionFinished = false;
    // Timers and actions start paused until the node enters a running scene.
    bool m_paused = true;
    bool m_updateScheduled = false;
    // Whether the scheduler or the action manager may hold entries for this node; keeps
    // nodes that never used them from reaching for the director.
    bool m_mayHaveTimers = false;
    bool m_mayHaveActions = false;
    GridBase* m_grid = nullptr;
};

}  // namespace kiln
