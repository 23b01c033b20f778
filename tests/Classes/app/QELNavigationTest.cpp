/*
 * Runs QELNavigation's scene calls against a live director and reads back what the director then
 * holds. A fixture test starts with `first` running, makes its call, steps frames so that the
 * requested change can take hold, and compares the running scene or the stack size. The table
 * kTransitions serves two tests: one plays each row as a real transition, the other ties each
 * row's index to its enum value, so a row's position matters as much as its content.
 */
#include "QELNavigation.h"

#include <gtest/gtest.h>

#include <string>

#include "AppFixture.h"
#include "director/Director.h"
#include "director/Transition.h"
#include "scene/Scene.h"

namespace app_test {
namespace {

class QELNavigationTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        first = kiln::Scene::create();
        director()->runWithScene(first);
        // Lets one frame pass so that a frame stepped later belongs to the call under test, not to
        // the launch.
        stepFrames(1);
    }

    // The tests only compare this pointer and do not look inside the scene.
    kiln::Scene* first = nullptr;
};

TEST_F(QELNavigationTest, PresentViewReplacesTheSceneWithoutATransition) {
    kiln::Scene* next = kiln::Scene::create();
    QELNavigation::presentView(next);
    EXPECT_EQ(director()->getRunningScene(), first) << "the change happens on the next frame";
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), next);
    EXPECT_EQ(director()->getSceneStackSize(), 1u) << "the stack is not used";
}

// `kind` is compared as text with the engine's name for the transition and also becomes the test's
// name, so it must be unique and hold only letters, digits or underscores, as GoogleTest requires.
struct TransitionCase {
    QELTransition transition;
    const char* kind;  // the engine's stock transition
};

class QELNavigationTransitions : public QELNavigationTest,
                                 public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(QELNavigationTransitions, WrapsTheSceneInItsStockTransition) {
    const TransitionCase& c = GetParam();
    kiln::Scene* next = kiln::Scene::create();
    QELNavigation::presentView(next, c.transition, 0.5f);
    stepFrames(1);
    // While the transition plays, the director runs the wrapper and not `next`. The cast gives
    // null for a plain scene, and the assertion then stops the test before the pointer is used.
    auto* transition = dynamic_cast<kiln::TransitionScene*>(director()->getRunningScene());
    ASSERT_NE(transition, nullptr);
    EXPECT_STREQ(kiln::transitionKindName(transition->getKind()), c.kind);
    EXPECT_FLOAT_EQ(transition->getDuration(), 0.5f);
    // 0.6 s outlasts the 0.5 s duration, so the wrapper must have handed over to `next` by now.
    step(0.6f);
    EXPECT_EQ(director()->getRunningScene(), next) << "the transition leads to the scene";
}

// All 34 values, in order; the test below checks that none is missing.
const TransitionCase kTransitions[] = {
    {QELTransition::CrossFade, "CrossFade"},
    {QELTransition::FadeBlack, "Fade"},
    {QELTransition::FadeTilesBottomLeft, "FadeBLTiles"},
    {QELTransition::FadeTilesDown, "FadeDownTiles"},
    {QELTransition::FadeTilesTopRight, "FadeTRTiles"},
    {QELTransition::FadeTilesUp, "FadeUpTiles"},
    {QELTransition::FlipAngular, "FlipAngular"},
    {QELTransition::FlipHorizontal, "FlipX"},
    {QELTransition::FlipVertical, "FlipY"},
    {QELTransition::JumpZoom, "JumpZoom"},
    {QELTransition::MoveInFromBottom, "MoveInB"},
    {QELTransition::MoveInFromLeft, "MoveInL"},
    {QELTransition::MoveInFromRight, "MoveInR"},
    {QELTransition::MoveInFromTop, "MoveInT"},
    {QELTransition::PageTurnForward, "PageTurn"},
    {QELTransition::Progress, "Progress"},
    {QELTransition::ProgressHorizontal, "ProgressHorizontal"},
    {QELTransition::ProgressInOut, "ProgressInOut"},
    {QELTransition::ProgressOutIn, "ProgressOutIn"},
    {QELTransition::ProgressRadialCounterClockwise, "ProgressRadialCCW"},
    {QELTransition::ProgressRadialClockwise, "ProgressRadialCW"},
    {QELTransition::ProgressVertical, "ProgressVertical"},
    {QELTransition::RotoZoom, "RotoZoom"},
    {QELTransition::ShrinkGrow, "ShrinkGrow"},
    {QELTransition::SlideInFromBottom, "SlideInB"},
    {QELTransition::SlideInFromLeft, "SlideInL"},
    {QELTransition::SlideInFromRight, "SlideInR"},
    {QELTransition::SlideInFromTop, "SlideInT"},
    {QELTransition::SplitColumns, "SplitCols"},
    {QELTransition::SplitRows, "SplitRows"},
    {QELTransition::TurnOffTiles, "TurnOffTiles"},
    {QELTransition::ZoomFlipAngular, "ZoomFlipAngular"},
    {QELTransition::ZoomFlipHorizontal, "ZoomFlipX"},
    {QELTransition::ZoomFlipVertical, "ZoomFlipY"},
};

TEST(QELTransitionValues, AreTheNumbersZeroToThirtyThree) {
    // The size is checked first, then each index against its enum value: JumpZoom, the tenth row,
    // must be 9. Inserting or reordering enum values breaks this even if every transition still
    // plays.
    ASSERT_EQ(std::size(kTransitions), 34u);
    for (std::size_t i = 0; i < std::size(kTransitions); ++i)
        EXPECT_EQ(static_cast<int>(kTransitions[i].transition), static_cast<int>(i));
}

INSTANTIATE_TEST_SUITE_P(AllValues, QELNavigationTransitions, ::testing::ValuesIn(kTransitions),
                         [](const auto& param) { return std::string(param.param.kind); });

TEST_F(QELNavigationTest, ATransitionOutsideTheRangeDoesNothing) {
    // 34 is the first value past the end and -1 the last one before the start.
    for (int value : {34, 35, -1, 1000}) {
        QELNavigation::presentView(kiln::Scene::create(), static_cast<QELTransition>(value), 1.0f);
        // Read before any frame runs, this shows that no change was queued; the two frames after
        // it show that none arrives late.
        EXPECT_EQ(director()->getNextScene(), nullptr) << value;
        stepFrames(2);
        EXPECT_EQ(director()->getRunningScene(), first) << value;
    }
    EXPECT_EQ(log().lines().size(), 0u) << "and reports nothing";
}

TEST_F(QELNavigationTest, StackPauseAndEndReachTheDirector) {
    kiln::Scene* second = kiln::Scene::create();
    QELNavigation::pushView(second);
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), second);
    EXPECT_EQ(director()->getSceneStackSize(), 2u);
    QELNavigation::popView();
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), first);

    QELNavigation::pushView(kiln::Scene::create());
    stepFrames(1);
    QELNavigation::pushView(kiln::Scene::create());
    stepFrames(1);
    // The root and two pushed scenes make 3; popToRootView must drop both at once, where popView
    // removes one.
    EXPECT_EQ(director()->getSceneStackSize(), 3u);
    QELNavigation::popToRootView();
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_EQ(director()->getSceneStackSize(), 1u);

    QELNavigation::pause();
    // Pausing and resuming are checked without a frame in between, unlike the scene changes above.
    EXPECT_TRUE(director()->isPaused());
    QELNavigation::resume();
    EXPECT_FALSE(director()->isPaused());

    QELNavigation::end();
    stepFrames(1);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

}  // namespace
}  // namespace app_test
