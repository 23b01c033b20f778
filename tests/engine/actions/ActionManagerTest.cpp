/*
 * Steps an action manager by hand, without a director, and pins down the order of an update, what
 * the manager keeps alive, and what happens when a callback changes it in mid-step. Actions go in
 * through run() and advance only in frames(), at 1/60 s a frame, so 60 points in 1 s means 1 point
 * per frame. The order of the run() calls is part of many scenarios, since it decides who has
 * already been stepped when a callback fires. Action pointers are borrowed: unless a test retains
 * them, they are good only while the manager or the autorelease pool holds the action.
 */
#include "actions/ActionManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionFixture.h"
#include "base/Log.h"

namespace kiln::test {
namespace {

class ActionManagerTest : public ActionFixture {
protected:
    // A forever action that logs `name` each frame it is stepped.
    RepeatForever* ticker(std::vector<std::string>& log, std::string name) {
        // The delay lasts exactly one frame, so each pass logs once per frame. The log is captured
        // by reference and must outlive the last update; the name is copied.
        return RepeatForever::create(Sequence::create(
            {DelayTime::create(kFrame), CallFunc::create([&log, name] { log.push_back(name); })}));
    }
};

TEST_F(ActionManagerTest, ActionsOfOneNodeAreSteppedInTheOrderAdded) {
    node->setPosition(0, 0);
    run(MoveTo::create(1, {100, 0}));
    run(MoveTo::create(1, {0, 100}));
    frames(30);
    // Both write the position each frame; the one started last writes last.
    EXPECT_NEAR(node->getPositionX(), 0, 1e-4f);
    // Half of the second has passed: the second move writes (0, 50) over the first one's (50, 0).
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3f);

    std::vector<std::string> log;
    RefPtr<Node> other{Node::create()};
    run(ticker(log, "a"));
    run(ticker(log, "x"), other.get());
    run(ticker(log, "b"));
    frames(2);
    // An update goes node by node, not in overall order of adding: "b" was added after "x" but
    // runs before it.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "x", "a", "b", "x"}));
}

TEST_F(ActionManagerTest, StartsOnAddAndStepsFromTheNextUpdate) {
    node->setPosition(0, 0);
    MoveTo* move = run(MoveTo::create(1, {60, 0}));
    EXPECT_EQ(move->getTarget(), node.get());
    node->setPosition(30, 0);  // the distance was measured when the action was added
    frames(1);
    // 60 points from the old start give 1 after one frame. Measured at the first step instead, the
    // way from 30 would give 30.5.
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4f);
}

TEST_F(ActionManagerTest, DoneActionsAreStoppedAndRemoved) {
    MoveBy* move = run(MoveBy::create(0.1f, {1, 1}));
    // Keeps the pointer valid for the checks after the manager lets go; without the matching
    // release the fixture would report a leak.
    move->retain();
    EXPECT_EQ(running(), 1u);
    // 0.1 s is six frames, so the action ends within the last of them and is removed in that same
    // update.
    frames(6);
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(move->getTarget(), nullptr) << "stopped";
    EXPECT_EQ(move->referenceCount(), 2u) << "our reference and the autorelease pool's";
    move->release();
}

TEST_F(ActionManagerTest, RetainsTheTargetWhileActionsRun) {
    const std::size_t before = Ref::liveCount();
    {
        // The raw pointer lives on the manager's reference alone once the pool is drained, so the
        // block ends before the action does.
        Node* loose = Node::create();
        run(MoveBy::create(0.5f, {10, 0}), loose);
        AutoreleasePool::instance().drain();  // the pool's reference is gone
        EXPECT_EQ(Ref::liveCount(), before + 2) << "node and action kept by the manager";
        EXPECT_EQ(running(loose), 1u);
    }
    frames(30);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Ref::liveCount(), before) << "both freed once the action is done";
}

TEST_F(ActionManagerTest, TagsFindAndRemoveTheFirstMatch) {
    Action* a = run(DelayTime::create(1));
    Action* b = run(DelayTime::create(1));
    Action* c = run(DelayTime::create(1));
    // Tags are set after adding, so the lookup has to read them when it is called. Two actions
    // share tag 8, and removing by tag takes one at a time, the earlier first.
    a->setTag(7);
    b->setTag(8);
    c->setTag(8);
    EXPECT_EQ(manager->getActionByTag(8, node), b);
    EXPECT_EQ(manager->getActionByTag(9, node), nullptr);
    manager->removeActionByTag(8, node);
    EXPECT_EQ(manager->getActionByTag(8, node), c);
    EXPECT_EQ(running(), 2u);
    manager->removeAction(a);
    EXPECT_EQ(running(), 1u);
    manager->removeAllActions();
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionManagerTest, PausedTargetsDoNotAdvance) {
    node->setPosition(0, 0);
    run(MoveBy::create(1, {60, 0}));
    frames(10);
    manager->pauseTarget(node);
    EXPECT_TRUE(manager->isTargetPaused(node));
    frames(100);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3f);
    manager->resumeTarget(node);
    frames(10);
    // The 100 paused frames are not caught up: ten frames before and ten after make 20 points.
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3f);
}

TEST_F(ActionManagerTest, AddedPausedWaitsForResume) {
    node->setPosition(0, 0);
    manager->addAction(MoveBy::create(1, {60, 0}), node, true);
    frames(10);
    EXPECT_EQ(node->getPositionX(), 0);
    // A second action joins the target's current state, whatever its own flag says.
    manager->addAction(MoveBy::create(1, {0, 60}), node, false);
    frames(10);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    manager->resumeTarget(node);
    frames(10);
    EXPECT_NEAR(node->getPositionY(), 10, 1e-3f);
}

TEST_F(ActionManagerTest, RunningTheSameActionTwiceIsRefused) {
    // The refusal is expected, so its message is kept off the output. Echo and listener are global
    // and are both put back, the listener also because it refers to a local counter.
    setLogEcho(false);
    int asserts = 0;
    const int id = addLogListener([&](LogLevel, const std::string&, const std::string& text) {
        if (text.find("already running") != std::string::npos)
            ++asserts;
    });
    Action* move = run(MoveBy::create(1, {1, 0}));
    manager->addAction(move, node, false);
    removeLogListener(id);
    setLogEcho(true);
    EXPECT_EQ(asserts, 1);
    EXPECT_EQ(running(), 1u);
}

// ---- removal from inside steps and callbacks ----

TEST_F(ActionManagerTest, StoppingAllActionsOfTheTargetFromACall) {
    node->setPosition(0, 0);
    int after = 0;
    run(MoveBy::create(1, {0, 60}));
    run(Sequence::create({DelayTime::create(0.1f),
                          CallFunc::create([&] { manager->removeAllActionsFromTarget(node); }),
                          CallFunc::create([&] { ++after; }), MoveBy::create(1, {100, 0})}));
    run(RotateBy::create(1, 60));
    // The delay ends in the sixth frame. The move stands before the sequence and has had six steps
    // (y 6), the rotation behind it only five (5 degrees).
    frames(6);
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(after, 0) << "the rest of the sequence does not run";
    const Vec2 stoppedAt = node->getPosition();
    EXPECT_NEAR(stoppedAt.y, 6, 1e-3f) << "the first action had its step in this frame";
    EXPECT_NEAR(node->getRotation(), 5, 1e-3f) << "the last one had not";
    frames(60);
    EXPECT_EQ(node->getPosition(), stoppedAt);
    EXPECT_NEAR(node->getRotation(), 5, 1e-3f);
}

TEST_F(ActionManagerTest, AnActionRemovingItself) {
    int calls = 0;
    // Declared first and captured by reference: the callback is built before the sequence exists
    // and reads the pointer only when an update runs it.
    Sequence* seq = nullptr;
    seq = Sequence::create({CallFunc::create([&] {
                                ++calls;
                                manager->removeAction(seq);
                            }),
                            CallFunc::create([&] { calls += 100; })});
    run(seq);
    run(MoveBy::create(1, {1, 0}));
    frames(3);
    // A sequence that went on after removing itself would reach 101 here.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(running(), 1u);
}

TEST_F(ActionManagerTest, RemovingALaterActionSkipsItsStep) {
    node->setPosition(0, 0);
    Action* later = nullptr;
    // The callback may name an action that is not created yet, because it runs in the first update
    // and not when it is added.
    run(CallFunc::create([&] { manager->removeAction(later); }));
    later = run(MoveBy::create(1, {60, 0}));
    frames(5);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionManagerTest, RemovingAnotherTargetsActionsFromACall) {
    RefPtr<Node> other{Node::create()};
    other->setPosition(0, 0);
    // Added first, so this node is stepped before the callback removes its action in the same
    // update: 1 point, and none in the second frame.
    run(MoveBy::create(1, {60, 0}), other.get());
    run(CallFunc::create([&] { manager->removeAllActionsFromTarget(other); }));
    frames(2);
    EXPECT_NEAR(other->getPositionX(), 1, 1e-3f) << "stepped once, in the frame before";
    EXPECT_EQ(running(other.get()), 0u);
}

TEST_F(ActionManagerTest, TargetFreedByItsOwnCallDiesAfterTheUpdate) {
    const std::size_t before = Ref::liveCount();
    Node* loose = Node::create();
    int calls = 0;
    run(Sequence::create({CallFuncN::create([&](Node* n) {
                              ++calls;
                              manager->removeAllActionsFromTarget(n);
                              // The node is still alive here: its actions are released only
                              // when the update ends.
                              n->setPosition(5, 5);
                          }),
                          DelayTime::create(1)}),
        loose);
    // Leaves the node held by its action alone, so the removal in the callback drops the last
    // thing that keeps it alive.
    AutoreleasePool::instance().drain();
    frames(1);
    EXPECT_EQ(calls, 1);
    // No pool is drained before this count: node and actions must be gone when the update returns.
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(ActionManagerTest, RemoveAllActionsFromACall) {
    RefPtr<Node> other{Node::create()};
    run(DelayTime::create(1), other.get());
    run(RepeatForever::create(DelayTime::create(1)));
    // Clears both nodes' actions, including the one that is being stepped and one that would never
    // end by itself.
    run(CallFunc::create([&] { manager->removeAllActions(); }));
    frames(1);
    EXPECT_EQ(running(), 0u);
    EXPECT_EQ(running(other.get()), 0u);
}

TEST_F(ActionManagerTest, ActionsAddedDuringAnUpdateStartInTheNext) {
    node->setPosition(0, 0);
    RefPtr<Node> other{Node::create()};
    other->setPosition(0, 0);
    // `other` is stepped after `node`: without the rule its new action would get this frame.
    run(CallFunc::create([&] {
        manager->addAction(MoveBy::create(1, {60, 0}), node, false);
        manager->addAction(MoveBy::create(1, {60, 0}), other, false);
    }));
    // Gives the second node a place in the update before it starts; otherwise the callback would
    // be the first to add it.
    run(DelayTime::create(5), other.get());
    frames(1);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(other->getPositionX(), 0);
    frames(1);
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4f);
    EXPECT_NEAR(other->getPositionX(), 1, 1e-4f);
}

TEST_F(ActionManagerTest, PausingTheTargetFromACallStopsItsRemainingSteps) {
    node->setPosition(0, 0);
    run(CallFunc::create([&] { manager->pauseTarget(node); }));
    run(MoveBy::create(1, {60, 0}));
    frames(3);
    // The move is still listed but has had no step, not even in the frame of the pause, since it
    // stands behind the callback.
    EXPECT_EQ(node->getPositionX(), 0);
}

TEST_F(ActionManagerTest, DestructionReleasesEverything) {
    const std::size_t before = Ref::liveCount();
    auto local = std::make_unique<ActionManager>();
    Node* loose = Node::create();
    local->addAction(RepeatForever::create(MoveBy::create(1, {1, 0})), loose, false);
    // The action carries a node as its argument, so destroying the manager has to free that one as
    // well, along with actions that never finished.
    local->addAction(CallFuncO::create([](Ref*) {}, Node::create()), loose, false);
    AutoreleasePool::instance().drain();
    EXPECT_GT(Ref::liveCount(), before);
    local.reset();
    EXPECT_EQ(Ref::liveCount(), before);
}

}  // namespace
}  // namespace kiln::test
