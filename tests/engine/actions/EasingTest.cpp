/*
 * Checks the easing curves in two ways: as plain functions from progress to value, and through the
 * actions that apply them to a move. The curve tests call the functions directly and need no
 * engine state. The action tests hand an eased move of 100 in x to an ActionManager, step it once
 * and read the node's x, so x divided by 100 is the curve's value at that moment. Reversal is
 * checked on the action objects, by the type, rate or period they come back with.
 */
#include "actions/Easing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actions/ActionManager.h"
#include "actions/Actions.h"
#include "base/AutoreleasePool.h"
#include "base/RefPtr.h"
#include "scene/Node.h"
#include "support/ParamName.h"

namespace kiln {
namespace {

// One sample of a curve. std::function lets plain functions and lambdas stand in one table; the
// lambdas settle the exponent or the period, so that what is left takes the progress alone.
struct CurvePoint {
    const char* name;
    std::function<float(float)> curve;
    float t;
    float expected;
};

// googletest finds this through the namespace of its argument, so it has to stay beside
// CurvePoint. Failure messages then show the name and t instead of raw bytes.
void PrintTo(const CurvePoint& p, std::ostream* os) {
    *os << p.name << "(" << p.t << ")";
}

class EasingCurveTest : public ::testing::TestWithParam<CurvePoint> {};

// Several expected values follow from one another: backOut(0.5) is 1 - backIn(0.5), bounceIn(0.5)
// is 1 - 0.765625 = 0.234375, and bounceInOut halves that to 0.1171875 at t = 0.25. A changed
// constant in one family can therefore fail several rows together.
TEST_P(EasingCurveTest, MatchesTheCurveAtKnownPoints) {
    const CurvePoint& p = GetParam();
    EXPECT_NEAR(p.curve(p.t), p.expected, 1e-5f);
}

// Worked by hand from the curve definitions (s = 1.70158, s2 = 1.525 s, p = 0.3 unless noted);
// the elastic points fall where the sine is exactly +-1/2.
INSTANTIATE_TEST_SUITE_P(
    Curves, EasingCurveTest,
    ::testing::Values(
        CurvePoint{"powerIn r2", [](float x) { return easing::powerIn(x, 2.0f); }, 0.5f, 0.25f},
        CurvePoint{"powerIn r3", [](float x) { return easing::powerIn(x, 3.0f); }, 0.5f, 0.125f},
        CurvePoint{"powerOut r2", [](float x) { return easing::powerOut(x, 2.0f); }, 0.25f, 0.5f},
        CurvePoint{"powerInOut r2 first half", [](float x) { return easing::powerInOut(x, 2.0f); },
                   0.25f, 0.125f},
        CurvePoint{"powerInOut r2 second half", [](float x) { return easing::powerInOut(x, 2.0f); },
                   0.75f, 0.875f},
        CurvePoint{"powerInOut r3 middle", [](float x) { return easing::powerInOut(x, 3.0f); },
                   0.5f, 0.5f},
        CurvePoint{"backIn", easing::backIn, 0.5f, -0.0876975f},
        CurvePoint{"backOut", easing::backOut, 0.5f, 1.0876975f},
        CurvePoint{"backInOut first half", easing::backInOut, 0.25f, -0.0996818f},
        CurvePoint{"backInOut middle", easing::backInOut, 0.5f, 0.5f},
        CurvePoint{"backInOut second half", easing::backInOut, 0.75f, 1.0996818f},
        CurvePoint{"bounceOut first arc", easing::bounceOut, 0.2f, 0.3025f},
        CurvePoint{"bounceOut second arc", easing::bounceOut, 0.5f, 0.765625f},
        CurvePoint{"bounceOut third arc", easing::bounceOut, 0.8f, 0.94f},
        CurvePoint{"bounceOut last arc", easing::bounceOut, 0.95f, 0.98453125f},
        CurvePoint{"bounceIn", easing::bounceIn, 0.5f, 0.234375f},
        CurvePoint{"bounceInOut first half", easing::bounceInOut, 0.25f, 0.1171875f},
        CurvePoint{"bounceInOut second half", easing::bounceInOut, 0.75f, 0.8828125f},
        CurvePoint{"elasticIn", [](float x) { return easing::elasticIn(x); }, 0.5f, -0.015625f},
        CurvePoint{"elasticOut", [](float x) { return easing::elasticOut(x); }, 0.5f, 1.015625f},
        CurvePoint{"elasticInOut first half", [](float x) { return easing::elasticInOut(x); },
                   0.25f, -0.0078125f},
        CurvePoint{"elasticInOut second half", [](float x) { return easing::elasticInOut(x); },
                   0.75f, 1.0078125f},
        // Period 0.6 at t = 0.5: sin(2pi (0.5 - 0.15) / 0.6) = sin(7pi/6) = -1/2.
        CurvePoint{"elasticOut p0.6", [](float x) { return easing::elasticOut(x, 0.6f); }, 0.5f,
                   1.0f - 0.015625f}),
    kiln::test::PrintedName());

// Needs no sample point or expected value, because 0 maps to 0 and 1 maps to 1 for the whole
// table.
struct NamedCurve {
    const char* name;
    std::function<float(float)> curve;
};

void PrintTo(const NamedCurve& c, std::ostream* os) {
    *os << c.name;
}

class EasingEndsTest : public ::testing::TestWithParam<NamedCurve> {};

// The start has to equal 0 without tolerance. The end uses EXPECT_FLOAT_EQ, which accepts a result
// within four float steps of 1 and so leaves room for rounding in the curve.
TEST_P(EasingEndsTest, StartsAtZeroAndEndsAtOneExactly) {
    EXPECT_EQ(GetParam().curve(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(GetParam().curve(1.0f), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, EasingEndsTest,
    ::testing::Values(NamedCurve{"powerIn", [](float x) { return easing::powerIn(x, 2.5f); }},
                      NamedCurve{"powerOut", [](float x) { return easing::powerOut(x, 2.5f); }},
                      NamedCurve{"powerInOut", [](float x) { return easing::powerInOut(x, 2.5f); }},
                      NamedCurve{"backIn", easing::backIn}, NamedCurve{"backOut", easing::backOut},
                      NamedCurve{"backInOut", easing::backInOut},
                      NamedCurve{"bounceIn", easing::bounceIn},
                      NamedCurve{"bounceOut", easing::bounceOut},
                      NamedCurve{"bounceInOut", easing::bounceInOut},
                      NamedCurve{"elasticIn", [](float x) { return easing::elasticIn(x); }},
                      NamedCurve{"elasticOut", [](float x) { return easing::elasticOut(x); }},
                      NamedCurve{"elasticInOut", [](float x) { return easing::elasticInOut(x); }}),
    kiln::test::PrintedName());

// Here both ends are compared with no tolerance. The decaying sine alone would miss: with period
// 0.3 it still adds 2^-10 / 2 at t = 1, which gives about 1.0005 instead of 1.
TEST(EasingTest, ElasticIsExactAtBothEndsForAnyPeriod) {
    for (float period : {0.1f, 0.3f, 0.45f, 1.0f}) {
        EXPECT_EQ(easing::elasticIn(0.0f, period), 0.0f);
        EXPECT_EQ(easing::elasticIn(1.0f, period), 1.0f);
        EXPECT_EQ(easing::elasticOut(0.0f, period), 0.0f);
        EXPECT_EQ(easing::elasticOut(1.0f, period), 1.0f);
        EXPECT_EQ(easing::elasticInOut(0.0f, period), 0.0f);
        EXPECT_EQ(easing::elasticInOut(1.0f, period), 1.0f);
    }
}

// Both extremes start at the values of the curve's ends, so only a sample below 0 or above 1 can
// move them. The 1.11 limit caps backOut at each of the 1001 samples.
TEST(EasingTest, BackOvershootsOnTheRightSide) {
    float lowest = 0.0f, highest = 1.0f;
    for (int i = 0; i <= 1000; ++i) {
        const float t = static_cast<float>(i) / 1000.0f;
        lowest = std::min(lowest, easing::backIn(t));
        highest = std::max(highest, easing::backOut(t));
        EXPECT_LE(easing::backOut(t), 1.11f);
    }
    // The classic overshoot of about 10 %.
    EXPECT_NEAR(lowest, -0.1f, 0.01f);
    EXPECT_NEAR(highest, 1.1f, 0.01f);
}

// Unlike the back and elastic curves, the bounces must stay between 0 and 1; the 1e-6 margin is
// for float rounding only.
TEST(EasingTest, BounceNeverLeavesTheUnitRange) {
    for (int i = 0; i <= 1000; ++i) {
        const float t = static_cast<float>(i) / 1000.0f;
        for (float v : {easing::bounceIn(t), easing::bounceOut(t), easing::bounceInOut(t)}) {
            EXPECT_GE(v, -1e-6f);
            EXPECT_LE(v, 1.0f + 1e-6f);
        }
    }
}

// The ease actions apply their curve to the wrapped action's progress.
class EaseActionTest : public ::testing::Test {
protected:
    // The manager goes first, while the node its actions work on is still held, and the fixture's
    // own reference follows. Draining comes last, so that what this test left in the pool does not
    // reach the next one.
    void TearDown() override {
        manager.reset();
        node = nullptr;
        AutoreleasePool::instance().drain();
    }
    // x after running `action` (a move by 100 in x wrapped in an ease) for `seconds`.
    float xAfter(Action* action, float seconds) {
        // A test may call this several times and stop a move half-way. Without the removal the
        // earlier move would go on writing x beside the new one.
        manager->removeAllActionsFromTarget(node);
        node->setPosition(0.0f, 0.0f);
        manager->addAction(action, node, false);
        // The whole time passes in one update, and that first update counts in full: 0.5 s of a
        // one second move means t = 0.5.
        manager->update(seconds);
        return node->getPositionX();
    }

    std::unique_ptr<ActionManager> manager = std::make_unique<ActionManager>();
    RefPtr<Node> node{Node::create()};
};

// x is 100 times the curve: 0.5^2 gives 25, backOut(0.5) gives 108.76975. The bounce move lasts 2
// s, so it is at t = 0.5 after 1 s. The elastic one has period 0.6, hence 1 - 0.015625.
TEST_F(EaseActionTest, EasedMoveFollowsTheCurve) {
    EXPECT_NEAR(xAfter(easeIn(moveBy(1.0f, {100, 0}), 2.0f), 0.5f), 25.0f, 1e-3f);
    EXPECT_NEAR(xAfter(easeBackOut(moveBy(1.0f, {100, 0})), 0.5f), 108.76975f, 1e-3f);
    EXPECT_NEAR(xAfter(easeBounceOut(moveBy(2.0f, {100, 0})), 1.0f), 76.5625f, 1e-3f);
    EXPECT_NEAR(xAfter(easeElasticOut(moveBy(1.0f, {100, 0}), 0.6f), 0.5f), 98.4375f, 1e-3f);
}

// 0.6 s is past the end of a 0.5 s move, so the progress has to stop at 1 and no overshoot may
// remain.
TEST_F(EaseActionTest, EasedMoveEndsExactlyOnTheTarget) {
    EXPECT_FLOAT_EQ(xAfter(easeElasticInOut(moveBy(0.5f, {100, 0})), 0.6f), 100.0f);
    EXPECT_FLOAT_EQ(xAfter(easeBackInOut(moveBy(0.5f, {100, 0})), 0.6f), 100.0f);
}

TEST_F(EaseActionTest, ReversingAPowerInGivesAnOutOfTheSameExponent) {
    // In with rate 2 (t^2) reverses to an out whose curve is t^(1/2): halfway through a move
    // back of 100 it has covered sqrt(1/2) of the way.
    EaseIn* in = easeIn(moveBy(1.0f, {100, 0}), 2.0f);
    // The rate is carried over as 2 and not turned into 1/2; it is the out curve that takes the
    // root, so 0.25 maps to 0.5.
    ActionEase* back = in->reverse();
    ASSERT_NE(back, nullptr);
    auto* out = dynamic_cast<EaseOut*>(back);
    ASSERT_NE(out, nullptr);
    EXPECT_FLOAT_EQ(out->getRate(), 2.0f);
    EXPECT_NEAR(out->curve(0.25f), 0.5f, 1e-6f);
    // xAfter puts the node back at 0, and the reversed inner move goes by -100, hence -100 *
    // sqrt(0.5).
    EXPECT_NEAR(xAfter(back, 0.5f), -70.7107f, 1e-3f);

    // Reversing twice has to restore the first curve, 0.5^2 = 0.25, so the exponent must not drift
    // from one reversal to the next.
    auto* again = dynamic_cast<EaseIn*>(out->reverse());
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(again->curve(0.5f), 0.25f, 1e-6f);
}

// In and out swap places, while an in-out ease stays its own kind. dynamic_cast gives null for a
// wrong type as well as for a missing reverse, so one check covers both.
TEST_F(EaseActionTest, ReversesMirrorTheFamily) {
    auto* move = moveBy(1.0f, {100, 0});
    EXPECT_NE(dynamic_cast<EaseBackOut*>(easeBackIn(move)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EaseBounceIn*>(easeBounceOut(move)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EaseInOut*>(easeInOut(move, 3.0f)->reverse()), nullptr);
    auto* elastic = dynamic_cast<EaseElasticOut*>(easeElasticIn(move, 0.45f)->reverse());
    ASSERT_NE(elastic, nullptr);
    // 0.45 is not the usual 0.3, so a reverse that dropped the period would show.
    EXPECT_FLOAT_EQ(elastic->getPeriod(), 0.45f);
    // No reverse inside, no reverse outside.
    EXPECT_EQ(easeBackIn(moveTo(1.0f, {5, 5}))->reverse(), nullptr);
}

}  // namespace
}  // namespace kiln
