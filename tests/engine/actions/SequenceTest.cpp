/*
 * Checks how composed actions share out time: sequences, spawns, repeats and their nesting. Call
 * steps write the number of the frame they run in to a list, and the tests compare that list with
 * the frame in which the time should be reached. Node positions and scales show whether a step
 * started from the right state and whether left-over time reached the next one. The spawn and
 * repeat fixtures derive from the sequence fixture and use the same helpers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionFixture.h"
#include "base/Log.h"

namespace kiln::test {
namespace {

// Only countedFrames() advances the frame number. A test that uses mark() has to step with it,
// since plain frames() would leave the recorded numbers behind.
class SequenceTest : public ActionFixture {
protected:
    // Frames stepped until the node has no running action (at most `limit`).
    int framesUntilDone(float dt = kFrame, int limit = 10000) {
        int n = 0;
        // The limit ends the loop for an action that does not finish, such as a RepeatForever; the
        // result is then the limit itself.
        while (running() > 0 && n < limit) {
            frames(1, dt);
            ++n;
        }
        return n;
    }
    // A call that records the frame it ran in.
    CallFunc* mark(std::vector<int>& log) {
        // The call holds the fixture and the list by reference and reads m_frame when it runs, not
        // when it is made. The list must therefore outlive the last step in which the call can
        // run.
        return CallFunc::create([this, &log] { log.push_back(m_frame); });
    }
    void countedFrames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            // Counted before the step, so a call in the very first step records 1.
            ++m_frame;
            frames(1, dt);
        }
    }

    int m_frame = 0;
};

// The call adds nothing to the duration: 0.5 + 0.25 + 0 + 0.25 = 1 s, which has to take 60 frames
// and not 61.
TEST_F(SequenceTest, DurationIsTheSumOfItsSteps) {
    Sequence* seq = Sequence::create({MoveBy::create(0.5f, {100, 0}), DelayTime::create(0.25f),
                                      CallFunc::create([] {}), MoveBy::create(0.25f, {0, 40})});
    EXPECT_FLOAT_EQ(seq->getDuration(), 1.0f);
    node->setPosition(0, 0);
    run(seq);
    EXPECT_EQ(framesUntilDone(), 60);
    EXPECT_EQ(node->getPosition(), Vec2(100, 40));
}

TEST_F(SequenceTest, InstantStepRunsInTheFrameItsTimeIsReached) {
    // (delay 0.5, call) at 1/60 s: the call comes in frame 30, where the elapsed time first
    // reaches 0.5.
    std::vector<int> calls;
    run(Sequence::create({DelayTime::create(0.5f), mark(calls)}));
    countedFrames(29);
    EXPECT_TRUE(calls.empty());
    countedFrames(1);
    EXPECT_EQ(calls, std::vector<int>{30});
    // The call is the last step and takes no time, so the sequence ends in the same frame.
    EXPECT_EQ(running(), 0u);
}

// The calls are due at 0.2 s and 0.5 s, frames 10 and 25. A strict comparison with the summed
// frame times could put them one frame late; the five frames after the last call would also reveal
// a repeated one.
TEST_F(SequenceTest, InstantStepTimingHoldsForFrameTimesFloatCannotHold) {
    // 0.02 in float is a little under 1/50 s; the 25th frame still reaches 0.5 s.
    std::vector<int> calls;
    run(Sequence::create(
        {DelayTime::create(0.2f), mark(calls), DelayTime::create(0.3f), mark(calls)}));
    countedFrames(30, 0.02f);
    EXPECT_EQ(calls, (std::vector<int>{10, 25}));
}

// A single frame of 5 s covers all 0.3 s of steps. The moves still have to reach their full ends,
// and the calls have to run once each in the order of the list.
TEST_F(SequenceTest, EverythingThatEndsInOneLongFrameEndsInIt) {
    std::vector<std::string> order;
    node->setPosition(0, 0);
    run(Sequence::create(
        {MoveBy::create(0.1f, {10, 0}), CallFunc::create([&] { order.push_back("a"); }),
         DelayTime::create(0.1f), CallFunc::create([&] { order.push_back("b"); }),
         MoveBy::create(0.1f, {0, 10}), CallFunc::create([&] { order.push_back("c"); })}));
    frames(1, 5.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
    EXPECT_EQ(running(), 0u);
}

// The total duration is 0, so there is no progress to divide by. Zero-length intervals and instant
// steps alike must run, once, in the first frame.
TEST_F(SequenceTest, ZeroDurationStepsAllRunInTheFirstFrame) {
    int calls = 0;
    run(Sequence::create({MoveTo::create(0, {5, 6}), CallFunc::create([&] { ++calls; }),
                          ScaleTo::create(0, 3), Hide::create()}));
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(5, 6));
    EXPECT_EQ(node->getScale(), 3.0f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(running(), 0u);
}

TEST_F(SequenceTest, EachStepStartsWhenThePreviousEnds) {
    node->setPosition(0, 0);
    // The move-to measures its way from where the move-by left the node.
    run(Sequence::create({MoveBy::create(0.5f, {10, 0}), MoveTo::create(0.5f, {100, 0})}));
    // 0.75 s: the move-by has ended at 10 and the move-to is half-way from there, 10 + 90 / 2 =
    // 55. Had it taken its start when the sequence began, x would be 50.
    frames(45);
    EXPECT_NEAR(node->getPositionX(), 55, 1e-3f);
}

TEST_F(SequenceTest, TimePastTheEndOfAStepGoesToTheNext) {
    node->setPosition(0, 0);
    run(Sequence::create({MoveBy::create(0.5f, {100, 0}), MoveBy::create(0.5f, {0, 100})}));
    // Two frames make 0.6 s. The 0.1 s left over from the first move is a fifth of the second one,
    // hence y = 20; dropping it would leave y at 0.
    frames(2, 0.3f);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 20, 1e-3f);
}

// The first inner sequence lasts 0.5 s, so the call a quarter second into the second one is due at
// 0.75 s, frame 45. Rounding at either level could shift a call by a frame.
TEST_F(SequenceTest, NestedSequencesKeepExactTime) {
    std::vector<int> calls;
    // Calls at 0.25, 0.75 and 1.0 s, two levels deep.
    run(Sequence::create(
        {Sequence::create({DelayTime::create(0.25f), mark(calls), DelayTime::create(0.25f)}),
         Sequence::create({DelayTime::create(0.25f), mark(calls)}), DelayTime::create(0.25f),
         mark(calls)}));
    countedFrames(70);
    EXPECT_EQ(calls, (std::vector<int>{15, 45, 60}));
}

// The order of the steps is turned round and each step is replaced by its own reverse. The list is
// checked first, then the effect: 60 frames into the way back only the scale has been undone.
TEST_F(SequenceTest, ReverseRunsTheReversedStepsBackwards) {
    node->setPosition(0, 0);
    Sequence* seq = Sequence::create(
        {MoveBy::create(1, {100, 0}), RotateBy::create(1, 90), ScaleBy::create(1, 2)});
    Sequence* back = seq->reverse();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->size(), 3u);
    EXPECT_NE(dynamic_cast<ScaleBy*>(back->actionAt(0)), nullptr);
    EXPECT_NE(dynamic_cast<RotateBy*>(back->actionAt(1)), nullptr);
    EXPECT_NE(dynamic_cast<MoveBy*>(back->actionAt(2)), nullptr);

    run(seq);
    frames(180);
    run(back);
    frames(60);  // the scale is undone first; rotation and position are untouched
    EXPECT_NEAR(node->getScale(), 1, 1e-5f);
    EXPECT_NEAR(node->getRotation(), 90, 1e-4f);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-4f);
    frames(120);
    EXPECT_NEAR(node->getRotation(), 0, 1e-4f);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-4f);
}

// A call stays a call in the reverse, and Show becomes Hide. One step without a reverse, such as a
// move-to, makes the reverse of the whole sequence null.
TEST_F(SequenceTest, ReverseKeepsCallsAndFailsOnAbsoluteSteps) {
    Sequence* withCall =
        Sequence::create({MoveBy::create(1, {1, 0}), CallFunc::create([] {}), Show::create()});
    Sequence* back = withCall->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_NE(dynamic_cast<Hide*>(back->actionAt(0)), nullptr);
    EXPECT_NE(dynamic_cast<CallFunc*>(back->actionAt(1)), nullptr);
    EXPECT_EQ(Sequence::create({MoveBy::create(1, {1, 0}), MoveTo::create(1, {0, 0})})->reverse(),
              nullptr);
}

// Null entries are dropped when the sequence is made, so size() counts only the real step. The log
// echo is off just for that call.
TEST_F(SequenceTest, NullStepsAreSkipped) {
    setLogEcho(false);
    int calls = 0;
    Sequence* seq = Sequence::create({nullptr, CallFunc::create([&] { ++calls; }), nullptr});
    setLogEcho(true);
    EXPECT_EQ(seq->size(), 1u);
    run(seq);
    frames(1);
    EXPECT_EQ(calls, 1);
}

// Both copies of the callback count into the same variable, so 2 means that original and clone
// each ran it once, on their own nodes.
TEST_F(SequenceTest, CloneIsIndependent) {
    int calls = 0;
    Sequence* seq = Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })});
    RefPtr<Node> other{Node::create()};
    run(seq);
    run(seq->clone(), other.get());
    frames(6);
    EXPECT_EQ(calls, 2);
}

// ---- spawn ----

class SpawnTest : public SequenceTest {};

// The spawn lasts as long as its longest part. After 15 frames the move is at a quarter and the
// scale, from 1 to 3 over half a second, is half-way at 2.
TEST_F(SpawnTest, UnequalDurationsEachEndAtTheirOwnTime) {
    node->setPosition(0, 0);
    int calls = 0;
    Spawn* spawn = Spawn::create({MoveBy::create(1, {100, 0}), ScaleTo::create(0.5f, 3),
                                  CallFunc::create([&] { ++calls; })});
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.0f);
    run(spawn);
    frames(1);
    EXPECT_EQ(calls, 1) << "the instant part runs in the first step";
    frames(14);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3f);
    EXPECT_NEAR(node->getScale(), 2, 1e-4f);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 75, 1e-3f);
    EXPECT_FLOAT_EQ(node->getScale(), 3) << "the short part has ended";
    // Another action may now own the scale: the finished part no longer writes it.
    node->setScale(7);
    // 45 of the 60 frames have passed, so 15 remain for the move alone. A part that kept applying
    // its end state would put the scale back to 3.
    EXPECT_EQ(framesUntilDone(), 15);
    EXPECT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getScale(), 7);
    EXPECT_EQ(calls, 1);
}

// Going forward the scale ran in the first half, so in the mirrored run it belongs in the last.
// After 45 frames it is half-way from 2 back to 1, hence 1.5.
TEST_F(SpawnTest, ReverseAlignsTheShorterPartsToTheEnd) {
    node->setPosition(0, 0);
    Spawn* spawn = Spawn::create({MoveBy::create(1, {100, 0}), ScaleBy::create(0.5f, 2)});
    run(spawn);
    frames(60);
    run(spawn->reverse());
    frames(15);
    EXPECT_NEAR(node->getScale(), 2, 1e-5f) << "the scale waits for the last half";
    EXPECT_NEAR(node->getPositionX(), 75, 1e-3f);
    frames(30);
    EXPECT_NEAR(node->getScale(), 1.5f, 1e-4f);
    frames(15);
    EXPECT_NEAR(node->getScale(), 1, 1e-5f);
    EXPECT_NEAR(node->getPositionX(), 0, 1e-4f);
}

// The curve hands the spawn a progress of 1.0876975, which has to reach the parts uncut; limiting
// it to 1 would stop the move at 100.
TEST_F(SpawnTest, EasedSpawnFollowsTheOvershoot) {
    node->setPosition(0, 0);
    run(EaseBackOut::create(Spawn::create({MoveBy::create(1, {100, 0})})));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 108.76975f, 1e-2f);
    frames(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
}

// ---- repeat ----

class RepeatTest : public SequenceTest {};

// The call sits on the border between two runs, where it could be lost or run twice. The 15 frames
// after the last run must add nothing.
TEST_F(RepeatTest, InstantActionsRunOncePerRun) {
    node->setPosition(0, 0);
    std::vector<int> calls;
    Repeat* rep =
        Repeat::create(Sequence::create({MoveBy::create(0.25f, {10, 0}), mark(calls)}), 3);
    EXPECT_FLOAT_EQ(rep->getDuration(), 0.75f);
    run(rep);
    countedFrames(60);
    EXPECT_EQ(calls, (std::vector<int>{15, 30, 45}));
    EXPECT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(running(), 0u);
}

// One 10 s frame spans all three runs, and each still has to finish its move and make its call
// before the next begins.
TEST_F(RepeatTest, AllRunsEndingInOneFrameRunTheirCalls) {
    node->setPosition(0, 0);
    int calls = 0;
    run(Repeat::create(
        Sequence::create({MoveBy::create(0.25f, {10, 0}), CallFunc::create([&] { ++calls; })}), 3));
    frames(1, 10.0f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getPositionX(), 30);
}

// The second run starts at 0.5 s, which is reached in frame 30, so its first step runs there and
// not in frame 31.
TEST_F(RepeatTest, CallAtTheStartOfEachRun) {
    std::vector<int> calls;
    run(Repeat::create(Sequence::create({mark(calls), DelayTime::create(0.5f)}), 2));
    countedFrames(70);
    EXPECT_EQ(calls, (std::vector<int>{1, 30}));
}

// Four runs of an instant action all fit into one frame. With a count of 0 the action must not run
// at all, which the 100 would give away, and the repeat still has to finish.
TEST_F(RepeatTest, RepeatedInstantAndZeroTimes) {
    int calls = 0;
    run(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    run(Repeat::create(CallFunc::create([&] { calls += 100; }), 0));
    frames(1);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(running(), 0u);
}

// Run i ends at frame 30 * (i + 1). Twenty runs in a row show that no error builds up from one run
// to the next.
TEST_F(RepeatTest, ForeverKeepsItsRhythm) {
    node->setPosition(0, 0);
    std::vector<int> calls;
    auto* forever =
        RepeatForever::create(Sequence::create({MoveBy::create(0.5f, {10, 0}), mark(calls)}));
    run(forever);
    countedFrames(600);  // 10 s
    ASSERT_EQ(calls.size(), 20u);
    for (std::size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i], static_cast<int>(30 * (i + 1)));
    EXPECT_NEAR(node->getPositionX(), 200, 1e-3f);
    EXPECT_FALSE(forever->isDone());
    EXPECT_EQ(running(), 1u);
}

// 1.25 s is one full run and a quarter of the next, which starts from 100: 100 + 25 = 125.
TEST_F(RepeatTest, ForeverCarriesTimeIntoTheNextRun) {
    node->setPosition(0, 0);
    run(RepeatForever::create(MoveBy::create(1, {100, 0})));
    frames(1, 1.25f);
    EXPECT_NEAR(node->getPositionX(), 125, 1e-3f);
}

// A run without length uses up no time, so carrying the rest of the frame into new runs would not
// come to an end. One run per frame is the rule here.
TEST_F(RepeatTest, ForeverOfAZeroLengthRunRunsOncePerFrame) {
    int calls = 0;
    run(RepeatForever::create(Sequence::create({CallFunc::create([&] { ++calls; })})));
    frames(5);
    EXPECT_EQ(calls, 5);
}

// 90 frames are one and a half runs of -10, hence -15. The repeat can be reversed only if the
// action inside it can, so a move-to gives null.
TEST_F(RepeatTest, ForeverReverseAndClone) {
    node->setPosition(0, 0);
    auto* forever = RepeatForever::create(MoveBy::create(1, {10, 0}));
    RepeatForever* back = forever->reverse();
    ASSERT_NE(back, nullptr);
    run(back);
    frames(90);
    EXPECT_NEAR(node->getPositionX(), -15, 1e-3f);
    EXPECT_NE(forever->clone(), nullptr);
    EXPECT_EQ(RepeatForever::create(MoveTo::create(1, {0, 0}))->reverse(), nullptr);
}

}  // namespace
}  // namespace kiln::test
