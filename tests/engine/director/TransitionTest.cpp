/*
 * Plays scene transitions frame by frame and checks what they show on the way and what they leave
 * behind. The fixture runs a scene A, replaces it by a transition to a scene B and stops at
 * progress zero; the tests then step frames of 1/60 s and read the transition's state, the
 * director's running and next scene, and the journal in which the probe scenes note their
 * lifecycle. One suite takes all kinds through the whole hand-over, another looks at chosen kinds
 * halfway. The remaining tests cover refused arguments, odd durations, drawing order, replacement
 * midway and pushing. A hand-over takes two frames: one in which the transition finishes and names
 * B as next, and one in which the director switches.
 */
#include "director/Transition.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Probes.h"
#include "base/AutoreleasePool.h"
#include "base/Ref.h"
#include "input/TouchDispatcher.h"
#include "scene/Layer.h"
#include "support/EngineFixture.h"
#include "support/TouchDriver.h"

namespace kiln::test {
namespace {

// Everything a kind changes, node properties and drawing state, but not the raw progress.
struct Look {
    // Progress is left out because it grows in any running transition: with it, two looks would
    // differ even if nothing on screen had changed.
    Vec2 inPosition, outPosition;
    Vec2 inScale, outScale;
    float inRotation = 0, outRotation = 0;
    Vec2 inAnchor, outAnchor;
    bool inVisible = true, outVisible = true;
    int inOpacity = 255, outOpacity = 255, overlayAlpha = 0;
    float flip = 0, split = 0, wipe = 0, page = 0;
    // One visibility per tile, row by row starting from row 0.
    std::vector<float> tiles;
    // Compares member by member and exactly, with no margin for floats. A new member joins the
    // comparison by itself but has to be filled in lookOf as well.
    bool operator==(const Look&) const = default;
};

Look lookOf(const TransitionScene& t) {
    const Scene& in = *t.getInScene();
    const Scene& out = *t.getOutScene();
    Look look;
    look.inPosition = in.getPosition();
    look.outPosition = out.getPosition();
    // The axes are read separately because a flip shrinks one and leaves the other.
    look.inScale = Vec2(in.getScaleX(), in.getScaleY());
    look.outScale = Vec2(out.getScaleX(), out.getScaleY());
    look.inRotation = in.getRotation();
    look.outRotation = out.getRotation();
    look.inAnchor = in.getAnchorPoint();
    look.outAnchor = out.getAnchorPoint();
    look.inVisible = in.isVisible();
    look.outVisible = out.isVisible();
    look.inOpacity = t.getInSceneOpacity();
    look.outOpacity = t.getOutSceneOpacity();
    look.overlayAlpha = t.getOverlayColor().a;
    look.flip = t.getFlipAngle();
    look.split = t.getSplitOffset();
    look.wipe = t.getWipeFraction();
    look.page = t.getPageTurn();
    // With no rows or no columns the vector stays empty, and tiles then play no part in the
    // comparison.
    for (int r = 0; r < t.getTileRows(); ++r) {
        for (int c = 0; c < t.getTileColumns(); ++c)
            look.tiles.push_back(t.getTileVisibility(c, r));
    }
    return look;
}

class TransitionTest : public EngineFixture {
protected:
    // Runs A, then replaces it by a transition of `kind` to B lasting `duration`, stepping
    // one paused frame so that the transition has entered but not moved.
    TransitionScene* startTransition(int kind, float duration) {
        // Objects left in the pool by earlier code would otherwise be counted in `base` and die
        // later, which would throw off the count at the end of a hand-over.
        AutoreleasePool::instance().drain();
        base = Ref::liveCount();
        a = ProbeScene::create(&journal, "A");
        a->startTicking(&aTicks);
        director()->runWithScene(a);
        // This frame lets A start running. The transition is given B alone and takes its outgoing
        // scene from the director, so A has to be in place first.
        stepFrames(1);
        b = ProbeScene::create(&journal, "B");
        TransitionScene* t = Transition::create(kind, duration, b);
        if (!t)
            return nullptr;
        // The replacement is just a request; the frame stepped further down carries it out.
        director()->replaceScene(t);
        AutoreleasePool::instance().drain();
        // A paused frame still switches scenes but passes no time. The transition has thus entered
        // at progress 0, and the frames stepped by a test count from there.
        director()->pause();
        stepFrames(1);
        director()->resume();
        return t;
    }

    Journal journal;
    // Plain pointers that keep nothing alive. Once a hand-over is complete A has been destroyed,
    // so `a` must not be followed any more; its traces are in the journal and in `aTicks`.
    ProbeScene* a = nullptr;
    ProbeScene* b = nullptr;
    int aTicks = 0;
    std::size_t base = 0;  // live objects before A was made
};

class TransitionKinds : public TransitionTest, public ::testing::WithParamInterface<int> {};

TEST_P(TransitionKinds, HandsOverToItsSceneAtItsDurationAndNotBefore) {
    const int kind = GetParam();
    TransitionScene* t = startTransition(kind, 0.5f);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(static_cast<int>(t->getKind()), kind);
    // During a transition the director runs the transition itself, and both scenes are running
    // inside it, with touches switched off.
    EXPECT_EQ(director()->getRunningScene(), t);
    EXPECT_EQ(t->getInScene(), b);
    EXPECT_EQ(t->getOutScene(), a);
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    EXPECT_FALSE(director()->getTouchDispatcher()->isDispatchEnabled());
    EXPECT_EQ(t->getProgress(), 0.0f);
    const Look start = lookOf(*t);

    // 15 frames of 1/60 s are 0.25 s, half of the duration.
    stepFrames(15);
    EXPECT_NEAR(t->getProgress(), 0.5f, 1e-4f);
    EXPECT_NE(lookOf(*t), start) << "nothing moves at the midpoint";

    // 29 frames in all, about 0.483 s: the last moment at which nothing may have been handed over.
    stepFrames(14);
    EXPECT_FALSE(t->isFinished());
    EXPECT_EQ(director()->getNextScene(), nullptr);
    EXPECT_EQ(countOf(journal, "A:onExit"), 0);

    stepFrames(1);  // 0.5 s have passed
    EXPECT_TRUE(t->isFinished());
    EXPECT_EQ(director()->getNextScene(), b);
    // Finishing just names B as the next scene. The transition is still the running one until the
    // following frame.
    EXPECT_EQ(director()->getRunningScene(), t);

    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_TRUE(b->isRunning());
    // B entered with the transition and must not enter again when it takes over on its own.
    EXPECT_EQ(countOf(journal, "B:onEnter"), 1);
    EXPECT_EQ(countOf(journal, "B:onEnterTransitionDidFinish"), 1);
    EXPECT_EQ(countOf(journal, "A:onExit"), 1);
    EXPECT_EQ(countOf(journal, "A:cleanup"), 1);
    EXPECT_EQ(countOf(journal, "A:dtor"), 1);
    EXPECT_LT(indexOf(journal, "B:onEnter"), indexOf(journal, "B:onEnterTransitionDidFinish"));
    // A and the transition are both gone by now, so one object more than before the start remains.
    EXPECT_EQ(Ref::liveCount(), base + 1);  // only B is left
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEnabled());
    // The incoming scene is back to how it was given.
    EXPECT_EQ(b->getPosition(), Vec2(0, 0));
    // Many kinds move, scale, turn or hide B or shift its anchor on the way, and none of that may
    // stay with the scene.
    EXPECT_EQ(b->getScaleX(), 1.0f);
    EXPECT_EQ(b->getScaleY(), 1.0f);
    EXPECT_EQ(b->getRotation(), 0.0f);
    EXPECT_EQ(b->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(b->isVisible());

    // A's timer must have died with it. The counter belongs to the fixture, so it can still be
    // read after A is gone.
    const int ticks = aTicks;
    stepFrames(3);
    EXPECT_EQ(aTicks, ticks);
}

// Range leaves out its upper end, so this runs from 0 to kTransitionKindCount - 1.
INSTANTIATE_TEST_SUITE_P(AllKinds, TransitionKinds, ::testing::Range(0, kTransitionKindCount),
                         [](const ::testing::TestParamInfo<int>& kindInfo) {
                             // Gives names such as "7_FlipX". GoogleTest accepts just letters,
                             // digits and underscores here and wants each name once.
                             return std::to_string(kindInfo.param) + "_" +
                                    transitionKindName(static_cast<TransitionKind>(kindInfo.param));
                         });

TEST(TransitionScene, KindsAreNumberedAsTheNavigationTable) {
    // The position in this list is the kind's number. Tests below pass such numbers directly, for
    // example 11 for MoveInL and 25 for SlideInL, so a kind inserted in the middle would shift
    // their meaning.
    const std::vector<std::string> names = {"CrossFade",
                                            "Fade",
                                            "FadeBLTiles",
                                            "FadeDownTiles",
                                            "FadeTRTiles",
                                            "FadeUpTiles",
                                            "FlipAngular",
                                            "FlipX",
                                            "FlipY",
                                            "JumpZoom",
                                            "MoveInB",
                                            "MoveInL",
                                            "MoveInR",
                                            "MoveInT",
                                            "PageTurn",
                                            "Progress",
                                            "ProgressHorizontal",
                                            "ProgressInOut",
                                            "ProgressOutIn",
                                            "ProgressRadialCCW",
                                            "ProgressRadialCW",
                                            "ProgressVertical",
                                            "RotoZoom",
                                            "ShrinkGrow",
                                            "SlideInB",
                                            "SlideInL",
                                            "SlideInR",
                                            "SlideInT",
                                            "SplitCols",
                                            "SplitRows",
                                            "TurnOffTiles",
                                            "ZoomFlipAngular",
                                            "ZoomFlipX",
                                            "ZoomFlipY"};
    // Fatal, because the loop indexes the list up to the kind count and would run past its end if
    // the list were shorter.
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kTransitionKindCount));
    for (int k = 0; k < kTransitionKindCount; ++k) {
        EXPECT_EQ(transitionKindName(static_cast<TransitionKind>(k)),
                  names[static_cast<std::size_t>(k)]);
    }
}

// ---- what some kinds look like at the midpoint ----

struct Midpoint {
    TransitionKind kind;
    // Called with the transition at progress 0.5, while both scenes are still alive.
    std::function<void(const TransitionScene&)> check;
};

class TransitionMidpoint : public TransitionTest, public ::testing::WithParamInterface<Midpoint> {};

TEST_P(TransitionMidpoint, LooksAsItsKindSays) {
    TransitionScene* t = startTransition(static_cast<int>(GetParam().kind), 0.5f);
    ASSERT_NE(t, nullptr);
    stepFrames(15);
    GetParam().check(*t);
}

// Wider than a bare rounding margin because small errors in the summed frame times are multiplied:
// 0.00001 of progress is already about 0.008 of a 768-point way.
constexpr float kNear = 0.05f;

INSTANTIATE_TEST_SUITE_P(
    Kinds, TransitionMidpoint,
    ::testing::Values(
        Midpoint{TransitionKind::CrossFade,
                 [](const TransitionScene& ts) {
                     // Half of 255 is no whole number, so both 127 and 128 pass. The incoming
                     // scene stays opaque underneath while the outgoing one fades above it.
                     EXPECT_NEAR(ts.getOutSceneOpacity(), 127.5, 1.0);
                     EXPECT_EQ(ts.getInSceneOpacity(), 255);
                     EXPECT_FALSE(ts.isInSceneOnTop());
                 }},
        Midpoint{TransitionKind::Fade,
                 [](const TransitionScene& ts) {
                     // At the midpoint the overlay is fully opaque black, and the scenes have
                     // changed places behind it.
                     EXPECT_EQ(ts.getOverlayColor(), (Color4B{0, 0, 0, 255}));
                     EXPECT_FALSE(ts.getOutScene()->isVisible());
                     EXPECT_TRUE(ts.getInScene()->isVisible());
                 }},
        Midpoint{TransitionKind::FadeTRTiles,
                 [](const TransitionScene& ts) {
                     // 768 / 9 and 1024 / 12 are both about 85.33, so the tiles are square.
                     EXPECT_EQ(ts.getTileColumns(), 9);
                     EXPECT_EQ(ts.getTileRows(), 12);
                     EXPECT_EQ(ts.getTileVisibility(0, 0), 0.0f);  // bottom-left went first
                     // Row 0 is at the bottom and column 0 at the left, so {8, 11} is the
                     // top-right tile, which goes last and is still whole.
                     EXPECT_EQ(ts.getTileVisibility(8, 11), 1.0f);
                 }},
        Midpoint{TransitionKind::FadeBLTiles,
                 [](const TransitionScene& ts) {
                     // The same diagonal run the other way: the top-right tile is gone and the
                     // bottom-left one still whole.
                     EXPECT_EQ(ts.getTileVisibility(0, 0), 1.0f);
                     EXPECT_EQ(ts.getTileVisibility(8, 11), 0.0f);
                 }},
        Midpoint{TransitionKind::FadeUpTiles,
                 [](const TransitionScene& ts) {
                     // Rows alone set the order here; column 4 is simply the middle one of nine.
                     EXPECT_EQ(ts.getTileVisibility(4, 0), 0.0f);
                     EXPECT_EQ(ts.getTileVisibility(4, 11), 1.0f);
                 }},
        Midpoint{TransitionKind::FadeDownTiles,
                 [](const TransitionScene& ts) {
                     EXPECT_EQ(ts.getTileVisibility(4, 0), 1.0f);
                     EXPECT_EQ(ts.getTileVisibility(4, 11), 0.0f);
                 }},
        Midpoint{TransitionKind::TurnOffTiles,
                 [](const TransitionScene& ts) {
                     int off = 0;
                     for (int r = 0; r < ts.getTileRows(); ++r) {
                         for (int c = 0; c < ts.getTileColumns(); ++c) {
                             off += ts.getTileVisibility(c, r) == 0.0f ? 1 : 0;
                         }
                     }
                     // Half of the 9 * 12 = 108 tiles are off, give or take one for rounding.
                     EXPECT_NEAR(off, 54, 1);
                 }},
        Midpoint{TransitionKind::FlipX,
                 [](const TransitionScene& ts) {
                     // At 90 degrees the picture stands edge-on, so its width is zero while its
                     // height is untouched. This is where the outgoing scene gives way to the
                     // incoming one.
                     EXPECT_NEAR(ts.getFlipAngle(), 90.0f, kNear);
                     EXPECT_FALSE(ts.getOutScene()->isVisible());
                     EXPECT_NEAR(ts.getInScene()->getScaleX(), 0.0f, kNear);
                     EXPECT_EQ(ts.getInScene()->getScaleY(), 1.0f);
                 }},
        Midpoint{TransitionKind::ZoomFlipY,
                 [](const TransitionScene& ts) {
                     // The zoom is down to one half at the midpoint and applies to both axes; the
                     // flip then takes the height on to zero.
                     EXPECT_NEAR(ts.getInScene()->getScaleX(), 0.5f, kNear);
                     EXPECT_NEAR(ts.getInScene()->getScaleY(), 0.0f, kNear);
                 }},
        Midpoint{TransitionKind::JumpZoom,
                 [](const TransitionScene& ts) {
                     // Both scenes are at half size and a full design width away, one to the left
                     // and one to the right, so the jump is between the two.
                     EXPECT_NEAR(ts.getOutScene()->getPositionX(), -768.0f, kNear);
                     EXPECT_NEAR(ts.getOutScene()->getScale(), 0.5f, kNear);
                     EXPECT_NEAR(ts.getInScene()->getPositionX(), 768.0f, kNear);
                     EXPECT_NEAR(ts.getInScene()->getScale(), 0.5f, kNear);
                 }},
        Midpoint{TransitionKind::MoveInL,
                 [](const TransitionScene& ts) {
                     // Eased out with rate 2: sqrt(0.5) of the way in.
                     EXPECT_NEAR(ts.getInScene()->getPositionX(), -768.0f * (1 - 0.70710678f),
                                 kNear);
                     // The outgoing scene stays where it is and gets covered, unlike in the
                     // slides, where it is pushed out.
                     EXPECT_EQ(ts.getOutScene()->getPosition(), Vec2(0, 0));
                     EXPECT_TRUE(ts.isInSceneOnTop());
                 }},
        Midpoint{TransitionKind::MoveInT,
                 [](const TransitionScene& ts) {
                     // 1024 * 0.29289 is about 300, so the incoming scene still has 300 points to
                     // come down.
                     EXPECT_NEAR(ts.getInScene()->getPositionY(), 1024.0f * (1 - 0.70710678f),
                                 kNear);
                 }},
        Midpoint{TransitionKind::SlideInR,
                 [](const TransitionScene& ts) {
                     EXPECT_NEAR(ts.getInScene()->getPositionX(), 768.0f * (1 - 0.70710678f),
                                 kNear);
                     // The incoming scene is about 225 points to the right and the outgoing one
                     // about 543 to the left. That makes 768 together, so the two move edge to
                     // edge without a gap.
                     EXPECT_NEAR(ts.getOutScene()->getPositionX(), -768.0f * 0.70710678f, kNear);
                 }},
        Midpoint{TransitionKind::RotoZoom,
                 [](const TransitionScene& ts) {
                     // The outgoing scene has shrunk to almost nothing after two full turns, and
                     // the incoming one starts to grow from the same tiny scale.
                     EXPECT_NEAR(ts.getOutScene()->getScale(), 0.001f, 1e-3f);
                     EXPECT_NEAR(ts.getOutScene()->getRotation(), 720.0f, kNear);
                     EXPECT_NEAR(ts.getInScene()->getScale(), 0.001f, 1e-3f);
                 }},
        Midpoint{TransitionKind::ShrinkGrow,
                 [](const TransitionScene& ts) {
                     // The scale heads from 1 towards 0.01 and is eased like the moves above: 1 -
                     // 0.99 * 0.7071 is about 0.3.
                     EXPECT_NEAR(ts.getOutScene()->getScale(), 1.0f - 0.99f * 0.70710678f, 1e-3f);
                     // The anchors lie at one third and two thirds of the width, so the scenes
                     // shrink and grow about different points.
                     EXPECT_EQ(ts.getOutScene()->getAnchorPoint(), Vec2(1.0f / 3.0f, 0.5f));
                     EXPECT_EQ(ts.getInScene()->getAnchorPoint(), Vec2(2.0f / 3.0f, 0.5f));
                 }},
        Midpoint{TransitionKind::PageTurn,
                 [](const TransitionScene& ts) {
                     EXPECT_NEAR(ts.getPageTurn(), 0.5f, 1e-3f);
                     // The outgoing scene is the page being turned, so it has to lie above the one
                     // it uncovers.
                     EXPECT_FALSE(ts.isInSceneOnTop());
                 }},
        Midpoint{TransitionKind::ProgressRadialCW,
                 [](const TransitionScene& ts) {
                     EXPECT_NEAR(ts.getWipeFraction(), 0.5f, 1e-3f);
                     EXPECT_FALSE(ts.isInSceneOnTop());
                 }},
        Midpoint{TransitionKind::ProgressInOut,
                 [](const TransitionScene& ts) { EXPECT_TRUE(ts.isInSceneOnTop()); }},
        Midpoint{TransitionKind::SplitRows,
                 [](const TransitionScene& ts) {
                     // The offset peaks at the midpoint, when the outgoing strips are fully apart;
                     // that is the moment when the visible scene changes.
                     EXPECT_NEAR(ts.getSplitOffset(), 1.0f, 1e-3f);
                     EXPECT_TRUE(ts.getInScene()->isVisible());
                     EXPECT_FALSE(ts.getOutScene()->isVisible());
                 }}),
    [](const ::testing::TestParamInfo<Midpoint>& caseInfo) {
        // The name is the kind alone, so a kind can stand in the list above just once: GoogleTest
        // rejects duplicate names.
        return std::string(transitionKindName(caseInfo.param.kind));
    });

// ---- factory and failures ----

TEST_F(TransitionTest, FactoryRefusesKindsOutsideTheTable) {
    director()->runWithScene(ProbeScene::create(&journal, "A"));
    Scene* next = ProbeScene::create(&journal, "B");
    // The valid numbers end at 33, so 34 is the first one past the table. 0 and 33 are tried below
    // as the two ends that must work.
    for (int kind : {-1, 34, 35, 1000}) {
        EXPECT_EQ(Transition::create(kind, 1.0f, next), nullptr) << kind;
    }
    EXPECT_NE(Transition::create(0, 1.0f, next), nullptr);
    EXPECT_NE(Transition::create(33, 1.0f, next), nullptr);
    // An unknown kind gives a null result without a failed assert, in contrast to a wrong scene in
    // the next test.
    EXPECT_FALSE(logContains("Assert failed"));
}

TEST_F(TransitionTest, RefusesANullSceneAndTheRunningScene) {
    ProbeScene* running = ProbeScene::create(&journal, "A");
    director()->runWithScene(running);
    // Kind and duration are valid in both calls, so the scene alone is the cause of the refusal,
    // and each refusal logs one failed assert.
    EXPECT_EQ(Transition::create(0, 1.0f, nullptr), nullptr);
    EXPECT_EQ(Transition::create(0, 1.0f, running), nullptr);
    EXPECT_EQ(log().count("Assert failed"), 2u);
}

TEST_F(TransitionTest, ZeroOrNonsenseDurationHandsOverAfterTheFirstFrame) {
    for (float duration : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // Each round needs a director with nothing running, because startTransition runs A as the
        // first scene. The new director has no view yet and gets the existing one.
        Director::destroyInstance();
        director()->setOpenGLView(GLView::getInstance());
        journal.clear();
        TransitionScene* t = startTransition(11, duration);
        ASSERT_NE(t, nullptr);
        // Negative and NaN durations are turned into 0 as well. A NaN that was kept would fail
        // this check, since it equals nothing.
        EXPECT_EQ(t->getDuration(), 0.0f);
        // The first frame that passes time finishes the transition, and the second one makes the
        // director switch to B.
        stepFrames(1);
        EXPECT_TRUE(t->isFinished());
        stepFrames(1);
        EXPECT_EQ(director()->getRunningScene(), b);
    }
}

TEST_F(TransitionTest, WithNothingRunningItLeadsInFromAnEmptyScene) {
    ProbeScene* first = ProbeScene::create(&journal, "First");
    TransitionScene* t = Transition::create(0, 0.1f, first);
    ASSERT_NE(t, nullptr);
    // Nothing has been run yet, so the transition must supply an outgoing scene of its own.
    ASSERT_NE(t->getOutScene(), nullptr);
    director()->runWithScene(t);
    // Twice the duration, so that both the end of the transition and the change to its scene fall
    // within it.
    step(0.2f);
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_EQ(countOf(journal, "First:onEnter"), 1);
    EXPECT_EQ(countOf(journal, "First:onEnterTransitionDidFinish"), 1);
}

TEST_F(TransitionTest, DrawsTheScenesInTheKindsOrder) {
    CountingRenderer renderer;
    director()->setRenderer(&renderer);
    // Returns the draws noted since the journal was last cleared and clears it again, so that
    // successive calls do not mix.
    auto drawsOf = [this] {
        Journal draws;
        for (const std::string& e : journal) {
            if (e.ends_with(":draw"))
                draws.push_back(e);
        }
        journal.clear();
        return draws;
    };
    TransitionScene* t = startTransition(static_cast<int>(TransitionKind::CrossFade), 0.1f);
    ASSERT_NE(t, nullptr);
    journal.clear();
    stepFrames(1);
    EXPECT_EQ(drawsOf(), (Journal{"B:draw", "A:draw"}));  // the fading scene on top
    // Together with the frame above these are 6 frames, or 0.1 s. Their draws are thrown away, and
    // the next frame is the first one with B on its own.
    stepFrames(5);  // finishes: only the incoming scene is drawn
    journal.clear();
    stepFrames(1);
    EXPECT_EQ(drawsOf(), (Journal{"B:draw"}));
    // The renderer is a local, so the director must drop its pointer before the test returns.
    director()->setRenderer(nullptr);
}

TEST_F(TransitionTest, ReplacedMidwayBothScenesLeaveAndDie) {
    a = ProbeScene::create(&journal, "A");
    director()->runWithScene(a);
    stepFrames(1);
    // B carries a touch-enabled layer: if B died still registered, the touch below would
    // reach freed memory.
    b = ProbeScene::create(&journal, "B");
    Layer* layer = Layer::create();
    layer->setTouchEnabled(true);
    b->addChild(layer);
    director()->replaceScene(Transition::create(25, 1.0f, b));
    // A sixth of the way: both scenes have entered and neither has been handed over.
    stepFrames(10);

    ProbeScene* c = ProbeScene::create(&journal, "C");
    director()->replaceScene(c);
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), c);
    for (const char* name : {"A", "B"}) {
        EXPECT_EQ(countOf(journal, std::string(name) + ":onExit"), 1) << name;
        EXPECT_EQ(countOf(journal, std::string(name) + ":cleanup"), 1) << name;
        EXPECT_EQ(countOf(journal, std::string(name) + ":dtor"), 1) << name;
    }
    // B left before its transition was over, so it must not be told that its entrance was
    // completed.
    EXPECT_EQ(countOf(journal, "B:onEnterTransitionDidFinish"), 0);
    // The transition had switched touches off and must switch them on again on leaving, even
    // though it did not finish.
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEnabled());
    TouchDriver().tap({100, 100});
    stepFrames(1);
}

TEST_F(TransitionTest, ReplacingByTheIncomingSceneMidwayCompletesTheHandOver) {
    TransitionScene* t = startTransition(10, 1.0f);
    ASSERT_NE(t, nullptr);
    stepFrames(10);
    // B is already inside the running transition. It has to be lifted out as it is: entered once,
    // told that its entrance is complete, and not cleaned up, while A goes as in a normal end.
    director()->replaceScene(b);
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_TRUE(b->isRunning());
    EXPECT_EQ(countOf(journal, "B:onEnter"), 1);
    EXPECT_EQ(countOf(journal, "B:onEnterTransitionDidFinish"), 1);
    EXPECT_EQ(countOf(journal, "B:cleanup"), 0);
    EXPECT_EQ(countOf(journal, "A:dtor"), 1);
}

TEST_F(TransitionTest, PushedTransitionKeepsTheOutgoingSceneForPop) {
    a = ProbeScene::create(&journal, "A");
    a->startTicking(&aTicks);
    director()->runWithScene(a);
    stepFrames(1);
    b = ProbeScene::create(&journal, "B");
    director()->pushScene(Transition::create(0, 0.1f, b));
    step(0.2f);
    EXPECT_EQ(director()->getRunningScene(), b);
    // A and B: once the transition is over, B has taken its place on the stack rather than being
    // added on top of it.
    EXPECT_EQ(director()->getSceneStackSize(), 2u);
    EXPECT_EQ(countOf(journal, "A:onExit"), 1);
    // A has left the stage but was not cleaned up, because it waits on the stack to come back with
    // its timers.
    EXPECT_EQ(countOf(journal, "A:cleanup"), 0);

    const int ticks = aTicks;
    director()->popScene();
    stepFrames(2);
    EXPECT_EQ(director()->getRunningScene(), a);
    // Both frames after the pop count, so A is running again from the first of them.
    EXPECT_EQ(aTicks, ticks + 2);  // its timer survived
}

}  // namespace
}  // namespace kiln::test
