// The action wrappers: each builds the engine action it names (checked by running it on a node
// to its end, or along its easing curve), QELRotateTo rotating by, the null-terminated
// sequence and spawn builders, the call-back builders, the grid and tile effect builders and
// the frame animation.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "QELAction.h"
#include "QELActionInterval.h"
#include "QELArray.h"
#include "QELCallFunc.h"
#include "QELCallFuncN.h"
#include "QELCallFuncND.h"
#include "QELCallFuncO.h"
#include "QELDelayTime.h"
#include "QELEaseBackIn.h"
#include "QELEaseBackInOut.h"
#include "QELEaseBackOut.h"
#include "QELEaseBounce.h"
#include "QELEaseBounceIn.h"
#include "QELEaseBounceInOut.h"
#include "QELEaseBounceOut.h"
#include "QELEaseElastic.h"
#include "QELEaseElasticIn.h"
#include "QELEaseElasticInOut.h"
#include "QELEaseElasticOut.h"
#include "QELEaseIn.h"
#include "QELEaseInOut.h"
#include "QELEaseOut.h"
#include "QELFadeIn.h"
#include "QELFadeOut.h"
#include "QELFadeOutBLTiles.h"
#include "QELFadeOutDownTiles.h"
#include "QELFadeOutTRTiles.h"
#include "QELFadeOutUpTiles.h"
#include "QELFadeTo.h"
#include "QELFlipX3D.h"
#include "QELFlipY3D.h"
#include "QELFrameAnimation.h"
#include "QELHide.h"
#include "QELImage.h"
#include "QELJumpBy.h"
#include "QELJumpTiles3D.h"
#include "QELJumpTo.h"
#include "QELLens3D.h"
#include "QELLiquid.h"
#include "QELMoveBy.h"
#include "QELMoveTo.h"
#include "QELRepeat.h"
#include "QELRepeatForever.h"
#include "QELRipple3D.h"
#include "QELRotateBy.h"
#include "QELRotateTo.h"
#include "QELScaleBy.h"
#include "QELScaleTo.h"
#include "QELSequence.h"
#include "QELShaky3D.h"
#include "QELShakyTiles3D.h"
#include "QELShatteredTiles3D.h"
#include "QELShow.h"
#include "QELShuffleTiles.h"
#include "QELSpawn.h"
#include "QELSplitCols.h"
#include "QELSplitRows.h"
#include "QELString.h"
#include "QELTurnOffTiles.h"
#include "QELTwirl.h"
#include "QELWaves.h"
#include "QELWaves3D.h"
#include "QELWavesTiles3D.h"
#include "ToolkitFixture.h"
#include "actions/Easing.h"
#include "storage/TextureCache.h"

namespace toolkittest {
namespace {

// Base for the tests in this file that need a node on stage. GoogleTest builds a fresh fixture for
// each test, so a test starts with its own unrotated node and drives time by hand through the
// inherited step calls.
class QELActionTest : public ToolkitFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first: the scene that receives the node below belongs to the
        // base fixture.
        ToolkitFixture::SetUp();
        node = kiln::Node::create();
        scene->addChild(node);
    }
    // Not owned here; it is assigned in SetUp and used by the tests while it hangs in the scene.
    kiln::Node* node = nullptr;
};

// The angle is added to the current rotation. From 90 with an angle of 90, the node is at 135
// halfway and 180 at the end; treating 90 as a target would leave it still.
TEST_F(QELActionTest, RotateToRotatesByTheAngle) {
    node->setRotation(90.0f);
    node->runAction(QELRotateTo::applyRotate(0.5f, 90.0f));
    step(0.25f);
    EXPECT_NEAR(node->getRotation(), 135.0f, 1e-3f);
    step(0.25f);
    EXPECT_NEAR(node->getRotation(), 180.0f, 1e-3f);
    // The two steps add up to exactly the 0.5 s duration, and that is enough for the action to
    // finish and leave the node.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Not the short way round to the angle: 350 + 20 goes on to 370.
    node->setRotation(350.0f);
    // Turning to an absolute 20 by the short way would add 30 degrees and end at 380, so 370 can
    // only come from adding 20.
    node->runAction(QELRotateTo::applyRotate(0.5f, 20.0f));
    step(0.5f);
    EXPECT_NEAR(node->getRotation(), 370.0f, 1e-3f);
}

// Where a node that starts at position (10, 20), scale 2, rotation 30, opacity 200 and
// hidden ends after the action has run to its end.
struct EndCase {
    const char* name;
    // A function rather than a ready action, because the case list is made before the test bodies
    // run. Calling it inside the test creates the action when the fixture is up, and a new one for
    // each run.
    std::function<kiln::FiniteTimeAction*()> build;
    float duration;
    // From here on the defaults equal the starting state, so a case that leaves a property out
    // expects it unchanged. The cases fill the fields by position, so one that changes a late
    // field must repeat the earlier ones.
    kiln::Vec2 position{10.0f, 20.0f};
    float scaleX = 2.0f, scaleY = 2.0f;
    float rotation = 30.0f;
    int opacity = 200;
    // The node starts hidden, so a case has to say true if its action is to reveal it.
    bool visible = false;
};

// Names the case in test listings.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

// Builds the table of end states. Values follow the field order of EndCase: name, builder,
// duration, position, both scales, rotation, opacity, visibility. Instant actions give a duration
// of 0.
std::vector<EndCase> endCases() {
    std::vector<EndCase> c;
    // Relative move: 10 + 5 and 20 - 5 give (15, 15).
    c.push_back(
        {"MoveBy", [] { return QELMoveBy::applyMove(0.5f, 5.0f, -5.0f); }, 0.5f, {15.0f, 15.0f}});
    c.push_back({"MoveByPoint",
                 [] { return QELMoveBy::applyMove(0.5f, kiln::Vec2(1.0f, 2.0f)); },
                 0.5f,
                 {11.0f, 22.0f}});
    // Takes the same arguments as MoveBy above but ends at (5, -5) itself, so mixing up the
    // relative and absolute wrappers fails one of the two cases.
    c.push_back(
        {"MoveTo", [] { return QELMoveTo::applyMove(0.5f, 5.0f, -5.0f); }, 0.5f, {5.0f, -5.0f}});
    c.push_back({"MoveToPoint",
                 [] { return QELMoveTo::applyMove(0.5f, kiln::Vec2(7.0f, 8.0f)); },
                 0.5f,
                 {7.0f, 8.0f}});
    // The factor multiplies the current scale: 2 * 1.5 = 3 on both axes.
    c.push_back({"ScaleBy",
                 [] { return QELScaleBy::applyScale(0.5f, 1.5f); },
                 0.5f,
                 {10.0f, 20.0f},
                 3.0f,
                 3.0f});
    // Each axis has its own factor: 2 * 0.5 = 1 across and 2 * 2 = 4 up, which also catches
    // swapped arguments.
    c.push_back({"ScaleByXY",
                 [] { return QELScaleBy::applyScale(0.5f, 0.5f, 2.0f); },
                 0.5f,
                 {10.0f, 20.0f},
                 1.0f,
                 4.0f});
    // Here 1.5 is the final scale, whatever the node had before.
    c.push_back({"ScaleTo",
                 [] { return QELScaleTo::applyScale(0.5f, 1.5f); },
                 0.5f,
                 {10.0f, 20.0f},
                 1.5f,
                 1.5f});
    c.push_back({"ScaleToXY",
                 [] { return QELScaleTo::applyScale(0.5f, 0.5f, 3.0f); },
                 0.5f,
                 {10.0f, 20.0f},
                 0.5f,
                 3.0f});
    // 30 - 40 = -10; the result is left negative and not wrapped into 0 to 360.
    c.push_back({"RotateBy",
                 [] { return QELRotateBy::applyRotate(0.5f, -40.0f); },
                 0.5f,
                 {10.0f, 20.0f},
                 2.0f,
                 2.0f,
                 -10.0f});
    // Ends where RotateBy ends, since this wrapper also adds its angle. An absolute rotation would
    // stop at -40.
    c.push_back({"RotateTo",
                 [] { return QELRotateTo::applyRotate(0.5f, -40.0f); },
                 0.5f,
                 {10.0f, 20.0f},
                 2.0f,
                 2.0f,
                 -10.0f});
    // The height of 50 and the two hops leave no trace at the end: the node lands at 10 + 30 = 40
    // with its old y. JumpHopsOnTheWay checks the height.
    c.push_back({"JumpBy",
                 [] { return QELJumpBy::applyJump(0.5f, 30.0f, 0.0f, 50.0f, 2); },
                 0.5f,
                 {40.0f, 20.0f}});
    // Lands on the given point, not at an offset from (10, 20).
    c.push_back({"JumpTo",
                 [] { return QELJumpTo::applyJump(0.5f, 30.0f, 0.0f, 50.0f, 2); },
                 0.5f,
                 {30.0f, 0.0f}});
    // Fades to full opacity, 255, and not back to the 200 the node had. The values before it only
    // repeat the starting state to reach the opacity field.
    c.push_back({"FadeIn",
                 [] { return QELFadeIn::applyFadeIn(0.5f); },
                 0.5f,
                 {10.0f, 20.0f},
                 2.0f,
                 2.0f,
                 30.0f,
                 255});
    c.push_back({"FadeOut",
                 [] { return QELFadeOut::applyFadeOut(0.5f); },
                 0.5f,
                 {10.0f, 20.0f},
                 2.0f,
                 2.0f,
                 30.0f,
                 0});
    c.push_back({"FadeTo",
                 [] { return QELFadeTo::applyFade(0.5f, 90); },
                 0.5f,
                 {10.0f, 20.0f},
                 2.0f,
                 2.0f,
                 30.0f,
                 90});
    // The one case that expects a visible node; it has to spell out every earlier field to reach
    // the last one.
    c.push_back({"Show",
                 [] { return QELShow::create(); },
                 0.0f,
                 {10.0f, 20.0f},
                 2.0f,
                 2.0f,
                 30.0f,
                 200,
                 true});
    // Hidden before and after, so the defaults stand.
    c.push_back({"Hide", [] { return QELHide::create(); }, 0.0f});
    // Waiting changes no property. This case and the two after it check the duration and that the
    // starting state survives.
    c.push_back({"DelayTime", [] { return QELDelayTime::applyDelayTime(0.5f); }, 0.5f});
    c.push_back(
        {"ActionInterval", [] { return QELActionInterval::applyActionInterval(0.5f); }, 0.5f});
    c.push_back({"EmptyAction", [] { return QELAction::create(); }, 0.0f});
    // Three runs of 0.25 s last 0.75 s, and three moves by 1 take x from 10 to 13.
    c.push_back({"Repeat",
                 [] { return QELRepeat::applyRepeat(QELMoveBy::applyMove(0.25f, 1, 0), 3); },
                 0.75f,
                 {13.0f, 20.0f}});
    return c;
}

// Joins the node fixture with the case table, so each row runs as a test of its own on a fresh
// node.
class QELActionEndTest : public QELActionTest, public ::testing::WithParamInterface<EndCase> {};

// Compares every property after the run, not just the one the action is meant to change, so an
// action with a side effect on another property fails too.
TEST_P(QELActionEndTest, RunsToTheEngineActionsEndState) {
    const EndCase& c = GetParam();
    // These five values must match the defaults in EndCase; changing one here means changing it
    // there and in the rows that repeat it.
    node->setPosition(kiln::Vec2(10.0f, 20.0f));
    node->setScale(2.0f);
    node->setRotation(30.0f);
    node->setOpacity(200);
    node->setVisible(false);
    kiln::FiniteTimeAction* action = c.build();
    ASSERT_NE(action, nullptr);
    EXPECT_FLOAT_EQ(action->getDuration(), c.duration);
    node->runAction(action);
    // One frame more than the duration, so rounding can't leave the action just short of its end,
    // and an instant action with duration 0 still gets time to run.
    step(c.duration + 1.0f / 60.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(node->getPositionX(), c.position.x, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), c.position.y, 1e-3f);
    EXPECT_NEAR(node->getScaleX(), c.scaleX, 1e-4f);
    EXPECT_NEAR(node->getScaleY(), c.scaleY, 1e-4f);
    EXPECT_NEAR(node->getRotation(), c.rotation, 1e-3f);
    EXPECT_EQ(node->getOpacity(), c.opacity);
    EXPECT_EQ(node->isVisible(), c.visible);
}

// The last argument turns each case's name into part of the test name. GoogleTest wants those
// unique within the suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Wrappers, QELActionEndTest, ::testing::ValuesIn(endCases()),
                         [](const ::testing::TestParamInfo<EndCase>& p) {
                             return std::string(p.param.name);
                         });

// Two hops in 1 s take 0.5 s each, so the first peaks at 0.25 s: a quarter of the way along x, at
// the full height of 40.
TEST_F(QELActionTest, JumpHopsOnTheWay) {
    node->runAction(QELJumpBy::applyJump(1.0f, 100.0f, 0.0f, 40.0f, 2));
    step(0.25f);  // the top of the first hop
    EXPECT_NEAR(node->getPositionX(), 25.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 40.0f, 1e-3f);
}

// 5 s holds ten runs of 0.5 s, each adding 10, so x reaches 100 while the action still counts as
// running. The tolerance is wider than for a single move, as rounding adds up over the runs.
TEST_F(QELActionTest, RepeatForeverNeverEnds) {
    node->runAction(QELRepeatForever::applyRepeatForever(QELMoveBy::applyMove(0.5f, 10, 0)));
    step(5.0f);
    EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-2f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// An easing wrapper around a move by 100 points in 1 s: x follows 100 * curve(t).
struct EaseCase {
    const char* name;
    // Takes the plain move and returns the eased action around it.
    std::function<kiln::ActionInterval*(kiln::ActionInterval*)> wrap;
    // Maps elapsed time from 0 to 1 to the share of the move covered by then.
    std::function<float(float)> curve;
};

// Names the case in test listings.
void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << c.name;
}

// The expected curves are the engine's own functions, so the cases check that a wrapper picks the
// right curve and passes on its rate or period, not the maths of the curve.
std::vector<EaseCase> easeCases() {
    namespace e = kiln::easing;
    // Curves with just a time argument are stored directly. The power and elastic ones go through
    // a lambda, which fixes the rate of 3 or the period of 0.45, or leaves the period out to get
    // the engine's default.
    return {
        {"BackIn", [](auto* a) { return QELEaseBackIn::applyAction(a); }, e::backIn},
        {"BackOut", [](auto* a) { return QELEaseBackOut::applyAction(a); }, e::backOut},
        {"BackInOut", [](auto* a) { return QELEaseBackInOut::applyAction(a); }, e::backInOut},
        {"In", [](auto* a) { return QELEaseIn::applyEaseIn(a, 3.0f); },
         [](float t) { return e::powerIn(t, 3.0f); }},
        {"Out", [](auto* a) { return QELEaseOut::applyEaseOut(a, 3.0f); },
         [](float t) { return e::powerOut(t, 3.0f); }},
        {"InOut", [](auto* a) { return QELEaseInOut::applyEaseInOut(a, 3.0f); },
         [](float t) { return e::powerInOut(t, 3.0f); }},
        // The general elastic and bounce wrappers are the out curves.
        {"Elastic", [](auto* a) { return QELEaseElastic::applyEaseElastic(a); },
         [](float t) { return e::elasticOut(t); }},
        {"ElasticPeriod", [](auto* a) { return QELEaseElastic::applyEaseElastic(a, 0.45f); },
         [](float t) { return e::elasticOut(t, 0.45f); }},
        {"ElasticIn", [](auto* a) { return QELEaseElasticIn::applyEaseElasticIn(a); },
         [](float t) { return e::elasticIn(t); }},
        {"ElasticInPeriod", [](auto* a) { return QELEaseElasticIn::applyEaseElasticIn(a, 0.45f); },
         [](float t) { return e::elasticIn(t, 0.45f); }},
        {"ElasticOut", [](auto* a) { return QELEaseElasticOut::applyEaseElasticOut(a); },
         [](float t) { return e::elasticOut(t); }},
        {"ElasticOutPeriod",
         [](auto* a) { return QELEaseElasticOut::applyEaseElasticOut(a, 0.45f); },
         [](float t) { return e::elasticOut(t, 0.45f); }},
        {"ElasticInOut", [](auto* a) { return QELEaseElasticInOut::applyEaseElasticInOut(a); },
         [](float t) { return e::elasticInOut(t); }},
        {"ElasticInOutPeriod",
         [](auto* a) { return QELEaseElasticInOut::applyEaseElasticInOut(a, 0.45f); },
         [](float t) { return e::elasticInOut(t, 0.45f); }},
        {"Bounce", [](auto* a) { return QELEaseBounce::applyEaseBounce(a); }, e::bounceOut},
        {"BounceIn", [](auto* a) { return QELEaseBounceIn::applyEaseBounceIn(a); }, e::bounceIn},
        {"BounceOut", [](auto* a) { return QELEaseBounceOut::applyEaseBounceOut(a); },
         e::bounceOut},
        {"BounceInOut", [](auto* a) { return QELEaseBounceInOut::applyEaseBounceInOut(a); },
         e::bounceInOut},
    };
}

class QELEaseTest : public QELActionTest, public ::testing::WithParamInterface<EaseCase> {};

// Samples the move on its way, because the end point alone is the same for all the curves and
// could not tell them apart.
TEST_P(QELEaseTest, FollowsItsCurve) {
    const EaseCase& c = GetParam();
    // A distance of 100 in 1 s makes x read as the curve's value in percent.
    kiln::ActionInterval* eased = c.wrap(QELMoveBy::applyMove(1.0f, 100.0f, 0.0f));
    ASSERT_NE(eased, nullptr);
    EXPECT_FLOAT_EQ(eased->getDuration(), 1.0f);
    node->runAction(eased);
    // The steps accumulate, so after each 0.25 s step the elapsed time equals t. The spacing of
    // the list and the step length have to change together.
    for (float t : {0.25f, 0.5f, 0.75f}) {
        step(0.25f);
        EXPECT_NEAR(node->getPositionX(), 100.0f * c.curve(t), 1e-2f) << c.name << " t=" << t;
    }
    // Whatever the curve did in between, it must finish on the full distance.
    step(0.25f);
    EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Wrappers, QELEaseTest, ::testing::ValuesIn(easeCases()),
                         [](const ::testing::TestParamInfo<EaseCase>& p) {
                             return std::string(p.param.name);
                         });

// Both wrappers return null for a null action and log one assertion line each, hence the count of
// 2. The assertion only logs here: the test runs on after it.
TEST_F(QELActionTest, EaseOfNullIsNullWithAnAssertion) {
    EXPECT_EQ(QELEaseBackOut::applyAction(nullptr), nullptr);
    EXPECT_EQ(QELRepeatForever::applyRepeatForever(nullptr), nullptr);
    EXPECT_EQ(errorLines("Assert failed"), 2u);
}

// Builds three sequences with the null in different places, then runs the complete one.
TEST_F(QELActionTest, SequenceStopsAtTheFirstNull) {
    kiln::Sequence* all = QELSequence::applySequence(QELMoveBy::applyMove(0.5f, 10, 0),
                                                     QELMoveBy::applyMove(0.25f, 0, 10), nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->size(), 2u);
    // Durations add up: 0.5 + 0.25 = 0.75.
    EXPECT_FLOAT_EQ(all->getDuration(), 0.75f);

    // The 1 s delay behind the null is dropped, leaving one action and 0.5 s instead of 1.5 s.
    kiln::Sequence* cut = QELSequence::applySequence(QELDelayTime::applyDelayTime(0.5f), nullptr,
                                                     QELDelayTime::applyDelayTime(1.0f));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->size(), 1u);
    EXPECT_FLOAT_EQ(cut->getDuration(), 0.5f);

    // A null in first place gives a sequence with no actions, not a null pointer, so callers can
    // use the result without a check.
    kiln::Sequence* empty = QELSequence::applySequence(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->size(), 0u);

    // After 0.5 s only the first move has run, so y is still 0; the second move gets the next 0.25
    // s.
    node->runAction(all);
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-3f);
    step(0.25f);
    EXPECT_NEAR(node->getPositionY(), 10.0f, 1e-3f);
}

// Covers the other three ways to build a sequence, including a null array and a null first action.
TEST_F(QELActionTest, SequenceFromTwoArrayAndList) {
    kiln::Sequence* two = QELSequence::applyWithTwoActions(QELDelayTime::applyDelayTime(0.5f),
                                                           QELDelayTime::applyDelayTime(0.25f));
    EXPECT_EQ(two->size(), 2u);
    EXPECT_FLOAT_EQ(two->getDuration(), 0.75f);

    // The string among the objects is skipped without spoiling the rest: two actions remain,
    // lasting 0.5 + 1.0 = 1.5 s.
    QELArray* array = QELArray::setObjects(QELDelayTime::applyDelayTime(0.5f),
                                           QELString::stringWithFormat("not an action"),
                                           QELMoveBy::applyMove(1.0f, 1, 1), nullptr);
    kiln::Sequence* fromArray = QELSequence::applyWithArray(array);
    EXPECT_EQ(fromArray->size(), 2u);
    EXPECT_FLOAT_EQ(fromArray->getDuration(), 1.5f);
    EXPECT_EQ(QELSequence::applyWithArray(nullptr)->size(), 0u);

    // The first action is followed by the list up to its null, so the 9 s delay is left out and
    // 0.5 + 0.5 = 1 s remains.
    kiln::Sequence* list = QELSequence::applyWithVariableList(
        QELDelayTime::applyDelayTime(0.5f),
        {QELDelayTime::applyDelayTime(0.5f), nullptr, QELDelayTime::applyDelayTime(9.0f)});
    EXPECT_EQ(list->size(), 2u);
    EXPECT_FLOAT_EQ(list->getDuration(), 1.0f);
    // With a null first action the list isn't read at all, even though it holds a usable action.
    EXPECT_EQ(
        QELSequence::applyWithVariableList(nullptr, {QELDelayTime::applyDelayTime(1.0f)})->size(),
        0u);
}

// Actions in a spawn start together, so its duration is that of the longest one, here 1 s against
// 0.5 s. As with sequences, the list ends at the first null.
TEST_F(QELActionTest, SpawnRunsTogether) {
    kiln::Spawn* both =
        QELSpawn::applySpawn(QELMoveBy::applyMove(0.5f, 10, 0), QELScaleTo::applyScale(1.0f, 3.0f),
                             nullptr, QELHide::create());
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->size(), 2u);
    EXPECT_FLOAT_EQ(both->getDuration(), 1.0f);
    node->runAction(both);
    // At 0.5 s the move is complete while the scaling from 1 to 3 is halfway, at 2.
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-3f);
    EXPECT_NEAR(node->getScale(), 2.0f, 1e-3f);
    step(0.5f);
    EXPECT_NEAR(node->getScale(), 3.0f, 1e-3f);
    // The hide action stood after the null, so it never became part of the spawn and the node
    // stays visible.
    EXPECT_TRUE(node->isVisible());

    // The longest of 0.5 and 2 counts; a sequence of the same two would give 2.5.
    EXPECT_EQ(QELSpawn::applyWithTwoActions(QELDelayTime::applyDelayTime(0.5f),
                                            QELDelayTime::applyDelayTime(2.0f))
                  ->getDuration(),
              2.0f);
    QELArray* array = QELArray::setObjects(QELDelayTime::applyDelayTime(0.5f),
                                           QELDelayTime::applyDelayTime(1.5f));
    EXPECT_EQ(QELSpawn::applyWithArray(array)->size(), 2u);
    EXPECT_EQ(QELSpawn::applyWithVariableList(QELDelayTime::applyDelayTime(0.5f),
                                              {QELDelayTime::applyDelayTime(0.75f)})
                  ->getDuration(),
              0.75f);
    // As for a sequence, a leading null yields an empty spawn and not a null pointer.
    EXPECT_EQ(QELSpawn::applySpawn(nullptr)->size(), 0u);
}

// Stands for a scene whose members the call-backs reach.
class Target : public kiln::Node {
public:
    // The new object is left to autorelease, so a caller that needs it for longer takes a
    // reference, as the RefPtr in the test below does.
    static Target* create() {
        auto* target = new Target();
        target->autorelease();
        return target;
    }
    void plain() { calls.push_back("plain"); }
    void withNode(kiln::Node* n) {
        calls.push_back("node");
        nodes.push_back(n);
    }
    // Accepts the base type, so it serves both the call-back that passes the node and the one that
    // passes an object.
    void withRef(kiln::Ref* r) {
        calls.push_back("ref");
        refs.push_back(r);
    }
    void withData(kiln::Node* n, void* data) {
        calls.push_back("data");
        nodes.push_back(n);
        datas.push_back(data);
    }
    // Each method adds its tag here, which records the order of calls across all four. The other
    // lists keep the arguments, also in call order, as plain pointers that are compared and never
    // owned.
    std::vector<std::string> calls;
    std::vector<kiln::Node*> nodes;
    std::vector<kiln::Ref*> refs;
    std::vector<void*> datas;
};

// Runs all the call-back kinds in one sequence. The delay after the first one shows that they fire
// at their place in the sequence and not when they are built.
TEST_F(QELActionTest, CallFuncsReachTheTarget) {
    kiln::RefPtr<Target> target{Target::create()};
    // Only the address matters: withData stores the pointer and the test compares it.
    int payload = 42;
    kiln::Ref* object = QELString::string("object");
    // Taken before the action exists, so the check below measures just what the action adds.
    const unsigned before = object->referenceCount();

    kiln::FiniteTimeAction* callO = QELCallFuncO::create(target.get(), &Target::withRef, object);
    EXPECT_EQ(object->referenceCount(), before + 1);  // retained by the action
    node->runAction(QELSequence::applySequence(
        QELCallFunc::create(target.get(), &Target::plain), QELDelayTime::applyDelayTime(0.1f),
        QELCallFuncN::create(target.get(), &Target::withNode),
        QELCallFuncN::create(target.get(), &Target::withRef),
        QELCallFuncND::create(target.get(), &Target::withData, &payload), callO, nullptr));
    // One frame fires the first call-back and then waits in the 0.1 s delay.
    step(1.0f / 60.0f);
    EXPECT_EQ(target->calls, (std::vector<std::string>{"plain"}));
    // Total time is now about 0.117 s, past the delay; the remaining call-backs take no time and
    // all fire within this step.
    step(0.1f);
    EXPECT_EQ(target->calls, (std::vector<std::string>{"plain", "node", "ref", "data", "ref"}));
    EXPECT_EQ(target->nodes, (std::vector<kiln::Node*>{node, node}));
    // The first entry comes from the node call-back bound to withRef, the second from the object
    // call-back, so the same method receives the node once and the object once.
    EXPECT_EQ(target->refs, (std::vector<kiln::Ref*>{node, object}));
    EXPECT_EQ(target->datas, (std::vector<void*>{&payload}));
    // The action took a reference of its own, so this gives up only the test's.
    object->release();
}

// With no target the sequence still runs out, nothing is called, and the log holds four complaints
// for the four builders.
TEST_F(QELActionTest, CallFuncsWithANullTargetDoNothing) {
    Target* none = nullptr;
    node->runAction(QELSequence::applySequence(
        QELCallFunc::create(none, &Target::plain), QELCallFuncN::create(none, &Target::withNode),
        QELCallFuncND::create(none, &Target::withData, nullptr),
        QELCallFuncO::create(none, &Target::withRef, nullptr)));
    step(0.1f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(errorLines("null target or selector"), 4u);
}

// Each grid wrapper builds the effect of its kind with the grid asked for.
struct GridCase {
    const char* name;
    std::function<kiln::GridAction*()> build;
    // Tells whether the built effect has the expected engine class; filled in by kind below.
    std::function<bool(kiln::GridAction*)> isKind;
    // Expected columns and rows, in that order.
    kiln::GridSize grid;
};

// Names the case in test listings.
void PrintTo(const GridCase& c, std::ostream* os) {
    *os << c.name;
}

// Packs a type check into a plain function object, so cases for different effect classes fit in
// one table. The cast also accepts classes derived from T.
template <class T>
std::function<bool(kiln::GridAction*)> kind() {
    return [](kiln::GridAction* a) { return dynamic_cast<T*>(a) != nullptr; };
}

// Grid sizes mostly differ in width and height so that swapped arguments show up. The flips take
// no size and expect 1 by 1; splitting into 6 rows expects 1 by 6, and into 5 columns 5 by 1.
std::vector<GridCase> gridCases() {
    return {
        {"Shaky3D",
         [] { return QELShaky3D::applyShaky3D(1.0f, 3, 4, 5, true); },
         kind<kiln::Shaky3D>(),
         {3, 4}},
        {"Waves3D",
         [] { return QELWaves3D::applyWaves3D(1.0f, 5, 6, 2, 10.0f); },
         kind<kiln::Waves3D>(),
         {5, 6}},
        {"FlipX3D", [] { return QELFlipX3D::applyFlipX3D(1.0f); }, kind<kiln::FlipX3D>(), {1, 1}},
        {"FlipY3D", [] { return QELFlipY3D::applyFlipY3D(1.0f); }, kind<kiln::FlipY3D>(), {1, 1}},
        {"Ripple3D",
         [] { return QELRipple3D::applyRipple3D(1.0f, 7, 8, 10.0f, 20.0f, 50.0f, 2, 5.0f); },
         kind<kiln::Ripple3D>(),
         {7, 8}},
        {"Liquid",
         [] { return QELLiquid::applyLiquid(1.0f, 9, 10, 2, 5.0f); },
         kind<kiln::Liquid>(),
         {9, 10}},
        {"Waves",
         [] { return QELWaves::applyWaves(1.0f, 2, 3, 2, 5.0f, true, false); },
         kind<kiln::Waves>(),
         {2, 3}},
        {"Twirl",
         [] { return QELTwirl::applyTwirl(1.0f, 4, 5, 10.0f, 10.0f, 1, 2.0f); },
         kind<kiln::Twirl>(),
         {4, 5}},
        {"ShakyTiles3D",
         [] { return QELShakyTiles3D::applyShakyTiles3D(1.0f, 6, 7, 3, false); },
         kind<kiln::ShakyTiles3D>(),
         {6, 7}},
        {"ShatteredTiles3D",
         [] { return QELShatteredTiles3D::applyShatteredTiles3D(1.0f, 8, 9, 3, true); },
         kind<kiln::ShatteredTiles3D>(),
         {8, 9}},
        {"ShuffleTiles",
         [] { return QELShuffleTiles::applyShuffleTiles(1.0f, 3, 2, 7); },
         kind<kiln::ShuffleTiles>(),
         {3, 2}},
        {"FadeOutTRTiles",
         [] { return QELFadeOutTRTiles::applyFadeOutTRTiles(1.0f, 4, 3); },
         kind<kiln::FadeOutTRTiles>(),
         {4, 3}},
        {"FadeOutBLTiles",
         [] { return QELFadeOutBLTiles::applyFadeOutBLTiles(1.0f, 5, 4); },
         kind<kiln::FadeOutBLTiles>(),
         {5, 4}},
        {"FadeOutUpTiles",
         [] { return QELFadeOutUpTiles::applyFadeOutUpTiles(1.0f, 6, 5); },
         kind<kiln::FadeOutUpTiles>(),
         {6, 5}},
        {"FadeOutDownTiles",
         [] { return QELFadeOutDownTiles::applyFadeOutDownTiles(1.0f, 7, 6); },
         kind<kiln::FadeOutDownTiles>(),
         {7, 6}},
        {"TurnOffTiles",
         [] { return QELTurnOffTiles::applyTurnOffTiles(1.0f, 8, 7); },
         kind<kiln::TurnOffTiles>(),
         {8, 7}},
        {"WavesTiles3D",
         [] { return QELWavesTiles3D::applyWavesTiles3D(1.0f, 9, 8, 2, 4.0f); },
         kind<kiln::WavesTiles3D>(),
         {9, 8}},
        {"JumpTiles3D",
         [] { return QELJumpTiles3D::applyJumpTiles3D(1.0f, 2, 9, 2, 4.0f); },
         kind<kiln::JumpTiles3D>(),
         {2, 9}},
        {"SplitRows",
         [] { return QELSplitRows::applySplitRows(1.0f, 6); },
         kind<kiln::SplitRows>(),
         {1, 6}},
        {"SplitCols",
         [] { return QELSplitCols::applySplitCols(1.0f, 5); },
         kind<kiln::SplitCols>(),
         {5, 1}},
        {"Lens3D",
         [] { return QELLens3D::applyLens3D(1.0f, 3, 3, 20.0f, 30.0f, 40.0f); },
         kind<kiln::Lens3D>(),
         {3, 3}},
    };
}

class QELGridTest : public QELActionTest, public ::testing::WithParamInterface<GridCase> {};

// Checks the class, grid and duration of the new effect, then plays it. The duration of 1 s is
// fixed here, so every row of the table has to pass 1.0 as well.
TEST_P(QELGridTest, BuildsTheEffectOfItsKind) {
    const GridCase& c = GetParam();
    kiln::GridAction* effect = c.build();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(c.isKind(effect));
    EXPECT_EQ(effect->getGridSize(), c.grid);
    EXPECT_FLOAT_EQ(effect->getDuration(), 1.0f);
    // It runs on a node to its end and leaves the node drawing normally.
    node->setContentSize(kiln::Size(64.0f, 64.0f));
    node->runAction(effect);
    // Halfway through, the node must carry a grid of the requested size.
    step(0.5f);
    ASSERT_NE(node->getGrid(), nullptr);
    EXPECT_EQ(node->getGrid()->gridSize(), c.grid);
    // Brings the total to 1.05 s, slightly past the end.
    step(0.55f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // The grid object is still attached to the node after the effect; what ends is its active
    // state.
    EXPECT_FALSE(node->getGrid()->isActive());
}

INSTANTIATE_TEST_SUITE_P(Wrappers, QELGridTest, ::testing::ValuesIn(gridCases()),
                         [](const ::testing::TestParamInfo<GridCase>& p) {
                             return std::string(p.param.name);
                         });

// Adds four image files on disk and helpers to name them and look up their textures.
class QELFrameAnimationTest : public QELActionTest {
protected:
    void SetUp() override {
        QELActionTest::SetUp();
        // The images are 8, 16, 24 and 32 wide, so the width alone tells which one is showing.
        for (int i = 1; i <= 4; ++i)
            writePng("drill" + std::to_string(i) + ".png", 8 * i, 8);
    }
    // Wraps file names as the string objects the animation expects. The first name creates the
    // array and the others are appended, so the list must hold at least one.
    static QELArray* names(std::initializer_list<const char*> files) {
        QELArray* array = QELArray::setObjects(QELString::stringWithFormat("%s", *files.begin()));
        for (auto it = files.begin() + 1; it != files.end(); ++it)
            array->setObject(QELString::stringWithFormat("%s", *it));
        return array;
    }
    // The cache is keyed by file name, and the tests compare pointers: the animation has to show
    // the cached texture itself, not another with the same picture.
    kiln::Texture2D* texture(int i) const {
        return kiln::TextureCache::getInstance()->textureForKey("drill" + std::to_string(i) +
                                                                ".png");
    }
};

// Four images at 0.1 s each make 0.4 s. The image is checked in the middle of each frame, then
// again after the end.
TEST_F(QELFrameAnimationTest, ShowsTheImagesInOrderAndKeepsTheLast) {
    kiln::Animate* animate = QELFrameAnimation::applyFrame(
        0.1f, names({"drill1.png", "drill2.png", "drill3.png", "drill4.png"}));
    ASSERT_NE(animate, nullptr);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);

    // Starts on the fourth picture, so the first check passes only if the animation has switched
    // to drill1.png.
    QELImage* drill = QELImage::imageAdd(scene, "drill4.png", 100.0f, 100.0f);
    ASSERT_NE(drill, nullptr);
    drill->applyAction(animate);
    // Frame k shows from 0.1 k s; the frames sit between those times.
    const int frames[] = {3, 9, 15, 21};  // 0.05, 0.15, 0.25, 0.35 s
    int done = 0;
    for (int k = 0; k < 4; ++k) {
        // The table holds frame counts from the start, so only the difference is stepped: 3
        // frames, then 6 each time. At 60 frames a second, 3 frames are 0.05 s, the middle of the
        // first image.
        stepFrames(frames[k] - done);
        done = frames[k];
        EXPECT_EQ(drill->getTexture(), texture(k + 1)) << "frame " << k;
        // The reported width follows the texture on show, from 8 for the first to 32 for the
        // fourth.
        EXPECT_FLOAT_EQ(drill->fetchWidth(), 8.0f * static_cast<float>(k + 1));
    }
    // Moves from 0.35 s to 0.45 s, past the end at 0.4 s.
    step(0.1f);
    EXPECT_EQ(drill->fetchRunAction(), 0u);
    EXPECT_EQ(drill->getTexture(), texture(4));
}

// An entry that gives no picture adds no frame and no time, instead of failing the whole animation
// or leaving a gap.
TEST_F(QELFrameAnimationTest, SkipsWhatCannotBeShown) {
    kiln::Animate* animate =
        QELFrameAnimation::applyFrame(0.1f, names({"drill1.png", "missing.png", "drill2.png"}));
    ASSERT_NE(animate, nullptr);
    // Two of the three files exist, so two frames of 0.1 s remain, and the log names the missing
    // one.
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.2f);
    EXPECT_TRUE(logContains("missing.png"));

    // A node in place of a file name is reported once and skipped, leaving a single frame of 0.1
    // s.
    QELArray* mixed =
        QELArray::setObjects(QELString::stringWithFormat("drill1.png"), kiln::Node::create());
    EXPECT_FLOAT_EQ(QELFrameAnimation::applyFrame(0.1f, mixed)->getDuration(), 0.1f);
    EXPECT_EQ(errorLines("not a string"), 1u);

    // A null array still gives an animation, one with no frames and a duration of 0.
    kiln::Animate* none = QELFrameAnimation::applyFrame(0.1f, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_FLOAT_EQ(none->getDuration(), 0.0f);
}

}  // namespace
}  // namespace toolkittest
