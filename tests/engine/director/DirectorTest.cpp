/*
 * Drives the director frame by frame and reads what happened from a journal that the probe scenes
 * write to. Replace, push, pop and end only file a request, which the next frame carries out, so
 * most tests make the call, step, and then compare the journal, the stack size and the tick
 * counters. Counts of live objects show that scenes which left were really freed. The remaining
 * tests cover pausing, the clock, the order of work within a frame, sizes, and a scene squeezed
 * about an edge.
 */
#include "director/Director.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "Probes.h"
#include "actions/Scale.h"
#include "base/AutoreleasePool.h"
#include "base/Ref.h"
#include "director/GLView.h"
#include "scene/Node.h"
#include "support/EngineFixture.h"
#include "support/ParamName.h"

namespace kiln::test {
namespace {

class DirectorTest : public EngineFixture {
protected:
    // A scene with a few children, a running timer and a running action.
    ProbeScene* busyScene(const char* name, int* ticks, int* steps) {
        // The scene comes back autoreleased, so the caller hands it to the director before the
        // pool is drained.
        ProbeScene* scene = ProbeScene::create(&journal, name);
        for (int i = 0; i < 3; ++i)
            scene->addChild(Node::create());
        scene->startTicking(ticks);
        scene->runAction(CountingAction::create(steps));
        return scene;
    }

    // Entries read "name:event" in the order they happened. Tests clear it just before the step
    // they care about.
    Journal journal;
};

TEST_F(DirectorTest, RunWithSceneEntersAtOnce) {
    ProbeScene* a = ProbeScene::create(&journal, "A");
    director()->runWithScene(a);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
    // No frame has been stepped yet: with nothing running before it, the scene enters inside the
    // call.
    EXPECT_EQ(journal, (Journal{"A:onEnter", "A:onEnterTransitionDidFinish"}));
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
}

TEST_F(DirectorTest, ReplaceTakesEffectAtTheStartOfTheNextFrameAndFreesTheOldScene) {
    AutoreleasePool::instance().drain();
    const std::size_t base = Ref::liveCount();
    int aTicks = 0, aSteps = 0;
    director()->runWithScene(busyScene("A", &aTicks, &aSteps));
    stepFrames(2);
    ASSERT_EQ(aTicks, 2);
    ASSERT_EQ(aSteps, 2);

    const std::size_t beforeB = Ref::liveCount();
    ProbeScene* b = ProbeScene::create(&journal, "B");
    // The number of objects that creating one probe scene adds, needed for the count after the
    // switch.
    const std::size_t bObjects = Ref::liveCount() - beforeB;
    int bTicks = 0;
    b->startTicking(&bTicks);
    director()->replaceScene(b);
    // Nothing changes before the next frame.
    EXPECT_NE(director()->getRunningScene(), b);
    EXPECT_EQ(director()->getNextScene(), b);
    EXPECT_EQ(countOf(journal, "A:onExit"), 0);

    // From here on the journal holds the events of the switching frame alone.
    journal.clear();
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(director()->getNextScene(), nullptr);
    // The old scene leaves and dies before the new one enters; its timer and action did not
    // run in this frame, the new scene's timer did.
    EXPECT_EQ(journal, (Journal{"A:onExitTransitionDidStart", "A:onExit", "A:cleanup", "A:dtor",
                                "B:onEnter", "B:onEnterTransitionDidFinish", "B:tick"}));
    // Only B's objects remain on top of the base, so A's children and its action died with it.
    EXPECT_EQ(Ref::liveCount(), base + bObjects);
    stepFrames(5);
    EXPECT_EQ(aTicks, 2);
    EXPECT_EQ(aSteps, 2);
    // One tick in the switching frame and five after it make 6, while A stays at the 2 it had.
    EXPECT_EQ(bTicks, 6);
}

TEST_F(DirectorTest, SecondReplaceInOneFrameWins) {
    director()->runWithScene(ProbeScene::create(&journal, "A"));
    ProbeScene* c = ProbeScene::create(&journal, "C");
    director()->replaceScene(ProbeScene::create(&journal, "B"));
    director()->replaceScene(c);
    journal.clear();
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), c);
    EXPECT_EQ(countOf(journal, "B:onEnter"), 0);
    // B was dropped while still waiting: it is freed without ever having entered.
    EXPECT_EQ(countOf(journal, "B:dtor"), 1);
    EXPECT_EQ(countOf(journal, "A:dtor"), 1);
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
}

TEST_F(DirectorTest, NullScenesAreRefusedAndTheRunningSceneStays) {
    ProbeScene* a = ProbeScene::create(&journal, "A");
    director()->runWithScene(a);
    director()->replaceScene(nullptr);
    director()->pushScene(nullptr);
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), a);
    // One assert for each of the two null calls.
    EXPECT_EQ(log().count("Assert failed"), 2u);
}

TEST_F(DirectorTest, PushKeepsTheOldSceneAndPopReturnsToIt) {
    int aTicks = 0, aSteps = 0;
    ProbeScene* a = busyScene("A", &aTicks, &aSteps);
    director()->runWithScene(a);
    stepFrames(1);

    ProbeScene* b = ProbeScene::create(&journal, "B");
    director()->pushScene(b);
    // Cleared after the push, so the single A:onExit found below must come from a frame and not
    // from the call itself.
    journal.clear();
    stepFrames(3);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(director()->getSceneStackSize(), 2u);
    EXPECT_EQ(countOf(journal, "A:onExit"), 1);
    // Cleanup would strip the scene of its timer and action, which it needs when it comes back.
    EXPECT_EQ(countOf(journal, "A:cleanup"), 0);
    // Exited but kept: its timer and action wait.
    EXPECT_EQ(aTicks, 1);
    EXPECT_EQ(aSteps, 1);

    director()->popScene();
    journal.clear();
    stepFrames(2);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
    EXPECT_EQ(journal[0], "B:onExitTransitionDidStart");
    EXPECT_EQ(countOf(journal, "B:cleanup"), 1);
    EXPECT_EQ(countOf(journal, "B:dtor"), 1);
    EXPECT_EQ(countOf(journal, "A:onEnter"), 1);
    // A ticks already in the frame that brings it back, so two frames take it from 1 to 3.
    EXPECT_EQ(aTicks, 3);
    EXPECT_EQ(aSteps, 3);
}

TEST_F(DirectorTest, PopToRootCleansUpEveryoneAboveTheRoot) {
    ProbeScene* a = ProbeScene::create(&journal, "A");
    director()->runWithScene(a);
    director()->pushScene(ProbeScene::create(&journal, "B"));
    // A frame after each push lets the scene really enter before the next one covers it.
    stepFrames(1);
    director()->pushScene(ProbeScene::create(&journal, "C"));
    stepFrames(1);
    ASSERT_EQ(director()->getSceneStackSize(), 3u);

    director()->popToRootScene();
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
    for (const char* name : {"B", "C"}) {
        EXPECT_EQ(countOf(journal, std::string(name) + ":cleanup"), 1) << name;
        EXPECT_EQ(countOf(journal, std::string(name) + ":dtor"), 1) << name;
        // B left when C covered it, and C leaves now. Popping to the root must not make B exit a
        // second time.
        EXPECT_EQ(countOf(journal, std::string(name) + ":onExit"), 1) << name;
    }
    // Once at the start and once on the return.
    EXPECT_EQ(countOf(journal, "A:onEnter"), 2);
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheDirector) {
    director()->runWithScene(ProbeScene::create(&journal, "A"));
    director()->popScene();
    // With nothing left to return to, the pop leaves the director without a scene.
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getSceneStackSize(), 0u);
    EXPECT_EQ(countOf(journal, "A:cleanup"), 1);
    EXPECT_EQ(countOf(journal, "A:dtor"), 1);
}

TEST_F(DirectorTest, EndReleasesEverySceneAtTheNextFrameAndCanStartAgain) {
    AutoreleasePool::instance().drain();
    const std::size_t base = Ref::liveCount();
    int ticks = 0, steps = 0;
    director()->runWithScene(busyScene("A", &ticks, &steps));
    director()->pushScene(ProbeScene::create(&journal, "B"));
    stepFrames(1);
    director()->end();
    // end() is only a request too: the scene runs on until the next frame.
    EXPECT_NE(director()->getRunningScene(), nullptr);
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(countOf(journal, "A:dtor"), 1);
    EXPECT_EQ(countOf(journal, "B:dtor"), 1);
    EXPECT_EQ(Ref::liveCount(), base);

    ProbeScene* c = ProbeScene::create(&journal, "C");
    // The same director takes a first scene again after it has ended.
    director()->runWithScene(c);
    EXPECT_EQ(director()->getRunningScene(), c);
}

TEST_F(DirectorTest, PauseStopsActionsAndTimersButNotTheClock) {
    int ticks = 0, steps = 0;
    director()->runWithScene(busyScene("A", &ticks, &steps));
    stepFrames(3);
    const ClockTime before = director()->clockNow();

    director()->pause();
    EXPECT_TRUE(director()->isPaused());
    // While paused the director reports a slower interval of its own, a quarter of a second.
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 0.25);
    stepFrames(60);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(steps, 3);
    const ClockTime after = director()->clockNow();
    // Both times are turned into microseconds first, because the seconds roll over on the way: 3
    // frames stand at 0.05 s and 60 more bring the clock to 1.05 s.
    EXPECT_EQ(after.seconds * 1000000 + after.microseconds -
                  (before.seconds * 1000000 + before.microseconds),
              1000000);

    director()->resume();
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
    stepFrames(2);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(steps, 5);
}

TEST_F(DirectorTest, IntervalSetWhilePausedAppliesOnResume) {
    director()->pause();
    director()->setAnimationInterval(1.0 / 30.0);
    // The new interval is remembered but stays hidden behind the paused one.
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 0.25);
    director()->resume();
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30.0);
    director()->setAnimationInterval(0.0);  // refused
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30.0);
}

TEST_F(DirectorTest, ClockSumsTheFramesExactly) {
    EXPECT_EQ(director()->clockNow().seconds, 0);
    EXPECT_EQ(director()->clockNow().microseconds, 0);
    stepFrames(90);
    // 90 frames of 1/60 s are exactly 1.5 s. Rounding each frame to 16667 microseconds would end
    // 30 microseconds too late.
    EXPECT_EQ(director()->clockNow().seconds, 1);
    EXPECT_EQ(director()->clockNow().microseconds, 500000);
    EXPECT_EQ(director()->getTotalFrames(), 90u);
    // Frames with nonsense dt still count as frames but add no time.
    director()->stepFrame(-1.0f);
    director()->stepFrame(std::numeric_limits<float>::quiet_NaN());
    director()->stepFrame(std::numeric_limits<float>::infinity());
    EXPECT_EQ(director()->clockNow().microseconds, 500000);
    EXPECT_EQ(director()->getTotalFrames(), 93u);
    // The last dt was infinite and is reported as zero.
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 0.0f);
}

TEST_F(DirectorTest, FrameRunsActionsThenTimersThenDrawsThenDrains) {
    CountingRenderer renderer;
    director()->setRenderer(&renderer);
    int ticks = 0, steps = 0;
    ProbeScene* a = ProbeScene::create(&journal, "A");
    a->startTicking(&ticks);
    a->runAction(CountingAction::create(&steps, &journal));
    director()->runWithScene(a);
    // Empties the pool now, so that the frame's own drain has only the transient scene to show in
    // the journal.
    AutoreleasePool::instance().drain();

    journal.clear();
    // Autoreleased during the frame: gone once the frame is over.
    ProbeScene* transient = ProbeScene::create(&journal, "T");
    stepFrames(1);
    EXPECT_EQ(journal, (Journal{"action:step", "A:tick", "A:draw", "T:dtor"}));
    EXPECT_EQ(renderer.flushes, 1);
    (void)transient;

    // Paused: drawing goes on, nothing else runs.
    director()->pause();
    journal.clear();
    stepFrames(1);
    EXPECT_EQ(journal, (Journal{"A:draw"}));
    // The renderer lives on this function's stack, so the director must let go of it before the
    // function returns.
    director()->setRenderer(nullptr);
}

TEST_F(DirectorTest, MainLoopMeasuresRealTimeAndSkipsTheTimeSpentPaused) {
    director()->mainLoop();
    // There is no earlier frame to measure from, so the first one has no length.
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 0.0f);  // first frame
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    director()->mainLoop();
    // A sleep lasts at least 3 ms; the lower limit of 2 ms leaves room for clock precision.
    EXPECT_GT(director()->getDeltaTime(), 0.002f);
    director()->pause();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    director()->resume();
    director()->mainLoop();
    // Resuming starts the measurement afresh, so the pause does not arrive as one long frame.
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 0.0f);
}

TEST_F(DirectorTest, WinSizeIsTheDesignSizeOrTheFrameWithoutOne) {
    resizeFrame(1536, 2048);
    // The frame has two pixels to each design unit here, so 1536 x 2048 pixels become 768 x 1024.
    EXPECT_EQ(director()->getWinSize(), Size(768, 1024));
    EXPECT_EQ(director()->getWinSizeInPixels(), Size(1536, 2048));
    EXPECT_EQ(director()->getVisibleSize(), Size(768, 1024));
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 0));

    GLView* plain = GLView::createWithFrameSize(480, 800);
    director()->setOpenGLView(plain);
    EXPECT_EQ(director()->getWinSize(), Size(480, 800));
    // The y axis is flipped against the height of the view: 800 - 20 = 780.
    EXPECT_EQ(director()->convertToGL(Vec2(10, 20)), Vec2(10, 780));
}

TEST_F(DirectorTest, DestroyInstanceFreesScenesActionsAndServices) {
    AutoreleasePool::instance().drain();
    const std::size_t base = Ref::liveCount();
    int ticks = 0, steps = 0;
    director()->runWithScene(busyScene("A", &ticks, &steps));
    director()->pushScene(busyScene("B", &ticks, &steps));
    stepFrames(1);
    // An action on a node outside any scene is kept alive by the action manager alone.
    Node* loose = Node::create();
    loose->runAction(CountingAction::create(&steps));
    // Takes away the pool's hold on the loose node, so only the action manager keeps it.
    AutoreleasePool::instance().drain();
    ASSERT_GT(Ref::liveCount(), base);

    Director::destroyInstance();
    EXPECT_FALSE(Director::hasInstance());
    // Back at the base count: both scenes, the loose node and their actions are gone.
    EXPECT_EQ(Ref::liveCount(), base);
    EXPECT_EQ(countOf(journal, "A:dtor"), 1);
    EXPECT_EQ(countOf(journal, "B:dtor"), 1);

    // A new director starts from nothing.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u);
}

TEST_F(DirectorTest, GLDefaultsGoThroughTheInstalledHandler) {
    // An unset handler must be skipped, not called.
    director()->setGLDefaultValues();  // no handler: nothing happens
    int calls = 0;
    director()->setGLDefaultsHandler([&calls] { ++calls; });
    director()->setGLDefaultValues();
    EXPECT_EQ(calls, 1);
}

struct SqueezeCase {
    Vec2 anchor;
    Vec2 fixedPoint;  // the window point that must not move
    // Only its y is compared by the test.
    Vec2 topCentreAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SqueezeCase. It replaces the raw byte dump in messages.
void PrintTo(const SqueezeCase& c, std::ostream* out) {
    *out << "anchor y " << c.anchor.y;
}

class DirectorSqueeze : public EngineFixture, public ::testing::WithParamInterface<SqueezeCase> {};

// The screen fit squeezes the running scene vertically with a scale-to, anchored at the edge
// away from the banner.
TEST_P(DirectorSqueeze, RunningSceneScalesAboutItsAnchorEdge) {
    const SqueezeCase& c = GetParam();
    // This probe gets no journal, as only its geometry matters here.
    ProbeScene* scene = ProbeScene::create(nullptr, "A");
    director()->runWithScene(scene);
    EXPECT_EQ(scene->getContentSize(), Size(768, 1024));
    scene->setAnchorPoint(c.anchor);
    scene->runAction(ScaleTo::create(0.5f, 1.0f, 0.91f));
    step(0.25f);
    // Halfway through the half-second action the scale must lie strictly between start and end,
    // whatever the exact curve.
    EXPECT_GT(scene->getScaleY(), 0.91f);
    EXPECT_LT(scene->getScaleY(), 1.0f);
    step(0.25f);
    EXPECT_FLOAT_EQ(scene->getScaleY(), 0.91f);
    EXPECT_FLOAT_EQ(scene->getScaleX(), 1.0f);
    // Scaling leaves the anchor where it is, so the point on that edge must map to itself.
    const Vec2 fixed = scene->convertToWorldSpace(c.fixedPoint);
    EXPECT_NEAR(fixed.x, c.fixedPoint.x, 1e-3f);
    EXPECT_NEAR(fixed.y, c.fixedPoint.y, 1e-3f);
    const Vec2 top = scene->convertToWorldSpace(Vec2(384, 1024));
    // Anchored at the bottom, the top edge drops to 1024 * 0.91 = 931.84; anchored at the top, it
    // stays at 1024.
    EXPECT_NEAR(top.y, c.topCentreAfter.y, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Anchors, DirectorSqueeze,
                         ::testing::Values(
                             // Banner at the top: anchored at the bottom centre.
                             SqueezeCase{{0.5f, 0.0f}, {384, 0}, {384, 1024 * 0.91f}},
                             // Banner at the bottom: anchored at the top centre.
                             SqueezeCase{{0.5f, 1.0f}, {384, 1024}, {384, 1024}}),
                         kiln::test::PrintedName());

}  // namespace
}  // namespace kiln::test
