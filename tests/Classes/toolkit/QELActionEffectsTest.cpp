// The entry effects of QELActionEffects, checked point by point in time against the
// catalogue: the jelly tap feedback, the drops and slides with their easing, the exits, the
// pulse, the sixteen moves of the shake, and the values that do nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "QELActionEffects.h"
#include "QELButton.h"
#include "QELButtonImage.h"
#include "ToolkitFixture.h"

namespace toolkittest {
namespace {

// The curves as written in the formats reference, independent of the engine's code.
float backOut(float t) {
    // Runs from 0 at t = 0 to 1 at t = 1 but goes past 1 on the way. At t = 0.5, u is -0.5 and the
    // result is 0.25 * 0.3508 + 1, about 1.088, so a move is then 8.8 % beyond its target.
    const float s = 1.70158f;
    const float u = t - 1.0f;
    return u * u * ((s + 1.0f) * u + s) + 1.0f;
}
float backIn(float t) {
    // The mirror of backOut, 1 - backOut(1 - t). It dips below 0 first: at t = 0.5 it gives about
    // -0.088, so an exit backs away from its goal before it leaves.
    const float s = 1.70158f;
    return t * t * ((s + 1.0f) * t - s);
}
float bounceOut(float x) {
    // Four parabolas joined where each reaches 1, with low points 0, 0.75, 0.9375 and 0.984375.
    // The curve touches 1 but does not pass it. At x = 0.5 the second branch gives 7.5625 *
    // 0.002066 + 0.75 = 0.7656.
    if (x < 1.0f / 2.75f)
        return 7.5625f * x * x;
    if (x < 2.0f / 2.75f) {
        x -= 1.5f / 2.75f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 2.5f / 2.75f) {
        x -= 2.25f / 2.75f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 2.625f / 2.75f;
    return 7.5625f * x * x + 0.984375f;
}

// Holds one node at a known place and a clock counted in whole frames, so tests can name absolute
// times instead of adding up steps.
class QELActionEffectsTest : public ToolkitFixture {
protected:
    void SetUp() override {
        ToolkitFixture::SetUp();
        node = kiln::Node::create();
        node->setPosition(kHome);
        scene->addChild(node);
    }
    // Steps to `seconds` after the call (in 1/60 s frames).
    void stepTo(float seconds) {
        // Rounded, not truncated: 0.35f is slightly below 0.35, so its product with 60 is just
        // under 21 and truncation would stop a frame early.
        const int target = static_cast<int>(std::lround(static_cast<double>(seconds) * 60.0));
        // Only the difference to the frames already run is stepped, so times within a test must
        // not go backwards. The same time twice steps nothing.
        stepFrames(target - m_frames);
        m_frames = target;
    }
    void expectAt(kiln::Vec2 p, const std::string& what) const {
        EXPECT_NEAR(node->getPositionX(), p.x, 0.02f) << what;
        EXPECT_NEAR(node->getPositionY(), p.y, 0.02f) << what;
    }
    void expectScale(float sx, float sy, const std::string& what) const {
        EXPECT_NEAR(node->getScaleX(), sx, 1e-4f) << what;
        EXPECT_NEAR(node->getScaleY(), sy, 1e-4f) << what;
    }

    // The expected positions in the tests are this point plus or minus the offset of the effect.
    static constexpr kiln::Vec2 kHome{100.0f, 200.0f};
    kiln::Node* node = nullptr;

private:
    // Counts only frames run through stepTo and is not reset when an effect is applied, so a
    // second effect in the same test starts at a later time.
    int m_frames = 0;
};

struct ScalePoint {
    float time;
    float sx, sy;
};

// The duration is that of one step, so 0.1 s makes 0.3 s in all: to (0.9, 1), then to (1, 0.9),
// then back to (1, 1). The points in between are linear: at 0.15 s both axes are halfway, at 0.95.
TEST_F(QELActionEffectsTest, JellySquashesStretchesAndSettlesInThreeSteps) {
    QELActionEffects::QELEntryAction(node, 0.1f, 0.0f, EffectJelly);
    const ScalePoint points[] = {
        {0.0f, 1.0f, 1.0f}, {0.05f, 0.95f, 1.0f}, {0.1f, 0.9f, 1.0f}, {0.15f, 0.95f, 0.95f},
        {0.2f, 1.0f, 0.9f}, {0.25f, 1.0f, 0.95f}, {0.3f, 1.0f, 1.0f},
    };
    for (const ScalePoint& p : points) {
        stepTo(p.time);
        expectScale(p.sx, p.sy, "jelly at " + std::to_string(p.time));
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    expectAt(kHome, "jelly does not move");
}

TEST_F(QELActionEffectsTest, JellyIgnoresTheDelayAndSetsAbsoluteScales) {
    // Starting from 2 separates absolute from relative scales: a relative squash would give 1.8
    // here, not 0.9.
    node->setScale(2.0f);
    QELActionEffects::QELEntryAction(node, 0.1f, 0.5f, EffectJelly);
    stepTo(0.1f);
    expectScale(0.9f, 1.0f, "no delay");
    stepTo(0.3f);
    expectScale(1.0f, 1.0f, "ends at the base scale");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The duration covers one direction: 0.1 s of delay, 0.2 s down to 0.8 and 0.2 s back up, which
// ends at 0.5 s.
TEST_F(QELActionEffectsTest, PulseShrinksAndComesBackAfterTheDelay) {
    QELActionEffects::QELEntryAction(node, 0.2f, 0.1f, EffectPulse);
    const ScalePoint points[] = {
        {0.05f, 1.0f, 1.0f}, {0.1f, 1.0f, 1.0f}, {0.2f, 0.9f, 0.9f},
        {0.3f, 0.8f, 0.8f},  {0.4f, 0.9f, 0.9f}, {0.5f, 1.0f, 1.0f},
    };
    for (const ScalePoint& p : points) {
        stepTo(p.time);
        expectScale(p.sx, p.sy, "pulse at " + std::to_string(p.time));
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Effects 0-7 with duration 1 s and delay 0.5 s: where the node is right after the call,
// during the delay, along the eased move and at the end.
struct MoveCase {
    // Also the index into the name table of moveCaseName.
    ActionEffects effect;
    kiln::Vec2 from;  // after the call
    kiln::Vec2 to;    // at the end
    // Maps the elapsed fraction of the move to the fraction of the way covered, which may lie
    // outside 0 to 1.
    float (*curve)(float);
};

// Names the case in test listings.
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << "effect " << static_cast<int>(c.effect);
}

class QELMoveEffectTest : public QELActionEffectsTest,
                          public ::testing::WithParamInterface<MoveCase> {};

TEST_P(QELMoveEffectTest, FollowsTheCatalogue) {
    const MoveCase& c = GetParam();
    const std::string name = "effect " + std::to_string(static_cast<int>(c.effect));
    QELActionEffects::QELEntryAction(node, 1.0f, 0.5f, c.effect);
    // Read before any frame has run: an entering node must already be at its far start when the
    // call returns, or it would flash at its final place. A leaving node stays where it is.
    expectAt(c.from, name + " at the call");
    stepTo(0.25f);
    expectAt(c.from, name + " during the delay");
    stepTo(0.5f);
    expectAt(c.from, name + " at the end of the delay");
    // With a duration of 1 s the time since the delay is also the fraction that the curve takes.
    for (float t : {0.25f, 0.5f, 0.75f}) {
        stepTo(0.5f + t);
        const float k = c.curve(t);
        // For the drop at t = 0.5 this gives 1224 - 1024 * 1.0877, about 110, which is already
        // below the final 200.
        expectAt(c.from + (c.to - c.from) * k, name + " at move time " + std::to_string(t));
    }
    stepTo(1.5f);
    expectAt(c.to, name + " at the end");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

std::string moveCaseName(const ::testing::TestParamInfo<MoveCase>& info) {
    static const char* const kNames[] = {"DropFromTop",     "RiseFromBottom", "SlideFromLeft",
                                         "BounceFromRight", "ExitToTop",      "ExitToBottom",
                                         "ExitToLeft",      "ExitToRight"};
    // Indexes by the enumerator's value, so the names must stay in the order of values 0 to 7. The
    // test framework needs them unique and free of spaces.
    return kNames[info.param.effect];
}

// Vertical moves span 1024 points and horizontal ones 768, measured from (100, 200): 200 + 1024 =
// 1224 and 100 - 768 = -668. An exit uses the same far point as the entry from that side, with the
// ends swapped.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, QELMoveEffectTest,
    ::testing::Values(MoveCase{EffectDropFromTop, {100, 1224}, {100, 200}, backOut},
                      MoveCase{EffectRiseFromBottom, {100, -824}, {100, 200}, backOut},
                      MoveCase{EffectSlideFromLeft, {-668, 200}, {100, 200}, backOut},
                      MoveCase{EffectBounceFromRight, {868, 200}, {100, 200}, bounceOut},
                      MoveCase{EffectExitToTop, {100, 200}, {100, 1224}, backIn},
                      MoveCase{EffectExitToBottom, {100, 200}, {100, -824}, backIn},
                      MoveCase{EffectExitToLeft, {100, 200}, {-668, 200}, backIn},
                      MoveCase{EffectExitToRight, {100, 200}, {868, 200}, backIn}),
    moveCaseName);

TEST_F(QELActionEffectsTest, DropOvershootsItsPositionBeforeSettling) {
    QELActionEffects::QELEntryAction(node, 1.0f, 0.5f, EffectDropFromTop);
    float lowest = 1e9f;
    // 90 frames are 1.5 s, the delay plus the whole move. The lowest point falls between the times
    // of the catalogue test, so each frame is looked at.
    for (int f = 1; f <= 90; ++f) {
        stepTo(static_cast<float>(f) / 60.0f);
        lowest = std::min(lowest, node->getPositionY());
    }
    EXPECT_LT(lowest, 200.0f - 50.0f);  // back-out overshoots by about 10 %
    expectAt(kHome, "drop end");
}

// The shake's sixteen targets from the position at the call, one every 0.03 s.
constexpr kiln::Vec2 kShake[] = {
    {103, 203}, {100, 196}, {95, 200},  {103, 201}, {103, 203}, {100, 195}, {95, 200},  {103, 203},
    {100, 196}, {95, 200},  {103, 203}, {103, 203}, {100, 196}, {95, 200},  {103, 203}, {100, 200},
};

// The duration of 5 s has no influence: sixteen moves of 0.03 s end after 0.48 s.
TEST_F(QELActionEffectsTest, ShakeReachesEveryTargetOnTime) {
    QELActionEffects::QELEntryAction(node, 5.0f, 0.0f, EffectShake);
    // Frames of 0.01 s land on every move's end.
    for (int k = 0; k < 16; ++k) {
        // Steps the director directly because 0.03 s is 1.8 frames of 1/60 s, which stepTo cannot
        // hit. These frames are not counted in m_frames.
        for (int f = 0; f < 3; ++f)
            director()->stepFrame(0.01f);
        expectAt(kShake[k], "shake move " + std::to_string(k + 1));
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), kHome);
}

TEST_F(QELActionEffectsTest, ShakeAtTheFrameRateAndAfterADelay) {
    QELActionEffects::QELEntryAction(node, 0.0f, 0.2f, EffectShake);
    stepTo(0.2f);
    expectAt(kHome, "still during the delay");
    // Multiples of 0.15 s are whole frames as well as whole moves: 9 frames and 5 moves. That is
    // why the checks sit at indices 4, 9 and 14.
    stepTo(0.35f);  // 0.15 s into the shake: the fifth target
    expectAt(kShake[4], "shake at 0.15 s");
    stepTo(0.5f);
    expectAt(kShake[9], "shake at 0.30 s");
    stepTo(0.65f);
    expectAt(kShake[14], "shake at 0.45 s");
    // A node moved meanwhile jumps back onto the absolute targets and ends at the start.
    node->setPosition(kiln::Vec2(500.0f, 500.0f));
    // The shake ends at 0.2 + 0.48 = 0.68 s, so frame 42 at 0.7 s is past it.
    stepTo(0.7f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    expectAt(kHome, "shake end");
}

TEST_F(QELActionEffectsTest, ValuesOutsideTheCatalogueDoNothing) {
    // A scale other than 1 would reveal an effect that resets it, as the jelly does.
    node->setScale(1.5f);
    for (int value : {11, 12, -1}) {
        QELActionEffects::QELEntryAction(node, 0.1f, 0.0f, static_cast<ActionEffects>(value));
        QELActionEffects::QELEntryAction(node, static_cast<ActionEffects>(value));
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    stepTo(0.5f);
    EXPECT_EQ(node->getPosition(), kHome);
    EXPECT_FLOAT_EQ(node->getScale(), 1.5f);
}

TEST_F(QELActionEffectsTest, ShortOverloads) {
    // Delay 0.
    QELActionEffects::QELEntryAction(node, 0.5f, EffectExitToLeft);
    stepTo(0.5f);
    expectAt({-668.0f, 200.0f}, "exit without delay");

    // Duration and delay 0: everything happens in the first frame.
    node->setPosition(kHome);
    node->setScale(2.0f);
    QELActionEffects::QELEntryAction(node, EffectDropFromTop);
    expectAt({100.0f, 1224.0f}, "placed up");
    // The clock already stands at 0.5 s from the exit above, so this is exactly one more frame.
    stepTo(0.5f + 1.0f / 60.0f);
    expectAt(kHome, "dropped back in one frame");
    QELActionEffects::QELEntryAction(node, EffectJelly);
    stepTo(0.5f + 2.0f / 60.0f);
    expectScale(1.0f, 1.0f, "jelly of no duration");
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(QELActionEffectsTest, MenusAndMenuItemsTakeEffectsToo) {
    writePng("tool.png", 40, 40);
    QELButtonImage* item = QELButtonImage::imageAdd("tool.png", "tool.png");
    ASSERT_NE(item, nullptr);
    // The item becomes part of the menu, and each then gets its own effect. The scales are read
    // per node, so the pulse of the menu does not show in the item's value.
    QELButton* menu = QELButton::btnAdd(item, scene.get(), 300.0f, 400.0f);
    ASSERT_NE(menu, nullptr);
    QELActionEffects::QELEntryAction(item, 0.1f, EffectJelly);
    QELActionEffects::QELEntryAction(menu, 0.2f, EffectPulse);
    // The jelly has finished its first step, while the pulse is halfway through shrinking to 0.8.
    stepTo(0.1f);
    EXPECT_NEAR(item->getScaleX(), 0.9f, 1e-4f);
    EXPECT_NEAR(menu->getScale(), 0.9f, 1e-4f);
}

TEST_F(QELActionEffectsTest, NullNodeLogs) {
    QELActionEffects::QELEntryAction(nullptr, 0.1f, 0.0f, EffectJelly);
    // One line exactly: the call must report the null and return without touching the node.
    EXPECT_EQ(errorLines("Assert failed: QELActionEffects: null node"), 1u);
}

}  // namespace
}  // namespace toolkittest
