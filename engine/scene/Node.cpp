/*
 * Implements the scene tree: ownership and order of children, placement, inherited opacity and
 * colour, entering and leaving a running scene, and drawing. A parent holds one reference to each
 * child, while the child's parent pointer is a bare one that is cleared on detaching. Entering,
 * exiting and cleanup travel down over a snapshot of the children, since callbacks may change the
 * tree. Actions and timers live in the director's managers; flags here record whether the node may
 * have any, so that idle nodes leave the managers alone. Child order is repaired lazily, when the
 * list is read through its getter or drawn.
 */
#include "scene/Node.h"

#include <algorithm>
#include <cmath>

#include "actions/Action.h"
#include "actions/ActionManager.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "director/Director.h"
#include "input/Touch.h"
#include "render/GridBase.h"
#include "render/Renderer.h"

namespace kiln {

namespace {

// Arrival stamps break z-order ties: a later stamp draws later (on top).
unsigned g_orderOfArrival = 0;

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actionManager() {
    return Director::getInstance()->getActionManager();
}

// Scales by parent/255, rounding down: 200 under a parent of 128 gives 100, and a parent of 255
// leaves the value as it is.
std::uint8_t combine(std::uint8_t own, std::uint8_t parent) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(own) * parent / 255u);
}

// The children as they are now, each kept alive while callbacks run on them; a callback
// may add or remove siblings.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
    return {children.begin(), children.end()};
}

}  // namespace

Node* Node::create() {
    Node* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::Node() = default;

Node::~Node() {
    for (Node* child : m_children) {
        // A child held elsewhere outlives this node, so its parent pointer is cleared before the
        // reference is given up.
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
    setGrid(nullptr);
    // A node released without cleanup must not leave callbacks that point at it. Without a
    // director there is nothing to leave behind (and none is created for it).
    if (!Director::hasInstance())
        return;
    if (m_mayHaveTimers || m_updateScheduled) {
        scheduler()->unscheduleAllForTarget(this);
        scheduler()->unscheduleUpdate(this);
    }
    if (m_mayHaveActions)
        actionManager()->removeAllActionsFromTarget(this);
}

bool Node::init() {
    return true;
}

// ---- hierarchy ----

void Node::addChild(Node* child) {
    addChild(child, child ? child->m_zOrder : 0);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->m_tag : kInvalidTag);
}

// The shorter overloads end here, filling in the child's own z-order and tag. A child that already
// has a parent is refused, so it must be removed from there first.
void Node::addChild(Node* child, int zOrder, int tag) {
    KILN_ASSERT(child != nullptr, "Argument must be non-nil");
    if (!child)
        return;
    KILN_ASSERT(child->m_parent == nullptr, "child already added. It can't be added again");
    if (child->m_parent)
        return;
    KILN_ASSERT(child != this, "a node cannot be its own child");
    if (child == this)
        return;

    child->retain();
    insertChild(child, zOrder);
    child->m_tag = tag;
    // Set before the enter callbacks, which can then reach the parent or even remove the child
    // again.
    child->m_parent = this;
    if (m_cascadeOpacity)
        child->updateDisplayedOpacity(m_displayedOpacity);
    if (m_cascadeColor)
        child->updateDisplayedColor(m_displayedColor);
    // Joining a running parent enters the child at once. The second callback follows only if the
    // parent has already had its own; otherwise the child gets it along with the parent.
    if (m_running) {
        child->onEnter();
        if (m_transitionFinished)
            child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder) {
    // Appending keeps a sorted list sorted unless the last child has a higher z: adding 1 after 0
    // and 2 needs a sort, adding another 2 does not, since its newer stamp belongs last anyway.
    if (!m_children.empty() && m_children.back()->m_zOrder > zOrder)
        m_childrenDirty = true;
    child->m_zOrder = zOrder;
    child->m_orderOfArrival = ++g_orderOfArrival;
    m_children.push_back(child);
}

void Node::sortChildrenIfNeeded() const {
    if (!m_childrenDirty)
        return;
    // Insertion sort: the list is nearly sorted, and this allocates nothing.
    auto before = [](const Node* a, const Node* b) {
        return a->m_zOrder < b->m_zOrder ||
               (a->m_zOrder == b->m_zOrder && a->m_orderOfArrival < b->m_orderOfArrival);
    };
    for (std::size_t i = 1; i < m_children.size(); ++i) {
        Node* moving = m_children[i];
        std::size_t j = i;
        // Shifts larger entries right until the gap fits. With z-orders 0, 2, 1 the 2 moves to the
        // last slot and the 1 takes its place; equal z-orders fall back on the arrival stamp.
        while (j > 0 && before(moving, m_children[j - 1])) {
            m_children[j] = m_children[j - 1];
            --j;
        }
        m_children[j] = moving;
    }
    m_childrenDirty = false;
}

const std::vector<Node*>& Node::getChildren() const {
    // Callers get the live list in drawing order, by reference, so adding or removing children
    // while iterating over it invalidates their iterators.
    sortChildrenIfNeeded();
    return m_children;
}

Node* Node::getChildByTag(int tag) const {
    // Searches the list as stored, without sorting it first; when several children share a tag,
    // the first one found wins.
    for (Node* child : m_children) {
        if (child->m_tag == tag)
            return child;
    }
    return nullptr;
}

void Node::removeFromParent(bool cleanup) {
    if (m_parent)
        m_parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this)
        return;
    // Keeps the child alive through its callbacks, one of which may remove it and release the
    // parent's reference.
    RefPtr<Node> keep(child);
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, actions and timers stay registered but paused by onExit, so a node added
    // again later carries on with them.
    if (cleanup)
        child->cleanup();
    // An exit callback may already have taken the child away.
    if (child->m_parent != this)
        return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool /*cleanup*/) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    // During removeAllChildren a child may still name this node as parent while no longer in the
    // list. Returning here leaves its reference for that loop to release, so it is not released
    // twice.
    if (it == m_children.end())
        return;
    m_children.erase(it);
    child->m_parent = nullptr;
    // Outside this node, nothing is passed on to the child any more.
    if (m_cascadeOpacity)
        child->updateDisplayedOpacity(255);
    if (m_cascadeColor)
        child->updateDisplayedColor(Color3B{});
    // Last, as this may destroy the child.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // Take the list first: callbacks below may add new children, which stay.
    std::vector<Node*> removed;
    removed.swap(m_children);
    m_childrenDirty = false;
    for (Node* child : removed) {
        if (m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        // Cleared after the callbacks above, so that they can still reach the parent.
        child->m_parent = nullptr;
        if (m_cascadeOpacity)
            child->updateDisplayedOpacity(255);
        if (m_cascadeColor)
            child->updateDisplayedColor(Color3B{});
        child->release();
    }
}

void Node::reorderChild(Node* child, int zOrder) {
    KILN_ASSERT(child != nullptr && child->m_parent == this, "child must be non-nil and ours");
    if (!child || child->m_parent != this)
        return;
    child->m_zOrder = zOrder;
    // A fresh stamp puts the child on top of siblings with the same z-order, even when its own
    // z-order has not changed. The list itself is sorted on next use.
    child->m_orderOfArrival = ++g_orderOfArrival;
    m_childrenDirty = true;
}

void Node::setZOrder(int zOrder) {
    if (m_parent) {
        m_parent->reorderChild(this, zOrder);
    } else {
        // Without a parent there is nothing to sort; the value is picked up by the addChild
        // overload that takes no z-order.
        m_zOrder = zOrder;
    }
}

// ---- geometry ----

void Node::setPosition(const Vec2& position) {
    m_position = position;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchorPoint = anchor;
}

Vec2 Node::getAnchorPointInPoints() const {
    // The anchor is a fraction of the content size: (0.5, 0.5) on 80 by 40 gives (40, 20).
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

void Node::setContentSize(const Size& size) {
    m_contentSize = size;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorPoint = ignore;
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    m_scaleX = scaleX;
    m_scaleY = scaleY;
}

void Node::setScaleX(float scaleX) {
    m_scaleX = scaleX;
}

void Node::setScaleY(float scaleY) {
    m_scaleY = scaleY;
}

void Node::setRotation(float degrees) {
    m_rotation = degrees;
}

void Node::setSkewX(float degrees) {
    m_skewX = degrees;
}

void Node::setSkewY(float degrees) {
    m_skewY = degrees;
}

// ---- colour ----

std::uint8_t Node::opacityForChildren() const {
    // 255 is the neutral factor, leaving the children with their own opacity.
    return m_cascadeOpacity ? m_displayedOpacity : 255;
}

Color3B Node::colorForChildren() const {
    return m_cascadeColor ? m_displayedColor : Color3B{};
}

void Node::setOpacity(std::uint8_t opacity) {
    // The node's own value is kept apart from the displayed one, so it comes back in full when the
    // parent's opacity returns to 255.
    m_opacity = opacity;
    updateDisplayedOpacity(m_parent ? m_parent->opacityForChildren() : 255);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    m_displayedOpacity = combine(m_opacity, parentOpacity);
    // Passes the combined value down, so factors multiply by level: a node of 200 under 128 shows
    // 100, and its child of 128 then shows 50. The walk stops at a node that does not cascade.
    if (m_cascadeOpacity) {
        for (Node* child : m_children)
            child->updateDisplayedOpacity(m_displayedOpacity);
    }
}

void Node::setColor(const Color3B& color) {
    m_color = color;
    updateDisplayedColor(m_parent ? m_parent->colorForChildren() : Color3B{});
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    m_displayedColor = {combine(m_color.r, parentColor.r), combine(m_color.g, parentColor.g),
                        combine(m_color.b, parentColor.b)};
    if (m_cascadeColor) {
        for (Node* child : m_children)
            child->updateDisplayedColor(m_displayedColor);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (m_cascadeOpacity == enabled)
        return;
    m_cascadeOpacity = enabled;
    // Read after the flag changes: switching on passes this node's displayed opacity, switching
    // off passes 255 and frees the children from it.
    const std::uint8_t passed = opacityForChildren();
    for (Node* child : m_children)
        child->updateDisplayedOpacity(passed);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (m_cascadeColor == enabled)
        return;
    m_cascadeColor = enabled;
    const Color3B passed = colorForChildren();
    for (Node* child : m_children)
        child->updateDisplayedColor(passed);
}

// ---- transforms ----

AffineTransform Node::nodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = m_position;
    // Scale, skew and rotation always pivot on the anchor; the flag only changes what the
    // position refers to.
    if (m_ignoreAnchorPoint)
        origin += anchor;

    // Shortcut without trigonometry. The offset keeps the anchor fixed under scaling: position
    // (100, 50), anchor (40, 20) and scale 2 give an offset of (20, 10), so local (40, 20) lands
    // on (100, 50). With the anchor ignored, the offset is (60, 30).
    if (m_rotation == 0.0f && m_skewX == 0.0f && m_skewY == 0.0f) {
        return {m_scaleX,
                0.0f,
                0.0f,
                m_scaleY,
                origin.x - anchor.x * m_scaleX,
                origin.y - anchor.y * m_scaleY};
    }
    const float radians = degreesToRadians(m_rotation);
    const float cosR = std::cos(radians), sinR = std::sin(radians);
    // Clockwise on screen with y up.
    const AffineTransform rotation{cosR, -sinR, sinR, cosR, 0.0f, 0.0f};
    const AffineTransform skew{
        1.0f, std::tan(degreesToRadians(m_skewY)), std::tan(degreesToRadians(m_skewX)), 1.0f, 0.0f,
        0.0f};
    // A point passes through these factors from last to first: the anchor moves to zero, then
    // scale, skew and rotation apply around it, and the result moves to the origin. Reordering
    // them would change the pivot or the shape.
    return AffineTransform{1.0f, 0.0f, 0.0f, 1.0f, origin.x, origin.y}
        .concat(rotation)
        .concat(skew)
        .concat({m_scaleX, 0.0f, 0.0f, m_scaleY, 0.0f, 0.0f})
        .concat({1.0f, 0.0f, 0.0f, 1.0f, -anchor.x, -anchor.y});
}

AffineTransform Node::parentToNodeTransform() const {
    return nodeToParentTransform().inverse();
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform transform = nodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) {
        // The parent goes on the left so that the node's own transform applies first. Nothing is
        // cached: each call walks up to the root, so its cost grows with depth.
        transform = p->nodeToParentTransform().concat(transform);
    }
    return transform;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Gives the point relative to the anchor: local (50, 30) with the anchor at (40, 20) becomes
    // (10, 10). convertToWorldSpaceAR adds the anchor back first.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    KILN_ASSERT(touch != nullptr, "touch must be non-nil");
    if (!touch)
        return {};
    return convertToNodeSpace(touch->getLocation());
}

Rect Node::getBoundingBox() const {
    // Covers the node's own content rectangle in the parent's space; children that reach outside
    // it are not counted.
    return nodeToParentTransform().apply(
        Rect(0.0f, 0.0f, m_contentSize.width, m_contentSize.height));
}

// ---- lifecycle ----

void Node::onEnter() {
    // Set before the children are visited: one added during these callbacks is entered by addChild
    // itself, and the m_running check below keeps a child from being entered twice. The parent
    // check skips children removed meanwhile.
    m_running = true;
    resume();
    for (const RefPtr<Node>& child : snapshot(m_children)) {
        if (child->m_parent == this && !child->m_running)
            child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    // Set first, so that a child added by a callback below, and so absent from the snapshot, gets
    // this call from addChild.
    m_transitionFinished = true;
    for (const RefPtr<Node>& child : snapshot(m_children)) {
        if (child->m_parent == this)
            child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    for (const RefPtr<Node>& child : snapshot(m_children)) {
        if (child->m_parent == this)
            child->onExitTransitionDidStart();
    }
    m_transitionFinished = false;
}

void Node::onExit() {
    // Mirrors onEnter in reverse: the children leave while this node still counts as running, then
    // it pauses its own timers and actions.
    for (const RefPtr<Node>& child : snapshot(m_children)) {
        if (child->m_parent == this && child->m_running)
            child->onExit();
    }
    pause();
    m_running = false;
    m_transitionFinished = false;
}

void Node::cleanup() {
    // Removes actions and timers for good, where onExit merely pauses them, and does so through
    // the whole subtree.
    stopAllActions();
    unscheduleAllCallbacks();
    for (const RefPtr<Node>& child : snapshot(m_children)) {
        if (child->m_parent == this)
            child->cleanup();
    }
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    KILN_ASSERT(action != nullptr, "Argument must be non-nil");
    if (!action)
        return nullptr;
    m_mayHaveActions = true;
    // On a paused node the action is added paused and waits for resume(), which onEnter calls.
    actionManager()->addAction(action, this, m_paused);
    return action;
}

void Node::stopAllActions() {
    if (!m_mayHaveActions)
        return;
    // Cleared first: the manager may drop the last reference to this node.
    m_mayHaveActions = false;
    actionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (!m_mayHaveActions || !action)
        return;
    actionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (!m_mayHaveActions)
        return;
    actionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    if (!m_mayHaveActions)
        return nullptr;
    return actionManager()->getActionByTag(tag, const_cast<Node*>(this));
}

std::size_t Node::getNumberOfRunningActions() const {
    if (!m_mayHaveActions)
        return 0;
    return actionManager()->numberOfRunningActionsInTarget(this);
}

// ---- timers ----

void Node::scheduleCallback(const ScheduleKey& key, ScheduleCallback callback, float interval,
                            unsigned repeat, float delay) {
    m_mayHaveTimers = true;
    scheduler()->schedule(key, this, std::move(callback), interval, repeat, delay, m_paused);
}

void Node::unscheduleCallback(const ScheduleKey& key) {
    if (!m_mayHaveTimers)
        return;
    // The flag stays set, because callbacks under other keys may remain.
    scheduler()->unschedule(key, this);
}

bool Node::isCallbackScheduled(const ScheduleKey& key) const {
    if (!m_mayHaveTimers)
        return false;
    return scheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks() {
    // Remembered first, as the flags are reset before the scheduler is called.
    const bool registered = m_mayHaveTimers || m_updateScheduled;
    m_mayHaveTimers = false;
    m_updateScheduled = false;
    if (registered) {
        scheduler()->unscheduleAllForTarget(this);
        scheduler()->unscheduleUpdate(this);
    }
}

void Node::scheduleUpdate(int priority) {
    m_updateScheduled = true;
    // The callback captures a bare pointer to this node, so it must be unscheduled before the node
    // dies; the destructor relies on m_updateScheduled to do that.
    scheduler()->scheduleUpdate(
        this, priority, [this](float dt) { update(dt); }, m_paused);
}

void Node::unscheduleUpdate() {
    if (!m_updateScheduled)
        return;
    scheduler()->unscheduleUpdate(this);
    m_updateScheduled = false;
}

void Node::update(float /*dt*/) {}

void Node::pause() {
    // Recorded even with nothing registered, since later actions and timers take their starting
    // state from it.
    m_paused = true;
    if (m_mayHaveTimers || m_updateScheduled)
        scheduler()->pauseTarget(this);
    if (m_mayHaveActions)
        actionManager()->pauseTarget(this);
}

void Node::resume() {
    m_paused = false;
    if (m_mayHaveTimers || m_updateScheduled)
        scheduler()->resumeTarget(this);
    if (m_mayHaveActions)
        actionManager()->resumeTarget(this);
}

// ---- drawing ----

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hiding a node hides its whole subtree, as the children are drawn from here.
    if (!m_visible)
        return;
    const AffineTransform toWorld = parentToWorld.concat(nodeToParentTransform());
    // The grid drawn through, kept alive to its end whatever the subtree's drawing does.
    const RefPtr<GridBase> grid(gridIsActive() ? m_grid : nullptr);
    if (grid)
        renderer.beginGrid(*grid, nodeToWorldTransform());

    // Must come before the loops: the first one stops at the first child that is not negative, and
    // would miss later ones in an unsorted list.
    sortChildrenIfNeeded();
    // Indexing, not iterators: drawing must not change the tree, but if it does the loop
    // stays in bounds.
    std::size_t i = 0;
    // Children with a negative z-order go behind the node's own drawing. For z-orders -1, 0 and 3,
    // the -1 is drawn, then the node, then 0 and 3, with the index carried into the second loop.
    for (; i < m_children.size() && m_children[i]->m_zOrder < 0; ++i) {
        m_children[i]->visit(renderer, toWorld);
    }
    draw(renderer, toWorld);
    for (; i < m_children.size(); ++i)
        m_children[i]->visit(renderer, toWorld);

    // Closes the same grid that was opened, even if setGrid was called during the drawing.
    if (grid)
        renderer.endGrid(*grid);
}

void Node::draw(Renderer& /*renderer*/, const AffineTransform& /*nodeToWorld*/) {}

void Node::setGrid(GridBase* grid) {
    if (grid == m_grid)
        return;
    // The node shares ownership of its grid: the new one is retained and the old one released.
    // Null takes the grid away, which is how the destructor gives up its reference.
    if (grid)
        grid->retain();
    if (m_grid)
        m_grid->release();
    m_grid = grid;
}

bool Node::gridIsActive() const {
    return m_grid && m_grid->isActive();
}

}  // namespace kiln
