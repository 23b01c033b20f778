// QELTimer on a node's scheduler (every frame, interval, repeat with delay, once, unschedule,
// pause, per-frame update) and QELMemoryManagement on the texture cache.

#include <gtest/gtest.h>

#include <vector>

#include "QELImage.h"
#include "QELMemoryManagement.h"
#include "QELTimer.h"
#include "ToolkitFixture.h"
#include "actions/Actions.h"
#include "base/AutoreleasePool.h"
#include "storage/TextureCache.h"

namespace toolkittest {
namespace {

// Records the frame of every call (the engine's frame counter).
class Clocked : public kiln::Node {
public:
    // The new node's reference belongs to the autorelease pool, so the caller has to add it to a
    // parent or retain it to keep it beyond a drain.
    static Clocked* create() {
        auto* node = new Clocked();
        node->autorelease();
        return node;
    }
    // Storing the frame instead of only counting lets a test check when a call came, not just how
    // many there were.
    void tick(float /*dt*/) { ticks.push_back(frame()); }
    void other(float /*dt*/) { others.push_back(frame()); }
    // Keeps the last dt as well, so that a direct call with an unusual value can be recognised.
    void update(float dt) override {
        updates.push_back(frame());
        lastDt = dt;
    }
    static int frame() { return static_cast<int>(kiln::Director::getInstance()->getTotalFrames()); }
    std::vector<int> ticks, others, updates;
    float lastDt = 0.0f;
};

class QELTimerTest : public ToolkitFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, since it creates the running scene that the node is
        // added to.
        ToolkitFixture::SetUp();
        node = Clocked::create();
        scene->addChild(node);
        // The director's counter need not be zero at this point. With the start subtracted, the
        // first frame stepped in a test is number 1.
        start = Clocked::frame();
    }
    // Frame numbers relative to the set-up.
    std::vector<int> rel(const std::vector<int>& frames) const {
        std::vector<int> out;
        for (int f : frames)
            out.push_back(f - start);
        return out;
    }
    Clocked* node = nullptr;
    int start = 0;
};

TEST_F(QELTimerTest, EveryFrameAndEveryInterval) {
    QELTimer::QELSchedule(node, &Clocked::tick);
    QELTimer::QELSchedule(node, &Clocked::other, 0.25f);
    // One second is 60 frames, so a 0.25 s interval is 15 frames and the calls fall on 15, 30, 45
    // and 60.
    step(1.0f);
    EXPECT_EQ(node->ticks.size(), 60u);
    EXPECT_EQ(rel(node->others), (std::vector<int>{15, 30, 45, 60}));
}

TEST_F(QELTimerTest, RepeatAfterADelayThenStops) {
    // First call 1.0 s away, then 2 further calls 0.5 s apart.
    QELTimer::QELSchedule(node, &Clocked::tick, 0.5f, 2, 1.0f);
    // 180 frames run, well past the last expected call at 120; a further repeat would show up at
    // 150.
    step(3.0f);
    // The delay of 1.0 s ends at frame 60, and each 0.5 s adds 30: 90, then 120. A repeat count of
    // 2 therefore means three calls in all.
    EXPECT_EQ(rel(node->ticks), (std::vector<int>{60, 90, 120}));
    // The timer removes itself after its last call, with no unschedule needed.
    EXPECT_FALSE(node->isScheduled(&Clocked::tick));
}

TEST_F(QELTimerTest, OnceAndUnschedule) {
    QELTimer::QELScheduleOnce(node, &Clocked::tick, 0.5f);
    QELTimer::QELSchedule(node, &Clocked::other);
    step(0.25f);
    // At frame 15 only the every-frame selector is taken off; the one-shot on the same node is
    // still waiting for frame 30.
    QELTimer::QELUnschedule(node, &Clocked::other);
    // Runs on to frame 75, far enough to show that the one-shot fired once and that the other
    // selector stayed at 15 calls.
    step(1.0f);
    EXPECT_EQ(rel(node->ticks), (std::vector<int>{30}));
    EXPECT_EQ(node->others.size(), 15u);
}

TEST_F(QELTimerTest, UnscheduleAllStopsSelectorsAndUpdate) {
    QELTimer::QELSchedule(node, &Clocked::tick);
    QELTimer::QELSchedule(node, &Clocked::other, 0.1f);
    QELTimer::QELScheduleUpdate(node);
    step(0.5f);
    QELTimer::QELUnscheduleAllSelectors(node);
    // The counts are taken after the unschedule, so whatever the first half second produced, the
    // next 30 frames must add nothing to any of the three.
    const auto ticks = node->ticks.size();
    const auto others = node->others.size();
    const auto updates = node->updates.size();
    step(0.5f);
    EXPECT_EQ(node->ticks.size(), ticks);
    EXPECT_EQ(node->others.size(), others);
    EXPECT_EQ(node->updates.size(), updates);
}

TEST_F(QELTimerTest, PauseHoldsTimersAndActionsResumeGoesOn) {
    QELTimer::QELSchedule(node, &Clocked::tick);
    node->runAction(kiln::moveBy(1.0f, kiln::Vec2(60.0f, 0.0f)));
    step(0.5f);
    QELTimer::QELPauseSchedulerAndActions(node);
    // These 30 frames pass while paused, so the ticks stay at 30 and the move stays halfway, at 60
    // x 0.5 = 30.
    step(0.5f);
    EXPECT_EQ(node->ticks.size(), 30u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);
    QELTimer::QELResumeSchedulerAndActions(node);
    // Timer and action go on from where they stopped and do not catch up on the pause: 30 more
    // ticks make 60, and the second half of the move ends at x 60.
    step(0.5f);
    EXPECT_EQ(node->ticks.size(), 60u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);
}

TEST_F(QELTimerTest, PerFrameUpdateAndDirectUpdate) {
    QELTimer::QELScheduleUpdate(node);
    step(0.25f);
    EXPECT_EQ(node->updates.size(), 15u);
    QELTimer::QELUnscheduleUpdate(node);
    step(0.25f);
    EXPECT_EQ(node->updates.size(), 15u);
    // The update is unscheduled by now, so the 16th call can only come from this direct one, and
    // 0.75 arrives unchanged as its dt.
    QELTimer::QELUpdate(node, 0.75f);
    EXPECT_EQ(node->updates.size(), 16u);
    EXPECT_FLOAT_EQ(node->lastDt, 0.75f);
}

TEST_F(QELTimerTest, NullNodeLogsAndDoesNothing) {
    QELTimer::QELSchedule(static_cast<kiln::Node*>(nullptr), &Clocked::tick);
    QELTimer::QELScheduleOnce(static_cast<kiln::Node*>(nullptr), &Clocked::tick, 1.0f);
    QELTimer::QELUpdate(nullptr, 0.1f);
    QELTimer::QELPauseSchedulerAndActions(nullptr);
    // Each of the four calls above logs one assertion line and returns.
    EXPECT_EQ(errorLines("Assert failed: QELTimer: null node"), 4u);
    // Running frames afterwards would bring out a timer left behind for the null node.
    step(0.1f);
}

class QELMemoryManagementTest : public ToolkitFixture {
protected:
    void SetUp() override {
        ToolkitFixture::SetUp();
        // The files can be written only after the base set-up, which makes the test's folder the
        // resource root that these names are looked up in.
        writePng("a.png", 8, 8);
        writePng("b.png", 16, 16);
    }
    kiln::TextureCache* cache() const { return kiln::TextureCache::getInstance(); }
};

TEST_F(QELMemoryManagementTest, ReleaseAllKeepsWhatIsShown) {
    QELImage* shown = QELImage::imageAdd(scene, "a.png", 0.0f, 0.0f);
    ASSERT_NE(shown, nullptr);
    // Loaded through the cache alone: no node shows b.png, which sets it apart from a.png.
    ASSERT_NE(cache()->addImage("b.png"), nullptr);
    EXPECT_EQ(cache()->textureCount(), 2u);
    QELMemoryManagement::releaseAllImageCatch();
    // The cache forgets both textures, but the image on the scene holds its own reference, so its
    // 8 x 8 texture stays usable below.
    EXPECT_EQ(cache()->textureCount(), 0u);
    ASSERT_NE(shown->getTexture(), nullptr);
    EXPECT_EQ(shown->getTexture()->getContentSize(), kiln::Size(8.0f, 8.0f));
}

TEST_F(QELMemoryManagementTest, ReleaseUnusedAndByName) {
    QELImage* shown = QELImage::imageAdd(scene, "a.png", 0.0f, 0.0f);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(cache()->addImage("b.png"), nullptr);
    // The drain drops references still waiting in the pool. Without it b.png could count as used
    // although nothing shows it.
    kiln::AutoreleasePool::instance().drain();
    QELMemoryManagement::releaseUnusedImageCatch();
    EXPECT_EQ(cache()->textureCount(), 1u);
    EXPECT_NE(cache()->textureForKey("a.png"), nullptr);
    EXPECT_EQ(cache()->textureForKey("b.png"), nullptr);

    // A name the cache does not know changes nothing.
    QELMemoryManagement::releaseImageCatchForName("unknown.png");
    EXPECT_EQ(cache()->textureCount(), 1u);
    // Releasing by name drops the entry even while the texture is on show; the image goes on
    // holding it.
    QELMemoryManagement::releaseImageCatchForName("a.png");
    EXPECT_EQ(cache()->textureCount(), 0u);
    EXPECT_NE(shown->getTexture(), nullptr);
}

TEST_F(QELMemoryManagementTest, FetchMemoryWritesTheCacheToTheLog) {
    ASSERT_NE(cache()->addImage("b.png"), nullptr);
    // Cleared so that the lines checked below come from the report and not from loading b.png.
    clearLog();
    QELMemoryManagement::fetchImageCatchMemory();
    EXPECT_TRUE(logContains("b.png"));
    EXPECT_GE(log().lines().size(), 2u);
}

}  // namespace
}  // namespace toolkittest
