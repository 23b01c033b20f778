/*
 * Checks nodes from the geometry up: transforms against a table of worked positions, then child
 * order and ownership, colour cascading, enter and exit order, the grid hook, and timers. Many
 * tests need no director and call visit() or onEnter() themselves, so their fixtures drain the
 * autorelease pool; the scheduling tests use the director fixture and advance it with step().
 * Ownership tests drain the pool before counting references, because a fresh node still has one
 * there. Order is checked through a journal that nodes write to as calls reach them.
 */
#include "scene/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/Action.h"
#include "base/AutoreleasePool.h"
#include "base/RefPtr.h"
#include "director/Director.h"
#include "engine/scene/SceneTestSupport.h"
#include "render/GridBase.h"

namespace kiln {
namespace {

using scenetest::DirectorTest;
using scenetest::LogCapture;
using scenetest::RecordingRenderer;

// Tolerance for results that pass through rotation and matrix products, where exact float equality
// cannot be expected.
constexpr float kEps = 1e-3f;

void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, kEps);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, kEps);
    EXPECT_NEAR(actual.size.width, expected.size.width, kEps);
    EXPECT_NEAR(actual.size.height, expected.size.height, kEps);
}

void expectPoint(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
}

// Creators return autoreleased nodes and no director drains the pool in these tests, so
// each test drains it on the way out.
class DrainsPool : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::instance().drain(); }
};
// These classes add nothing; each gives its group of tests a suite name while sharing the drain.
class NodeTransforms : public DrainsPool {};
class NodeHierarchy : public DrainsPool {};
class NodeColour : public DrainsPool {};
class NodeLifecycle : public DrainsPool {};
class NodeGrid : public DrainsPool {};

// Writes what happens to it into a shared journal.
class JournalNode : public Node {
public:
    // The journal is borrowed, so it must outlive every call that can reach note().
    static JournalNode* create(const std::string& name, std::vector<std::string>* journal) {
        auto* node = new JournalNode(journal);
        node->setName(name);
        node->autorelease();
        return node;
    }

    // Each override writes its line before calling the base, and it is the base that passes the
    // call on to the children. A parent's line therefore comes before its children's, on exit as
    // well as on enter.
    void onEnter() override {
        note("enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("finish");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("start-exit");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Node::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Node::cleanup();
    }
    void draw(Renderer&, const AffineTransform&) override { note("draw"); }

private:
    explicit JournalNode(std::vector<std::string>* journal) : m_journal(journal) {}

    // Also records whether the parent was running when the call came in.
    void note(const std::string& what) {
        std::string line = what + " " + getName();
        // Draw lines stay bare. For the other calls a missing suffix means there is no parent or
        // that it is not running, and the root of a tree has none.
        if (what != "draw" && getParent())
            line += getParent()->isRunning() ? " (parent on)" : "";
        m_journal->push_back(line);
    }

    std::vector<std::string>* m_journal;
};

// ---- transforms ----

struct TransformCase {
    const char* name;
    Vec2 anchor;
    bool ignoreAnchor;
    // Angles are in degrees, and positive rotation is clockwise.
    float scaleX, scaleY, rotation, skewX;
    Rect expectedBox;
    // Where the node's bottom-left corner lands in the parent.
    Vec2 expectedOrigin;
};

// Being parameterised, this fixture has its own ::testing::Test base and cannot also derive from
// DrainsPool, so it repeats the drain.
class NodeTransform : public ::testing::TestWithParam<TransformCase> {
protected:
    void TearDown() override { AutoreleasePool::instance().drain(); }
};

// A 100 x 50 node placed at (200, 300).
TEST_P(NodeTransform, BoundingBoxAndOriginInParentSpace) {
    const TransformCase& c = GetParam();
    RefPtr<Node> node{Node::create()};
    node->setContentSize(Size(100, 50));
    node->setPosition(200, 300);
    node->setAnchorPoint(c.anchor);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);
    node->setSkewX(c.skewX);

    // Scale pivots on the anchor. At scale 2 with a centre anchor the left edge is 200 - 0.5 * 100
    // * 2 = 100 and the bottom is 300 - 0.5 * 50 * 2 = 250, for a 200 x 100 box.
    expectRect(node->getBoundingBox(), c.expectedBox);
    // Tracks one corner as well, because different transforms can share a box: mirroring in x
    // leaves it unchanged but moves this corner from 150 to 250.
    expectPoint(node->nodeToParentTransform().apply(Vec2(0, 0)), c.expectedOrigin);
}

// In rotate_90_cw the corner starts at (-50, -25) from the anchor and turns to (-25, 50), landing
// on (175, 350). In ignore_anchor_scaled the anchor sits at (250, 325), so doubling puts the
// corner at (150, 275). A skew of 45 degrees shifts the top edge by the height, widening the box
// from 100 to 150.
INSTANTIATE_TEST_SUITE_P(
    Table, NodeTransform,
    ::testing::Values(
        TransformCase{
            "centre_anchor", {0.5f, 0.5f}, false, 1, 1, 0, 0, {150, 275, 100, 50}, {150, 275}},
        TransformCase{"corner_anchor", {0, 0}, false, 1, 1, 0, 0, {200, 300, 100, 50}, {200, 300}},
        TransformCase{
            "top_right_anchor", {1, 1}, false, 1, 1, 0, 0, {100, 250, 100, 50}, {100, 250}},
        TransformCase{
            "ignore_anchor", {0.5f, 0.5f}, true, 1, 1, 0, 0, {200, 300, 100, 50}, {200, 300}},
        TransformCase{"scale_about_anchor",
                      {0.5f, 0.5f},
                      false,
                      2,
                      2,
                      0,
                      0,
                      {100, 250, 200, 100},
                      {100, 250}},
        TransformCase{
            "scale_xy_corner", {0, 0}, false, 2, 0.5f, 0, 0, {200, 300, 200, 25}, {200, 300}},
        // With the flag the position is the corner at unit scale; scale still pivots on
        // the anchor, so the corner moves away from the position.
        TransformCase{"ignore_anchor_scaled",
                      {0.5f, 0.5f},
                      true,
                      2,
                      2,
                      0,
                      0,
                      {150, 275, 200, 100},
                      {150, 275}},
        TransformCase{
            "mirrored_x", {0.5f, 0.5f}, false, -1, 1, 0, 0, {150, 275, 100, 50}, {250, 275}},
        // Clockwise: the bottom-left corner swings up to the top-left.
        TransformCase{
            "rotate_90_cw", {0.5f, 0.5f}, false, 1, 1, 90, 0, {175, 250, 50, 100}, {175, 350}},
        TransformCase{
            "rotate_180", {0.5f, 0.5f}, false, 1, 1, 180, 0, {150, 275, 100, 50}, {250, 325}},
        TransformCase{
            "rotate_90_corner", {0, 0}, false, 1, 1, 90, 0, {200, 200, 50, 100}, {200, 300}},
        TransformCase{"skew_x_45", {0, 0}, false, 1, 1, 0, 45, {200, 300, 150, 50}, {200, 300}}),
    [](const ::testing::TestParamInfo<TransformCase>& param) {
        // The name becomes part of the test's name, so it must be unique in the table and use
        // letters, digits and underscores.
        return std::string(param.param.name);
    });

TEST_F(NodeTransforms, WorldTransformChainsParents) {
    RefPtr<Node> parent{Node::create()};
    parent->setPosition(100, 100);
    parent->setScale(2.0f);
    Node* child = Node::create();
    child->setPosition(10, 20);
    parent->addChild(child);

    // The parent's scale applies to the child's position as well: 100 + 2 * 10 = 120 and 100 + 2 *
    // 20 = 140. The point (5, 5) is added before scaling, giving 130 and 150.
    expectPoint(child->convertToWorldSpace(Vec2(0, 0)), Vec2(120, 140));
    expectPoint(child->convertToWorldSpace(Vec2(5, 5)), Vec2(130, 150));
    expectPoint(child->convertToNodeSpace(Vec2(130, 150)), Vec2(5, 5));
}

// Combines rotation, uneven and negative scale, and different anchors over three levels. None of
// the scales is zero, so every transform has an inverse and the round trips are defined.
TEST_F(NodeTransforms, NodeSpaceRoundTripUnderRotationScaleAndAnchor) {
    RefPtr<Node> root{Node::create()};
    root->setPosition(50, -20);
    root->setRotation(30);
    root->setScale(1.5f, 0.75f);
    Node* mid = Node::create();
    mid->setContentSize(Size(40, 60));
    mid->setAnchorPoint(Vec2(0.25f, 0.75f));
    mid->setPosition(-7, 13);
    mid->setRotation(-110);
    root->addChild(mid);
    Node* leaf = Node::create();
    leaf->setContentSize(Size(10, 10));
    leaf->setAnchorPoint(Vec2(0.5f, 0.5f));
    leaf->setIgnoreAnchorPointForPosition(true);
    leaf->setPosition(3, 4);
    leaf->setScale(-2.0f);
    mid->addChild(leaf);

    for (Vec2 p : {Vec2(0, 0), Vec2(10, 10), Vec2(-33.5f, 81.25f)}) {
        // Runs the conversion in both orders, so an error in either direction cannot hide behind
        // the other.
        expectPoint(leaf->convertToNodeSpace(leaf->convertToWorldSpace(p)), p);
        expectPoint(leaf->convertToWorldSpace(leaf->convertToNodeSpace(p)), p);
        expectPoint(leaf->convertToNodeSpaceAR(leaf->convertToWorldSpaceAR(p)), p);
    }
    // The AR forms measure from the anchor: the anchor's own world position is AR zero.
    expectPoint(leaf->convertToWorldSpaceAR(Vec2(0, 0)), leaf->convertToWorldSpace(Vec2(5, 5)));
    // Inverses really are inverses.
    const AffineTransform id = leaf->nodeToWorldTransform().concat(leaf->worldToNodeTransform());
    EXPECT_NEAR(id.a, 1, kEps);
    EXPECT_NEAR(id.b, 0, kEps);
    EXPECT_NEAR(id.tx, 0, kEps);
    EXPECT_NEAR(id.ty, 0, kEps);
}

// ---- hierarchy ----

std::vector<std::string> names(const std::vector<Node*>& nodes) {
    std::vector<std::string> out;
    for (const Node* n : nodes)
        out.push_back(n->getName());
    return out;
}

// The node is held by the pool alone until it is added to a parent, so that must happen before the
// next drain.
Node* named(const std::string& name) {
    Node* node = Node::create();
    node->setName(name);
    return node;
}

TEST_F(NodeHierarchy, ChildrenSortByZThenArrival) {
    RefPtr<Node> parent{Node::create()};
    parent->addChild(named("a"), 0);
    parent->addChild(named("b"), -1);
    parent->addChild(named("c"), 0);
    parent->addChild(named("d"), 2);
    parent->addChild(named("e"), -1);
    // Lower z comes first, and equal z keeps the order of adding: b before e at -1, and a before c
    // at 0.
    EXPECT_EQ(names(parent->getChildren()), (std::vector<std::string>{"b", "e", "a", "c", "d"}));

    // Reordering to the same z puts the child after the others of that z.
    Node* a = parent->getChildren()[2];
    parent->reorderChild(a, 0);
    EXPECT_EQ(names(parent->getChildren()), (std::vector<std::string>{"b", "e", "c", "a", "d"}));
    // Index 4 is d. Changing z on the child itself must reorder the parent's list too, and -5
    // takes it to the front.
    parent->getChildren()[4]->setZOrder(-5);
    EXPECT_EQ(names(parent->getChildren()), (std::vector<std::string>{"d", "b", "e", "c", "a"}));
    EXPECT_EQ(parent->getChildren()[0]->getZOrder(), -5);
}

TEST_F(NodeHierarchy, VisitDrawsNegativeZThenSelfThenTheRest) {
    std::vector<std::string> journal;
    RefPtr<JournalNode> root{JournalNode::create("root", &journal)};
    root->addChild(JournalNode::create("above", &journal), 1);
    root->addChild(JournalNode::create("below", &journal), -1);
    root->addChild(JournalNode::create("level", &journal), 0);
    JournalNode* hidden = JournalNode::create("hidden", &journal);
    // The hidden node's child is visible itself; it is skipped because the visit stops at its
    // parent.
    hidden->addChild(JournalNode::create("under-hidden", &journal));
    hidden->setVisible(false);
    root->addChild(hidden, 5);

    RecordingRenderer renderer;
    root->visit(renderer, AffineTransform::identity());
    EXPECT_EQ(journal,
              (std::vector<std::string>{"draw below", "draw root", "draw level", "draw above"}));
}

TEST_F(NodeHierarchy, AddingAParentedNodeAssertsAndChangesNothing) {
    LogCapture log;
    RefPtr<Node> first{Node::create()};
    RefPtr<Node> second{Node::create()};
    Node* child = Node::create();
    first->addChild(child);
    // Compared again after the refused add, which shows that the second parent did not take a
    // reference it would never give back.
    const unsigned refs = child->referenceCount();

    second->addChild(child);
    EXPECT_TRUE(log.contains("Assert failed"));
    EXPECT_EQ(child->getParent(), first.get());
    EXPECT_EQ(second->getChildrenCount(), 0u);
    EXPECT_EQ(first->getChildrenCount(), 1u);
    EXPECT_EQ(child->referenceCount(), refs);

    first->addChild(nullptr);
    EXPECT_EQ(first->getChildrenCount(), 1u);
}

// Covers another parent's child, a node without a parent, null and an unknown tag. Each call must
// return without touching the real parent's list.
TEST_F(NodeHierarchy, RemovingANonChildDoesNothing) {
    RefPtr<Node> parent{Node::create()};
    RefPtr<Node> other{Node::create()};
    RefPtr<Node> stranger{Node::create()};
    Node* child = Node::create();
    other->addChild(child);
    parent->removeChild(child);
    parent->removeChild(stranger);
    parent->removeChild(nullptr);
    parent->removeChildByTag(42);
    EXPECT_EQ(child->getParent(), other.get());
    EXPECT_EQ(other->getChildrenCount(), 1u);
}

TEST_F(NodeHierarchy, RemoveCleansUpOnlyWhenAsked) {
    std::vector<std::string> journal;
    RefPtr<Node> parent{Node::create()};
    RefPtr<JournalNode> kept{JournalNode::create("kept", &journal)};
    RefPtr<JournalNode> dropped{JournalNode::create("dropped", &journal)};
    kept->addChild(JournalNode::create("kept-child", &journal));
    parent->addChild(kept);
    parent->addChild(dropped);
    // Removes the pool's references, leaving one from the RefPtr and one from the parent, so the
    // later count of 1 shows that the parent let go.
    AutoreleasePool::instance().drain();

    parent->removeChild(kept, false);
    parent->removeChild(dropped, true);
    // The list has no line for kept or its child, since removal without cleanup must not reach
    // either of them.
    EXPECT_EQ(journal, (std::vector<std::string>{"cleanup dropped"}));
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(kept->getParent(), nullptr);
    // Released by the parent, alive through our references only.
    EXPECT_EQ(kept->referenceCount(), 1u);

    journal.clear();
    parent->addChild(kept);
    parent->removeAllChildren(true);
    // Cleanup goes down the subtree, parent first. No suffix appears because the parent was never
    // entered.
    EXPECT_EQ(journal, (std::vector<std::string>{"cleanup kept", "cleanup kept-child"}));
}

TEST_F(NodeHierarchy, TagsFindAndRemoveChildren) {
    RefPtr<Node> parent{Node::create()};
    Node* a = named("a");
    // The third argument is the tag, which the lookups below use.
    parent->addChild(a, 0, 7);
    parent->addChild(named("b"), 0, 8);
    EXPECT_EQ(parent->getChildByTag(7), a);
    EXPECT_EQ(parent->getChildByTag(9), nullptr);
    parent->removeChildByTag(7);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(NodeHierarchy, ReleasingTheRootFreesTheWholeSubtree) {
    // Anything left in the pool would be freed by the later drain and upset the comparison, so it
    // goes before the count is taken.
    AutoreleasePool::instance().drain();
    const std::size_t before = Ref::liveCount();
    Node* root = Node::create();
    // The root has no parent, so it needs this reference to outlive the drain. The other nodes
    // live on through their parents.
    root->retain();
    for (int i = 0; i < 3; ++i) {
        Node* branch = Node::create();
        root->addChild(branch, i);
        for (int j = 0; j < 4; ++j)
            branch->addChild(Node::create(), -j);
    }
    AutoreleasePool::instance().drain();
    // One root, 3 branches and 3 * 4 leaves make 16 nodes.
    EXPECT_EQ(Ref::liveCount(), before + 16);
    root->release();
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(NodeHierarchy, ARemovedChildHeldElsewhereSurvives) {
    RefPtr<Node> parent{Node::create()};
    RefPtr<Node> child{Node::create()};
    parent->addChild(child);
    AutoreleasePool::instance().drain();
    // Destroying the parent has to clear the child's back pointer, which would otherwise refer to
    // freed memory.
    parent.reset();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->referenceCount(), 1u);
}

// ---- colour ----

TEST_F(NodeColour, OpacityCascadesOnlyFromCascadingParents) {
    RefPtr<Node> root{Node::create()};
    Node* child = Node::create();
    Node* grandchild = Node::create();
    root->addChild(child);
    child->addChild(grandchild);

    root->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);  // the root does not cascade

    root->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    EXPECT_EQ(child->getOpacity(), 128);
    // The displayed value is the node's own opacity times what its parent passes on: 128 * 128 /
    // 255 = 64. The node's own value stays at 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // the child does not cascade

    child->setCascadeOpacityEnabled(true);
    // Switching cascading on updates the children at once; the grandchild's own 255 times the 64
    // its parent displays gives 64.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    root->setOpacity(0);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 0);
    root->setOpacity(255);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);

    // A node added later picks up what is passed on; one taken away drops it.
    Node* late = Node::create();
    late->setOpacity(200);
    child->addChild(late);
    // The root is back at 255, so the parent displays 128 and the new node gets 200 * 128 / 255 =
    // 100 in whole numbers.
    EXPECT_EQ(late->getDisplayedOpacity(), 200 * 128 / 255);
    child->removeChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 200);

    root->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(NodeColour, ColourCascadesPerChannel) {
    RefPtr<Node> root{Node::create()};
    root->setCascadeColorEnabled(true);
    Node* child = Node::create();
    root->addChild(child);
    root->setColor(Color3B{255, 128, 0});
    EXPECT_EQ(child->getColor(), (Color3B{255, 255, 255}));
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{255, 128, 0}));
    child->setColor(Color3B{128, 255, 255});
    // Channel by channel: 128 * 255 / 255 = 128, 255 * 128 / 255 = 128, and 255 * 0 / 255 = 0.
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 128, 0}));
    root->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 255, 255}));
}

// ---- lifecycle ----

TEST_F(NodeLifecycle, EnterAndExitReachTheWholeTreeParentFirstOnEnterChildrenFirstOnExit) {
    std::vector<std::string> journal;
    RefPtr<JournalNode> root{JournalNode::create("root", &journal)};
    JournalNode* a = JournalNode::create("a", &journal);
    a->addChild(JournalNode::create("a1", &journal));
    root->addChild(a);
    root->addChild(JournalNode::create("b", &journal));

    // Called by hand in place of a director, which makes the root count as running without any
    // scene.
    root->onEnter();
    EXPECT_TRUE(root->isRunning());
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(journal, (std::vector<std::string>{"enter root", "enter a (parent on)",
                                                 "enter a1 (parent on)", "enter b (parent on)"}));
    journal.clear();
    root->onEnterTransitionDidFinish();
    // One finish line for each of the four nodes in the tree.
    EXPECT_EQ(journal.size(), 4u);

    // A child added to a running node enters at once; one removed exits at once.
    journal.clear();
    JournalNode* late = JournalNode::create("late", &journal);
    a->addChild(late);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"enter late (parent on)", "finish late (parent on)"}));
    journal.clear();
    // All three calls come while the child still has its running parent, so it is detached after
    // cleanup and not before.
    a->removeChild(late);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"start-exit late (parent on)", "exit late (parent on)",
                                        "cleanup late (parent on)"}));

    journal.clear();
    // The two exit phases are separate passes: the whole tree hears that the exit has started
    // before any node exits.
    root->onExitTransitionDidStart();
    root->onExit();
    EXPECT_FALSE(root->isRunning());
    EXPECT_FALSE(a->isRunning());
    // Every child is told while its parent still counts as running.
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "start-exit root", "start-exit a (parent on)",
                           "start-exit a1 (parent on)", "start-exit b (parent on)", "exit root",
                           "exit a (parent on)", "exit a1 (parent on)", "exit b (parent on)"}));
}

// ---- grid hook ----

TEST_F(NodeGrid, AnActiveGridWrapsTheSubtreeDrawing) {
    RefPtr<Node> root{Node::create()};
    root->setName("root");
    Node* target = named("target");
    target->setPosition(Vec2(30, 40));
    root->addChild(target);
    GridBase* grid = GridBase::create(GridBase::Kind::Grid3D, GridSize{2, 2}, Size(10, 10));
    ASSERT_NE(grid, nullptr);
    target->setGrid(grid);
    EXPECT_EQ(target->getGrid(), grid);

    RecordingRenderer renderer;
    // With the grid attached but not active, the visit must draw as usual and report no grid
    // events.
    root->visit(renderer, AffineTransform::identity());
    EXPECT_TRUE(renderer.gridEvents.empty());
    grid->setActive(true);
    root->visit(renderer, AffineTransform::identity());
    // The grid and where its node lies in the world.
    EXPECT_EQ(renderer.gridEvents,
              (std::vector<std::string>{"begin 2x2 at 30.000000, 40.000000", "end 2x2"}));

    // The node keeps its grid alive.
    AutoreleasePool::instance().drain();
    // The pool's reference is gone, so the one that remains is the node's. Clearing the grid gives
    // it up, and grid is not read afterwards.
    EXPECT_EQ(grid->referenceCount(), 1u);
    target->setGrid(nullptr);
    EXPECT_EQ(target->getGrid(), nullptr);
}

// ---- timers and actions through the director ----

// An action that never ends and counts its steps.
class CountingAction : public Action {
public:
    CountingAction() = default;
    Action* clone() const override { return makeAutoreleased<CountingAction>(); }
    // Staying unfinished keeps the action registered, so steps keeps counting for as long as its
    // node runs.
    bool isDone() const override { return false; }
    void step(float) override { ++steps; }
    void update(float) override {}
    int steps = 0;
};

class TickingNode : public Node {
public:
    // The optional outside counter lives in the test, so ticks can still be read after the node
    // has been freed.
    static TickingNode* create(int* outsideTicks = nullptr) {
        auto* node = new TickingNode(outsideTicks);
        node->autorelease();
        return node;
    }
    void tick(float) {
        ++ticks;
        if (m_outsideTicks)
            ++*m_outsideTicks;
    }
    // Counts the per-frame update separately from tick(), since scheduleUpdate() and schedule()
    // are two different ways to be called.
    void update(float) override { ++updates; }
    int ticks = 0;
    int updates = 0;

private:
    explicit TickingNode(int* outsideTicks) : m_outsideTicks(outsideTicks) {}
    int* m_outsideTicks;
};

using NodeScheduling = DirectorTest;

TEST_F(NodeScheduling, TimersAndActionsWaitUntilTheNodeRuns) {
    RefPtr<TickingNode> node{TickingNode::create()};
    // The timers and the action are registered while the node is outside any scene. They must
    // exist at once, as the checks below show, yet stay paused.
    node->schedule(&TickingNode::tick);
    node->scheduleUpdate();
    auto* action = makeAutoreleased<CountingAction>();
    node->runAction(action);
    EXPECT_TRUE(node->isScheduled(&TickingNode::tick));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    step();
    step();
    EXPECT_EQ(node->ticks, 0);
    EXPECT_EQ(node->updates, 0);
    EXPECT_EQ(action->steps, 0);

    // Entering the running scene starts all three, and the two earlier steps are not made up for:
    // each count is 1.
    m_scene->addChild(node);
    step();
    EXPECT_EQ(node->ticks, 1);
    EXPECT_EQ(node->updates, 1);
    EXPECT_EQ(action->steps, 1);

    // Leaving without cleanup pauses; coming back resumes.
    node->removeFromParent(false);
    step();
    EXPECT_EQ(node->ticks, 1);
    EXPECT_EQ(action->steps, 1);
    // Nothing is scheduled again here, so the counts can reach 2 only if the registrations
    // survived the removal.
    m_scene->addChild(node);
    step();
    EXPECT_EQ(node->ticks, 2);
    EXPECT_EQ(action->steps, 2);

    // Explicit pause and resume of a running node.
    node->pause();
    step();
    EXPECT_EQ(node->ticks, 2);
    // Frames spent paused are not counted: the ticks go from 2 to 3 on the one step after
    // resuming.
    node->resume();
    step();
    EXPECT_EQ(node->ticks, 3);
}

TEST_F(NodeScheduling, CleanupStopsEverythingInTheSubtree) {
    TickingNode* parent = TickingNode::create();
    TickingNode* child = TickingNode::create();
    parent->addChild(child);
    m_scene->addChild(parent);
    child->schedule(&TickingNode::tick, 0.0f);
    child->scheduleUpdate();
    child->runAction(makeAutoreleased<CountingAction>());
    step();
    ASSERT_EQ(child->ticks, 1);

    // Keeps the child readable after its parent, which owns it, is removed.
    RefPtr<TickingNode> keep(child);
    // Cleanup is asked of the parent alone and has to reach the child's timers and action.
    parent->removeFromParent(true);
    step();
    EXPECT_EQ(child->ticks, 1);
    EXPECT_EQ(child->updates, 1);
    EXPECT_FALSE(child->isScheduled(&TickingNode::tick));
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeScheduling, ANodeFreedWithoutCleanupLeavesNoTimerBehind) {
    int ticks = 0;
    TickingNode* node = TickingNode::create(&ticks);
    m_scene->addChild(node);
    node->schedule(&TickingNode::tick);
    node->scheduleUpdate();
    step();
    ASSERT_EQ(ticks, 1);
    // Detached without cleanup, the node is freed at once. Its timers must go with it: a
    // stale entry would wake up for the next node allocated at the same address.
    const Ref* former = node;
    // The scene holds the one reference left, so the removal below destroys the node on the spot.
    ASSERT_EQ(node->referenceCount(), 1u);
    node->removeFromParent(false);
    // The old pointer serves purely as a lookup key and is never dereferenced. The cast is there
    // because isScheduled() takes a non-const target.
    EXPECT_FALSE(Director::getInstance()->getScheduler()->isScheduled(
        ScheduleKey::of(&TickingNode::tick), const_cast<Ref*>(former)));
    step();
    EXPECT_EQ(ticks, 1);
}

TEST_F(NodeScheduling, TheSceneAndItsNodesDieWhenReplaced) {
    AutoreleasePool::instance().drain();
    // The first scene is part of this count, which is why the test must end with exactly one other
    // scene in its place.
    const std::size_t before = Ref::liveCount();
    Scene* next = Scene::create();
    TickingNode* node = TickingNode::create();
    next->addChild(node);
    node->schedule(&TickingNode::tick);
    node->runAction(makeAutoreleased<CountingAction>());
    Director::getInstance()->replaceScene(next);
    // The fixture's reference would keep the first scene alive after it is replaced and leave the
    // final count one too high.
    m_scene.reset();
    step();
    step();
    // Asks for at least one tick, so the test does not depend on which of the two steps the new
    // scene starts running in.
    EXPECT_GE(node->ticks, 1);
    // Replacing again frees that scene, its node and the node's action; what is left is the
    // newest scene in place of the first one.
    Director::getInstance()->replaceScene(Scene::create());
    step();
    EXPECT_EQ(Ref::liveCount(), before);
}

}  // namespace
}  // namespace kiln
