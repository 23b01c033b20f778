/*
 * Runs interval actions on a node frame by frame and compares the node's state with values worked
 * out by hand. ActionFixture supplies the node, run() to start an action, frames() to step time
 * and running() to count what is still active; 60 default frames make one second. One table covers
 * the middle, the end and the cloning of each kind, and a second one covers reversal. The tests
 * between them deal with hops, shortest turns, zero durations and curves that overshoot.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ActionFixture.h"
#include "support/ParamName.h"

namespace kiln::test {
namespace {

// The node state the interval actions touch.
struct State {
    float x, y, scaleX, scaleY, rotation;
    // The setter takes a byte; an int here makes a failed comparison print a plain number.
    int opacity;
};

// The braces fill State by position. Five of the fields are floats, so a swapped pair would still
// compile.
State stateOf(const Node& n) {
    return {n.getPositionX(), n.getPositionY(), n.getScaleX(),
            n.getScaleY(),    n.getRotation(),  n.getOpacity()};
}

// Holds a factory instead of an action, because the table is built when the tests are registered,
// before a fixture or its node exists. Each test then makes a fresh action of its own.
struct IntervalCase {
    const char* name;
    std::function<ActionInterval*()> make;  // one second long
    State middle;                           // after 0.5 s
    State end;                              // after 1 s
};

void PrintTo(const IntervalCase& c, std::ostream* os) {
    *os << c.name;
}

// Every case starts from position (10, 20), scale 2, rotation 30, opacity 200.
constexpr State kStart{10, 20, 2, 2, 30, 200};

// ActionFixture already is a googletest Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in Test a second time.
class IntervalActionTest : public ActionFixture,
                           public ::testing::WithParamInterface<IntervalCase> {
protected:
    // The base has to run first, since the lines after it use the node. The values are
    // deliberately uneven, so that an action which writes a property it should leave alone, or
    // which ignores its start, shows up.
    void SetUp() override {
        ActionFixture::SetUp();
        node->setPosition(kStart.x, kStart.y);
        node->setScale(kStart.scaleX);
        node->setRotation(kStart.rotation);
        node->setOpacity(static_cast<std::uint8_t>(kStart.opacity));
    }
};

// The trace adds the label to each failure below, which tells a wrong middle from a wrong end.
void expectState(const State& got, const State& want, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.scaleX, want.scaleX, 1e-4f);
    EXPECT_NEAR(got.scaleY, want.scaleY, 1e-4f);
    EXPECT_NEAR(got.rotation, want.rotation, 1e-3f);
    // No tolerance, which also pins the rounding: FadeIn from 200 to 255 stands at 227.5 half-way
    // and has to read 228.
    EXPECT_EQ(got.opacity, want.opacity);
}

// The 30, 29 and 1 frames add up to the full second. One action must still be running after frame
// 59 and none after frame 60, so summed frame times may neither end it early nor cost an extra
// frame.
TEST_P(IntervalActionTest, MidPointAndEndState) {
    ActionInterval* action = run(GetParam().make());
    frames(30);
    expectState(stateOf(*node), GetParam().middle, "middle");
    EXPECT_FALSE(action->isDone());
    frames(29);
    EXPECT_EQ(running(), 1u) << "ends after 60 frames, not before";
    frames(1);
    expectState(stateOf(*node), GetParam().end, "end");
    EXPECT_EQ(running(), 0u);
}

// The clone is taken while the original is 20 frames into its run. It has to begin at zero elapsed
// time and from the other node's state; had it copied the progress, it would stand at frame 50
// when the middle is checked.
TEST_P(IntervalActionTest, CloneRunsTheSameFromItsOwnStart) {
    ActionInterval* original = GetParam().make();
    RefPtr<Node> other{Node::create()};
    other->setPosition(kStart.x, kStart.y);
    other->setScale(kStart.scaleX);
    other->setRotation(kStart.rotation);
    other->setOpacity(static_cast<std::uint8_t>(kStart.opacity));
    run(original);
    frames(20);
    run(original->clone(), other.get());
    frames(30);
    expectState(stateOf(*other), GetParam().middle, "clone middle");
    frames(30);
    expectState(stateOf(*other), GetParam().end, "clone end");
}

// Each row gives the state after 0.5 s and after 1 s, and properties the action leaves alone
// repeat the start values. Relative kinds build on the start: ScaleBy 3 takes 2 through 4 to 6.
// Absolute kinds head for their target: ScaleTo 0.5 takes 2 through 1.25 to 0.5.
INSTANTIATE_TEST_SUITE_P(
    Kinds, IntervalActionTest,
    ::testing::Values(
        IntervalCase{"MoveBy",
                     [] {
                         return MoveBy::create(1, {100, -40});
                     },
                     {60, 0, 2, 2, 30, 200},
                     {110, -20, 2, 2, 30, 200}},
        IntervalCase{"MoveTo",
                     [] {
                         return MoveTo::create(1, {110, 120});
                     },
                     {60, 70, 2, 2, 30, 200},
                     {110, 120, 2, 2, 30, 200}},
        IntervalCase{"ScaleBy",
                     [] { return ScaleBy::create(1, 3); },
                     {10, 20, 4, 4, 30, 200},
                     {10, 20, 6, 6, 30, 200}},
        IntervalCase{"ScaleByXY",
                     [] { return ScaleBy::create(1, 2, 0.5f); },
                     {10, 20, 3, 1.5f, 30, 200},
                     {10, 20, 4, 1, 30, 200}},
        IntervalCase{"ScaleTo",
                     [] { return ScaleTo::create(1, 0.5f); },
                     {10, 20, 1.25f, 1.25f, 30, 200},
                     {10, 20, 0.5f, 0.5f, 30, 200}},
        IntervalCase{"ScaleToXY",
                     [] { return ScaleTo::create(1, 3, 1); },
                     {10, 20, 2.5f, 1.5f, 30, 200},
                     {10, 20, 3, 1, 30, 200}},
        IntervalCase{"RotateBy",
                     [] { return RotateBy::create(1, 90); },
                     {10, 20, 2, 2, 75, 200},
                     {10, 20, 2, 2, 120, 200}},
        IntervalCase{"RotateTo",
                     [] { return RotateTo::create(1, 90); },
                     {10, 20, 2, 2, 60, 200},
                     {10, 20, 2, 2, 90, 200}},
        // 30 -> 300 is shorter the other way round: -90 degrees, ending at -60 (= 300).
        IntervalCase{"RotateToShortWay",
                     [] { return RotateTo::create(1, 300); },
                     {10, 20, 2, 2, -15, 200},
                     {10, 20, 2, 2, -60, 200}},
        // Two hops: at t = 1/2 the first one has landed.
        IntervalCase{"JumpBy",
                     [] {
                         return JumpBy::create(1, {100, 0}, 50, 2);
                     },
                     {60, 20, 2, 2, 30, 200},
                     {110, 20, 2, 2, 30, 200}},
        // One hop: at t = 1/2 it is at the top, height above the straight line.
        IntervalCase{"JumpTo",
                     [] {
                         // The straight line from (10, 20) to (110, 40) is at (60, 30) half-way,
                         // and the hop of 50 lifts that to 80.
                         return JumpTo::create(1, {110, 40}, 50, 1);
                     },
                     {60, 80, 2, 2, 30, 200},
                     {110, 40, 2, 2, 30, 200}},
        IntervalCase{"FadeTo",
                     [] { return FadeTo::create(1, 100); },
                     {10, 20, 2, 2, 30, 150},
                     {10, 20, 2, 2, 30, 100}},
        IntervalCase{"FadeIn",
                     [] { return FadeIn::create(1); },
                     {10, 20, 2, 2, 30, 228},
                     {10, 20, 2, 2, 30, 255}},
        IntervalCase{"FadeOut",
                     [] { return FadeOut::create(1); },
                     {10, 20, 2, 2, 30, 100},
                     {10, 20, 2, 2, 30, 0}},
        IntervalCase{"DelayTime", [] { return DelayTime::create(1); }, kStart, kStart}),
    kiln::test::PrintedName());

// ---- jumps ----

class JumpTest : public ActionFixture {};

// The height is added to y on top of the straight line, so hops point up even when the move goes
// down. At t = 1/6 the line is at (-15, -5) and the node at y = 35.
TEST_F(JumpTest, EveryHopPeaksAtTheHeightWhateverTheDirection) {
    node->setPosition(0, 0);
    // Three hops down and to the left over 3 s: hop k peaks at t = (k + 1/2) / 3.
    run(JumpBy::create(3, {-90, -30}, 40, 3));
    frames(30);  // t = 1/6: top of hop 1
    EXPECT_NEAR(node->getPositionX(), -15, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), -5 + 40, 1e-3f);
    frames(60);  // t = 1/2: top of hop 2
    EXPECT_NEAR(node->getPositionY(), -15 + 40, 1e-3f);
    frames(30);  // t = 2/3: landed after hop 2
    EXPECT_NEAR(node->getPositionY(), -20, 1e-3f);
    frames(60);
    EXPECT_EQ(node->getPosition(), Vec2(-90, -30)) << "lands exactly";
}

// With no hops the height of 80 must have no effect. The line has slope 1/2, which is checked at
// six points along the way.
TEST_F(JumpTest, ZeroJumpsMoveInAStraightLine) {
    node->setPosition(0, 0);
    run(JumpBy::create(1, {100, 50}, 80, 0));
    for (int i = 0; i < 6; ++i) {
        frames(10);
        EXPECT_NEAR(node->getPositionY(), node->getPositionX() * 0.5f, 1e-3f);
    }
    EXPECT_EQ(node->getPosition(), Vec2(100, 50));
}

// The reverse negates the way but not the height. After 60 frames there and 30 back the line is at
// (50, 10), and the hop still lifts it by 30.
TEST_F(JumpTest, ReverseJumpsBackWithTheSameHops) {
    node->setPosition(0, 0);
    JumpBy* jump = JumpBy::create(1, {100, 20}, 30, 1);
    run(Sequence::create({jump, jump->reverse()}));
    frames(90);  // half-way through the way back: at the top of its hop
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 10 + 30, 1e-3f);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-4f);
}

// The target is fixed, but the way has to be worked out anew at each start. From (50, 0) it is
// (50, 100), with its middle at (75, 50); the way kept from the first run would put the middle at
// (100, 50).
TEST_F(JumpTest, ReusedJumpToMeasuresFromEachStart) {
    JumpTo* jump = JumpTo::create(0.5f, {100, 100}, 10, 2);
    node->setPosition(0, 0);
    run(jump);
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    node->setPosition(50, 0);
    run(jump);
    frames(15);  // t = 1/2, between the two hops: on the straight line
    EXPECT_NEAR(node->getPositionX(), 75, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3f);
    frames(15);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
}

// ---- rotations, scales and fades at their edges ----

class IntervalEdgeTest : public ActionFixture {};

// 450 is first folded to 90, and from there the short way to 0 is -90. Without the folding the
// node would end at 360, which looks the same but is another number.
TEST_F(IntervalEdgeTest, RotateToBringsTheStartIntoOneTurn) {
    node->setRotation(450);  // = 90
    run(RotateTo::create(1, 0));
    frames(60);
    EXPECT_NEAR(node->getRotation(), 0, 1e-4f);

    node->setRotation(-350);  // = 10; 350 is 20 degrees away the other way
    run(RotateTo::create(1, 350));
    frames(30);
    // -350 is already within one turn and keeps its sign. The node turns on by -20 to -370, which
    // is 350 less two turns.
    EXPECT_NEAR(node->getRotation(), -350 - 10, 1e-3f);
    frames(30);
    EXPECT_NEAR(node->getRotation(), -350 - 20, 1e-3f);
}

TEST_F(IntervalEdgeTest, RotateByAddsToTheCurrentRotation) {
    node->setRotation(90);
    run(RotateBy::create(0.5f, 90));
    frames(30);
    EXPECT_NEAR(node->getRotation(), 180, 1e-4f);
}

// Starting an action changes nothing yet, so both still count as running. The first frame has to
// apply the end state and finish them without dividing by the zero duration.
TEST_F(IntervalEdgeTest, ZeroDurationAppliesTheEndStateInTheFirstFrame) {
    run(ScaleTo::create(0, 3, 4));
    run(MoveTo::create(0, {7, 8}));
    EXPECT_EQ(running(), 2u);
    frames(1);
    EXPECT_EQ(node->getScaleX(), 3);
    EXPECT_EQ(node->getScaleY(), 4);
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
    EXPECT_EQ(running(), 0u);
}

// The elastic curve passes 1: at t = 0.5 it is 1.015625, which would make a fade to 255 about 259,
// more than a byte can hold. The opacity is read after each frame, and 255 has to be both the
// highest value and the last.
TEST_F(IntervalEdgeTest, EasedFadeStaysInRange) {
    node->setOpacity(0);
    run(EaseElasticOut::create(FadeIn::create(1)));
    int highest = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        highest = std::max(highest, static_cast<int>(node->getOpacity()));
    }
    EXPECT_EQ(highest, 255);
    EXPECT_EQ(node->getOpacity(), 255);
}

// Needs no expected state, because action and reverse together must lead back to the start.
struct ReverseCase {
    const char* name;
    std::function<ActionInterval*()> make;
};

void PrintTo(const ReverseCase& c, std::ostream* os) {
    *os << c.name;
}

class ReverseTest : public ActionFixture, public ::testing::WithParamInterface<ReverseCase> {};

// Opacity starts at 0 because FadeIn reverses to FadeOut, which ends at 0 and not at whatever
// value came before. The other kinds leave it alone.
TEST_P(ReverseTest, ActionThenReverseReturnsToTheStart) {
    node->setPosition(10, 20);
    node->setScale(2);
    node->setRotation(30);
    node->setOpacity(0);
    ActionInterval* action = GetParam().make();
    // Taken before the action has run, so the reverse cannot depend on a start state recorded
    // during a run.
    ActionInterval* back = action->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->getDuration(), action->getDuration());
    run(Sequence::create({action, back}));
    // Both halves last one second, 120 frames in all; the other 10 are spare and must change
    // nothing.
    frames(130);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 20, 1e-3f);
    EXPECT_NEAR(node->getScaleX(), 2, 1e-4f);
    EXPECT_NEAR(node->getScaleY(), 2, 1e-4f);
    EXPECT_NEAR(node->getRotation(), 30, 1e-3f);
    EXPECT_EQ(node->getOpacity(), 0);
}

// ScaleBy 4 and 0.25 takes the scale from 2 to 8 and 0.5, and the reverse has to multiply by 1/4
// and 4. RotateBy -200 is more than half a turn, so its reverse must go the long way back.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ReverseTest,
    ::testing::Values(
        ReverseCase{"MoveBy",
                    [] {
                        return MoveBy::create(1, {30, -70});
                    }},
        ReverseCase{"ScaleBy", [] { return ScaleBy::create(1, 4, 0.25f); }},
        ReverseCase{"RotateBy", [] { return RotateBy::create(1, -200); }},
        ReverseCase{"JumpBy",
                    [] {
                        return JumpBy::create(1, {40, 40}, 10, 3);
                    }},
        ReverseCase{"FadeIn", [] { return FadeIn::create(1); }},
        ReverseCase{"DelayTime", [] { return DelayTime::create(1); }},
        ReverseCase{"EaseBackOut",
                    [] {
                        return EaseBackOut::create(MoveBy::create(1, {9, 9}));
                    }},
        ReverseCase{"Repeat", [] { return Repeat::create(RotateBy::create(0.25f, 10), 4); }},
        ReverseCase{"Spawn",
                    [] {
                        return Spawn::create({MoveBy::create(1, {5, 6}), ScaleBy::create(0.5f, 3)});
                    }}),
    kiln::test::PrintedName());

// An action with an absolute target does not say where it started, so there is nothing to go back
// to. FadeIn and FadeOut have fixed ends and Show and Hide are opposites, so these reverse into
// each other.
TEST(ReverseAvailabilityTest, AbsoluteActionsHaveNoReverse) {
    EXPECT_EQ(MoveTo::create(1, {1, 1})->reverse(), nullptr);
    EXPECT_EQ(ScaleTo::create(1, 2)->reverse(), nullptr);
    EXPECT_EQ(RotateTo::create(1, 5)->reverse(), nullptr);
    EXPECT_EQ(JumpTo::create(1, {1, 1}, 1, 1)->reverse(), nullptr);
    EXPECT_EQ(FadeTo::create(1, 7)->reverse(), nullptr);
    // Scaling by 0 has no inverse: no factor brings a scale of 0 back.
    EXPECT_EQ(ScaleBy::create(1, 0)->reverse(), nullptr);
    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<FadeIn*>(FadeOut::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Show*>(Hide::create()->reverse()), nullptr);
    // This test has no fixture to clean up after it, so it empties the pool itself.
    AutoreleasePool::instance().drain();
}

}  // namespace
}  // namespace kiln::test
