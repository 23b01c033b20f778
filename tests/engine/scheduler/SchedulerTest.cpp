/*
 * Checks when a scheduler calls its timers and per-frame updates, in what order, and what happens
 * when callbacks change the schedule while it runs. The fixture advances a scheduler of its own by
 * hand and numbers the frames from 1, so expectations are lists of frame numbers rather than
 * times. Named timers added through the fixture log each call with its frame and dt; tests about
 * changes made inside callbacks pass their own lambdas. A timer is identified by its key together
 * with its target, which is why the same key can be scheduled again, changed or removed.
 */
#include "scheduler/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "scene/Node.h"

namespace kiln {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The methods share one signature, and OtherProbe repeats a method name, so keys can differ only
// by the method's identity and its class.
struct Probe {
    void a(float) {}
    void b(float) {}
};
struct OtherProbe {
    void a(float) {}
};

TEST(ScheduleKeyTest, IdentifiesMethodsAndNames) {
    EXPECT_EQ(ScheduleKey::of(&Probe::a), ScheduleKey::of(&Probe::a));
    EXPECT_FALSE(ScheduleKey::of(&Probe::a) == ScheduleKey::of(&Probe::b));
    EXPECT_FALSE(ScheduleKey::of(&Probe::a) == ScheduleKey::of(&OtherProbe::a));
    EXPECT_EQ(ScheduleKey::named("tick"), ScheduleKey::named("tick"));
    EXPECT_FALSE(ScheduleKey::named("tick") == ScheduleKey::named("tock"));
    EXPECT_FALSE(ScheduleKey::named("tick") == ScheduleKey::of(&Probe::a));
    // Equal keys must have equal hashes to work in a hashed container. Different keys may collide,
    // so unequal hashes are not tested.
    EXPECT_EQ(ScheduleKey::of(&Probe::a).hash(), ScheduleKey::of(&Probe::a).hash());
    EXPECT_EQ(ScheduleKey::named("tick").hash(), ScheduleKey::named("tick").hash());
}

// A scheduler of the test's own, a target, and a clock that counts frames.
class SchedulerTest : public ::testing::Test {
protected:
    // Members are destroyed after TearDown, so the scheduler is still alive while the fixture lets
    // go of its nodes, even if timers remain on them.
    void TearDown() override {
        target = nullptr;
        other = nullptr;
        AutoreleasePool::instance().drain();
    }

    // Schedules `name` on `t` and records the frame of each call and its dt.
    void add(const char* name, float interval, unsigned repeat, float delay, Ref* t = nullptr,
             bool paused = false) {
        scheduler.schedule(
            ScheduleKey::named(name), t ? t : target.get(),
            [this, name](float dt) {
                calls.push_back({name, frame, dt});
            },
            interval, repeat, delay, paused);
    }
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            // Counted before the update, so the first update is frame 1. The number carries on
            // over later calls in the same test.
            ++frame;
            scheduler.update(dt);
        }
    }
    std::vector<int> framesOf(const std::string& name) const {
        std::vector<int> out;
        for (const Call& c : calls) {
            if (c.name == name)
                out.push_back(c.frame);
        }
        return out;
    }
    bool scheduled(const char* name, Ref* t = nullptr) {
        return scheduler.isScheduled(ScheduleKey::named(name), t ? t : target.get());
    }

    struct Call {
        std::string name;
        int frame;
        float dt;
    };

    Scheduler scheduler;
    RefPtr<Node> target{Node::create()};
    RefPtr<Node> other{Node::create()};
    std::vector<Call> calls;
    int frame = 0;
};

TEST_F(SchedulerTest, IntervalZeroCallsEveryFrameWithTheFrameTime) {
    add("tick", 0, kRepeatForever, 0);
    frames(3, 0.04f);
    EXPECT_EQ(framesOf("tick"), (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(calls.back().dt, 0.04f);
}

TEST_F(SchedulerTest, IntervalCallsWhenItsTimeIsReached) {
    add("quarter", 0.25f, kRepeatForever, 0);
    frames(61);
    // A quarter of a second is 15 frames of 1/60 s, and frame 61 shows that no extra call follows
    // the fourth.
    EXPECT_EQ(framesOf("quarter"), (std::vector<int>{15, 30, 45, 60}));
    EXPECT_NEAR(calls[1].dt, 0.25f, 1e-5f) << "the time since the previous call";
}

TEST_F(SchedulerTest, RepeatCountsFurtherCallsAfterTheDelay) {
    add("r", 0.5f, 2, 1.0f);
    frames(40, 0.1f);
    // First call at 1.0 s, then two more 0.5 s apart.
    EXPECT_EQ(framesOf("r"), (std::vector<int>{10, 15, 20}));
    // The first call reports the whole delay as its dt, not the interval. After the third call the
    // timer is gone.
    EXPECT_NEAR(calls[0].dt, 1.0f, 1e-5f);
    EXPECT_FALSE(scheduled("r"));
}

TEST_F(SchedulerTest, OnceAfterADelay) {
    add("once", 0, 0, 0.5f);
    // 29 frames make about 0.483 s, just short of the delay; the next one reaches 0.5 s.
    frames(29);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(scheduled("once"));
    frames(60);
    EXPECT_EQ(framesOf("once"), std::vector<int>{30});
    EXPECT_FALSE(scheduled("once"));
}

TEST_F(SchedulerTest, ReschedulingAPendingCallOnlyUpdatesItsInterval) {
    // A choice starts a 1.0 s countdown; a second choice 0.5 s later schedules the same call
    // again: the countdown continues and the call comes once, 1.0 s after the first choice.
    add("open", 0, 0, 1.0f);
    frames(30);
    add("open", 0, 0, 1.0f);
    frames(90);
    // Had the second request restarted the countdown, the call would have come at frame 90.
    EXPECT_EQ(framesOf("open"), std::vector<int>{60});
}

TEST_F(SchedulerTest, ReschedulingChangesTheIntervalOfTheExistingTimer) {
    add("t", 1.0f, kRepeatForever, 0);
    frames(6);  // 0.1 s into the first second
    add("t", 0.5f, kRepeatForever, 0);
    frames(100);
    // One timer, now every 0.5 s from its own start.
    EXPECT_EQ(framesOf("t"), (std::vector<int>{30, 60, 90}));
}

TEST_F(SchedulerTest, LongFrameFiresOnceAndKeepsTheRhythm) {
    add("t", 0.1f, kRepeatForever, 0);
    frames(1, 0.35f);  // spans three intervals
    // The deadlines at 0.2 s and 0.3 s passed within the same frame and are not made up for by
    // extra calls.
    EXPECT_EQ(calls.size(), 1u);
    frames(1, 0.04f);  // 0.39 s: not yet
    EXPECT_EQ(calls.size(), 1u);
    frames(1, 0.01f);  // 0.40 s: the next deadline of the original rhythm
    EXPECT_EQ(calls.size(), 2u);
    frames(1, 0.1f);  // 0.50 s
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(SchedulerTest, FrameTimesFloatCannotHoldStillReachTheirDeadline) {
    add("t", 0.5f, kRepeatForever, 0);
    frames(100, 0.02f);  // 0.02 in float is a little under 1/50 s
    // Added exactly, 25 steps of 0.02f fall just short of 0.5, so a strict comparison could delay
    // a call by a frame. The deadlines must still be met on frames 25, 50, 75 and 100.
    EXPECT_EQ(framesOf("t"), (std::vector<int>{25, 50, 75, 100}));
}

TEST_F(SchedulerTest, PausedTargetsDoNotAdvance) {
    add("t", 0.5f, kRepeatForever, 0);
    frames(15);
    scheduler.pauseTarget(target);
    EXPECT_TRUE(scheduler.isTargetPaused(target));
    frames(100);
    EXPECT_TRUE(calls.empty());
    scheduler.resumeTarget(target);
    // 15 frames ran before the pause, so 14 more leave the timer one frame short of its 30.
    frames(14);
    EXPECT_TRUE(calls.empty());
    frames(1);
    EXPECT_EQ(calls.size(), 1u) << "0.5 s of unpaused time";
}

TEST_F(SchedulerTest, PausedFlagAppliesToANewTargetOnly) {
    add("t", 0, kRepeatForever, 0, nullptr, /*paused=*/true);
    frames(3);
    EXPECT_TRUE(calls.empty());
    add("u", 0, kRepeatForever, 0, nullptr, /*paused=*/false);  // joins the paused target
    frames(3);
    EXPECT_TRUE(calls.empty());
    scheduler.resumeTarget(target);
    frames(1);
    // One call from each timer: resuming the target releases both, including the one added with
    // paused set to false.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SchedulerTest, TimersOfATargetFireInTheOrderAdded) {
    add("first", 0, kRepeatForever, 0);
    add("x", 0, kRepeatForever, 0, other.get());
    add("second", 0, kRepeatForever, 0);
    frames(1);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "first");
    EXPECT_EQ(calls[1].name, "second");
    // Timers are grouped by target, so x fires after both timers of the first target although it
    // was added between them.
    EXPECT_EQ(calls[2].name, "x");
}

TEST_F(SchedulerTest, UnschedulingItselfInsideTheCallback) {
    int n = 0;
    scheduler.schedule(
        ScheduleKey::named("self"), target,
        [&](float) {
            ++n;
            scheduler.unschedule(ScheduleKey::named("self"), target);
        },
        0.25f, 1, 0, false);  // repeat 1, but it stops itself after the first call
    // A second call would be due at 0.5 s, frame 30, well inside these 60 frames.
    frames(60);
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(scheduled("self"));
}

TEST_F(SchedulerTest, UnschedulingOthersInsideACallback) {
    // Added first, so its turn comes before the victim on the same target and before the timer on
    // the other target. Both removals therefore have to take effect in the middle of the pass.
    scheduler.schedule(
        ScheduleKey::named("killer"), target,
        [&](float) {
            scheduler.unschedule(ScheduleKey::named("victim"), target);
            scheduler.unscheduleAllForTarget(other);
        },
        0, 0, 0, false);
    add("victim", 0, kRepeatForever, 0);
    add("x", 0, kRepeatForever, 0, other.get());
    frames(3);
    EXPECT_TRUE(calls.empty()) << "removed before their turn in the same frame";
    EXPECT_FALSE(scheduled("x", other.get()));
}

TEST_F(SchedulerTest, UnschedulingTheWholeTargetInsideItsCallback) {
    int n = 0;
    scheduler.schedule(
        ScheduleKey::named("all"), target,
        [&](float) {
            ++n;
            scheduler.unscheduleAllForTarget(target);
        },
        0, kRepeatForever, 0, false);
    add("later", 0, kRepeatForever, 0);
    scheduler.scheduleUpdate(
        target, 0, [&](float) { n += 100; }, false);
    frames(3);
    // Updates run before timers, so the first frame adds 100 and then 1. The timer's callback then
    // removes the update as well as the later timer, and the next two frames add nothing.
    EXPECT_EQ(n, 101) << "one update, one call";
    EXPECT_TRUE(calls.empty());
}

TEST_F(SchedulerTest, TimersScheduledInACallbackStartCountingNextFrame) {
    scheduler.schedule(
        ScheduleKey::named("spawner"), target, [&](float) { add("child", 0, 0, 0, other.get()); },
        0, 0, 0, false);
    frames(1);
    // The child has no delay and sits on a target that comes after the spawner's, yet it must wait
    // for the next update.
    EXPECT_TRUE(calls.empty());
    frames(1);
    EXPECT_EQ(framesOf("child"), std::vector<int>{2});
}

TEST_F(SchedulerTest, ALastCallMayScheduleItsKeyAgain) {
    int n = 0;
    // The lambda refers to itself and to n by reference, so both must stay alive while frames are
    // being run.
    std::function<void(float)> again = [&](float) {
        ++n;
        if (n < 3)
            scheduler.schedule(ScheduleKey::named("again"), target, again, 0, 0, 0.1f, false);
    };
    scheduler.schedule(ScheduleKey::named("again"), target, again, 0, 0, 0.1f, false);
    frames(60);
    EXPECT_EQ(n, 3);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
    std::vector<std::string> order;
    RefPtr<Node> third{Node::create()};
    RefPtr<Node> fourth{Node::create()};
    scheduler.schedule(
        ScheduleKey::named("timer"), target, [&](float) { order.push_back("timer"); }, 0,
        kRepeatForever, 0, false);
    scheduler.scheduleUpdate(
        target, 5, [&](float) { order.push_back("5"); }, false);
    scheduler.scheduleUpdate(
        other, 0, [&](float) { order.push_back("0a"); }, false);
    scheduler.scheduleUpdate(
        third, -3, [&](float) { order.push_back("-3"); }, false);
    scheduler.scheduleUpdate(
        fourth, 0, [&](float) { order.push_back("0b"); }, false);
    frames(1);
    // Lower priorities run first, and equal ones in the order they were added. The timer comes
    // last even though it was scheduled before all the updates.
    EXPECT_EQ(order, (std::vector<std::string>{"-3", "0a", "0b", "5", "timer"}));
    order.clear();
    scheduler.unscheduleUpdate(other);
    scheduler.pauseTarget(third);
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"0b", "5", "timer"}));
}

TEST_F(SchedulerTest, UpdateScheduledDuringAnUpdateJoinsNextFrame) {
    std::vector<std::string> order;
    scheduler.scheduleUpdate(
        target, 0,
        [&](float) {
            order.push_back("a");
            // Only the first call sees a size of 1, so the second update is scheduled once.
            if (order.size() == 1)
                scheduler.scheduleUpdate(
                    other, -1, [&](float) { order.push_back("b"); }, false);
        },
        false);
    frames(2);
    // Priority -1 would put b ahead of a, but it joins after the first frame; in the second frame
    // it does run first.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(SchedulerTest, TimeScaleScalesEveryDt) {
    scheduler.setTimeScale(2.0f);
    add("t", 1.0f, kRepeatForever, 0);
    frames(30);
    // 30 frames are 0.5 s of real time, doubled to 1.0 s. The dt passed to the callback is scaled
    // as well.
    EXPECT_EQ(framesOf("t"), std::vector<int>{30});
    EXPECT_NEAR(calls[0].dt, 1.0f, 1e-5f);
}

TEST_F(SchedulerTest, BadArgumentsAreRefused) {
    // Silences the log while arguments that are meant to be refused are passed in.
    setLogEcho(false);
    scheduler.schedule(
        ScheduleKey::named("n"), nullptr, [](float) {}, 0, 0, 0, false);
    scheduler.schedule(ScheduleKey::named("n"), target, ScheduleCallback(), 0, 0, 0, false);
    setLogEcho(true);
    EXPECT_FALSE(scheduled("n"));
    // Runs an update to show that neither refused request left behind something that would be
    // called.
    frames(1);
}

TEST_F(SchedulerTest, ATargetWithNothingLeftForgetsItsState) {
    add("t", 0, kRepeatForever, 0);
    scheduler.pauseTarget(target);
    scheduler.unscheduleAllForTarget(target);
    // The paused state goes away with the last timer, so the timer added next starts running at
    // once without a resume.
    EXPECT_FALSE(scheduler.isTargetPaused(target));
    add("t", 0, kRepeatForever, 0);
    frames(1);
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace kiln
