// The gesture layer, driven with real touches and the director's fixed frame step: the raw
// callbacks, swipes, taps, double taps and long taps, and the millisecond clock's wrap.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "../../support/EngineFixture.h"
#include "../../support/TouchDriver.h"
#include "XTLayer.h"
#include "base/Array.h"
#include "input/Touch.h"
#include "scene/Scene.h"

namespace {

using kiln::Vec2;

// What the layer reported, in order.
struct Report {
    std::string what;  // "began", "moved", "ended" (point forms), "set-began", ..., "tap",
                       // "double", "long", "swipe"
    Vec2 point;
    XTTouchDirection direction = XTTouchDirection::Right;
    float distance = 0;
    float speed = 0;
    std::size_t touches = 0;

    Report(const char* name, Vec2 at = Vec2()) : what(name), point(at) {}
};

class RecordingLayer : public XTLayer {
public:
    using XTLayer::xtTouchesBegan;
    using XTLayer::xtTouchesEnded;
    using XTLayer::xtTouchesMoved;

    static RecordingLayer* create() {
        auto* layer = new RecordingLayer();
        if (!layer->init()) {
            layer->release();
            return nullptr;
        }
        layer->autorelease();
        layer->setTouchEnabled(true);
        return layer;
    }

    void xtTouchesBegan(const kiln::TouchSet& touches, kiln::Event*) override {
        setReport("set-began", touches);
    }
    void xtTouchesMoved(const kiln::TouchSet& touches, kiln::Event*) override {
        setReport("set-moved", touches);
    }
    void xtTouchesEnded(const kiln::TouchSet& touches, kiln::Event*) override {
        setReport("set-ended", touches);
    }
    void xtTouchesBegan(const Vec2& point) override { reports.emplace_back("began", point); }
    void xtTouchesMoved(const Vec2& point) override { reports.emplace_back("moved", point); }
    void xtTouchesEnded(const Vec2& point) override { reports.emplace_back("ended", point); }
    void xtTapGesture(const Vec2& point) override { reports.emplace_back("tap", point); }
    void xtDoubleTapGesture(const Vec2& point) override { reports.emplace_back("double", point); }
    void xtLongTapGesture(const Vec2& point) override { reports.emplace_back("long", point); }
    void xtSwipeGesture(XTTouchDirection direction, float distance, float speed) override {
        Report r("swipe");
        r.direction = direction;
        r.distance = distance;
        r.speed = speed;
        reports.push_back(r);
    }

    // Only the gestures, in order.
    std::vector<Report> gestures() const {
        std::vector<Report> result;
        for (const Report& r : reports) {
            if (r.what == "tap" || r.what == "double" || r.what == "long" || r.what == "swipe")
                result.push_back(r);
        }
        return result;
    }
    std::string gestureNames() const {
        std::string names;
        for (const Report& r : gestures())
            names += (names.empty() ? "" : " ") + r.what;
        return names;
    }

    std::vector<Report> reports;

private:
    void setReport(const char* what, const kiln::TouchSet& touches) {
        Report r(what);
        r.touches = touches.size();
        reports.push_back(r);
    }
};

class XTLayerTest : public kiln::test::EngineFixture {
protected:
    void start() {
        kiln::Scene* scene = kiln::Scene::create();
        m_layer = RecordingLayer::create();
        scene->addChild(m_layer);
        director()->runWithScene(scene);
    }
    // Runs the engine until `ms` milliseconds have passed (whole frames of 1/60 s).
    void waitMs(int ms) { step(static_cast<float>(ms) / 1000.0f); }

    kiln::test::TouchDriver m_touch;
    RecordingLayer* m_layer = nullptr;
};

TEST_F(XTLayerTest, RawCallbacksRunForEveryPhasePointFormFirstInLayerSpace) {
    start();
    // The layer's bottom-left corner at (100, 50): its points are the touch's minus that.
    m_layer->setPosition(100, 50);
    m_touch.down({300, 400});
    m_touch.move({310, 420});
    m_touch.up({320, 430});
    const std::vector<Report>& r = m_layer->reports;
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].what, "began");
    EXPECT_EQ(r[0].point, Vec2(200, 350));
    EXPECT_EQ(r[1].what, "set-began");
    EXPECT_EQ(r[1].touches, 1u);
    EXPECT_EQ(r[2].what, "moved");
    EXPECT_EQ(r[2].point, Vec2(210, 370));
    EXPECT_EQ(r[3].what, "set-moved");
    EXPECT_EQ(r[4].what, "ended");
    EXPECT_EQ(r[4].point, Vec2(220, 380));
    EXPECT_EQ(r[5].what, "set-ended");
}

TEST_F(XTLayerTest, OnlyTheFirstTouchOfASetIsInterpreted) {
    start();
    m_touch.down({{0, {100, 100}}, {1, {700, 900}}});
    ASSERT_GE(m_layer->reports.size(), 2u);
    EXPECT_EQ(m_layer->reports[0].point, Vec2(100, 100));
    EXPECT_EQ(m_layer->reports[1].touches, 2u);
}

TEST_F(XTLayerTest, AllTouchesFromSetKeepsTheSetsOrder) {
    kiln::Touch* a = kiln::Touch::create(0);
    kiln::Touch* b = kiln::Touch::create(1);
    kiln::Array* array = XTLayer::xtAllTouchextromSet({a, b});
    ASSERT_EQ(array->count(), 2u);
    EXPECT_EQ(array->objectAtIndex(0), a);
    EXPECT_EQ(array->objectAtIndex(1), b);
    EXPECT_EQ(XTLayer::xtAllTouchextromSet({})->count(), 0u);
}

// One touch: down at `from`, a move half-way after half the time (unless it stays put), up at
// `to` after `ms` (a multiple of 100 ms, so that both halves are whole frames).
struct StrokeCase {
    const char* name;
    Vec2 from;
    Vec2 to;
    int ms;
    // Gesture names reported within 0.5 s after the release.
    const char* expected;
    XTTouchDirection direction = XTTouchDirection::Right;
    float distance = 0;
    float speed = 0;
};

void PrintTo(const StrokeCase& c, std::ostream* out) {
    *out << c.name;
}

class XTLayerStrokeTest : public XTLayerTest, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(XTLayerStrokeTest, ReportsTheGestureOfTheStroke) {
    const StrokeCase& c = GetParam();
    start();
    m_touch.down(c.from);
    waitMs(c.ms / 2);
    if (!(c.from == c.to))
        m_touch.move(c.from + (c.to - c.from) * 0.5f);
    waitMs(c.ms - c.ms / 2);
    m_touch.up(c.to);
    waitMs(500);
    EXPECT_EQ(m_layer->gestureNames(), c.expected);
    const std::vector<Report> gestures = m_layer->gestures();
    if (!gestures.empty() && gestures[0].what == "swipe") {
        EXPECT_EQ(gestures[0].direction, c.direction);
        EXPECT_FLOAT_EQ(gestures[0].distance, c.distance);
        EXPECT_NEAR(gestures[0].speed, c.speed, 1e-4f);
    }
    if (!gestures.empty() && gestures[0].what == "long") {
        EXPECT_EQ(gestures[0].point, c.to);
    }
}

// 30 % of the window is 230.4 points across and 307.2 points up or down.
const StrokeCase kStrokes[] = {
    {"FlickRight", {100, 500}, {400, 500}, 200, "swipe", XTTouchDirection::Right, 300, 1.5f},
    {"FlickLeft", {500, 500}, {200, 520}, 200, "swipe", XTTouchDirection::Left, 300, 1.5f},
    {"FlickUp", {300, 100}, {320, 500}, 400, "swipe", XTTouchDirection::Up, 400, 1.0f},
    // Just under the time limit.
    {"FlickRightIn400", {100, 500}, {500, 500}, 400, "swipe", XTTouchDirection::Right, 400, 1.0f},
    {"FlickDown", {300, 900}, {300, 500}, 400, "swipe", XTTouchDirection::Down, 400, 1.0f},
    {"FlickUpQuick", {300, 100}, {300, 700}, 200, "swipe", XTTouchDirection::Up, 600, 3.0f},
    // Down, move and up within one frame: no time has passed on the engine clock, and the
    // speed is taken over one millisecond instead of dividing by zero.
    {"FlickInOneFrame", {100, 500}, {400, 500}, 0, "swipe", XTTouchDirection::Right, 300, 300},
    // Too slow for a swipe: counted as a tap, which reports nothing because it moved.
    {"SlowFlick", {100, 500}, {400, 500}, 600, "", XTTouchDirection::Right, 0, 0},
    // Too short: 230 points is not more than 30 % of 768.
    {"ShortFlick", {100, 500}, {330, 500}, 100, "", XTTouchDirection::Right, 0, 0},
    {"ShortVerticalFlick", {300, 100}, {300, 407}, 100, "", XTTouchDirection::Right, 0, 0},
    // |dx| = |dy| is never a swipe, however long and quick.
    {"Diagonal", {100, 100}, {500, 500}, 100, "", XTTouchDirection::Right, 0, 0},
    {"HeldStill", {200, 200}, {200, 200}, 2500, "long", XTTouchDirection::Right, 0, 0},
    {"HeldAndMoved", {200, 200}, {260, 230}, 2500, "long", XTTouchDirection::Right, 0, 0},
    // Held exactly as long as a long tap takes.
    {"HeldTwoSeconds", {200, 200}, {200, 200}, 2000, "long", XTTouchDirection::Right, 0, 0},
    // A quick, long flick that takes longer than a long tap is only a long tap.
    {"SlowLongStroke", {100, 500}, {700, 500}, 3000, "long", XTTouchDirection::Right, 0, 0},
    {"QuickTap", {200, 200}, {200, 200}, 200, "tap", XTTouchDirection::Right, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Strokes, XTLayerStrokeTest, ::testing::ValuesIn(kStrokes),
                         [](const ::testing::TestParamInfo<StrokeCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(XTLayerTest, TapIsReportedWhenTheWindowClosesAtTheEndPoint) {
    start();
    m_touch.down({100, 100});
    m_touch.up({102, 101});
    waitMs(233);  // 14 frames: the window is still open
    EXPECT_EQ(m_layer->gestureNames(), "");
    waitMs(17);  // 15 frames: 0.25 s
    EXPECT_EQ(m_layer->gestureNames(), "tap");
    EXPECT_EQ(m_layer->gestures()[0].point, Vec2(102, 101));
    waitMs(1000);
    EXPECT_EQ(m_layer->gestureNames(), "tap");
}

TEST_F(XTLayerTest, TwoQuickTapsReportOneDoubleTapAfterTheWindowAtTheLastEnd) {
    start();
    m_touch.tap({100, 100});
    waitMs(100);
    m_touch.tap({300, 320});
    waitMs(133);  // 0.233 s after the first tap
    EXPECT_EQ(m_layer->gestureNames(), "");
    waitMs(17);  // 0.25 s
    EXPECT_EQ(m_layer->gestureNames(), "double");
    EXPECT_EQ(m_layer->gestures()[0].point, Vec2(300, 320));
    waitMs(1000);
    EXPECT_EQ(m_layer->gestureNames(), "double");
}

TEST_F(XTLayerTest, ThreeTapsWithinTheWindowReportNothing) {
    start();
    m_touch.tap({100, 100});
    waitMs(50);
    m_touch.tap({100, 100});
    waitMs(50);
    m_touch.tap({100, 100});
    waitMs(1000);
    EXPECT_EQ(m_layer->gestureNames(), "");
}

TEST_F(XTLayerTest, TwoDragsWithinTheWindowReportADoubleTap) {
    start();
    m_touch.drag({100, 100}, {150, 120});
    waitMs(100);
    m_touch.drag({200, 200}, {260, 230});
    waitMs(500);
    EXPECT_EQ(m_layer->gestureNames(), "double");
    EXPECT_EQ(m_layer->gestures()[0].point, Vec2(260, 230));
}

TEST_F(XTLayerTest, TapsInSeparateWindowsAreSeparateTaps) {
    start();
    m_touch.tap({100, 100});
    waitMs(300);
    m_touch.tap({200, 200});
    waitMs(300);
    EXPECT_EQ(m_layer->gestureNames(), "tap tap");
}

TEST_F(XTLayerTest, SlowFlickCountsAsATapOfTheWindow) {
    start();
    m_touch.down({100, 500});
    waitMs(300);
    m_touch.move({250, 500});
    waitMs(300);
    m_touch.up({400, 500});
    waitMs(100);
    m_touch.tap({120, 130});
    waitMs(500);
    EXPECT_EQ(m_layer->gestureNames(), "double");
}

TEST_F(XTLayerTest, ASwipeDoesNotCountAsATap) {
    start();
    m_touch.tap({100, 100});
    m_touch.down({100, 500});
    waitMs(100);
    m_touch.up({500, 500});
    waitMs(500);
    // The swipe comes first; the tap window counted only the first tap.
    EXPECT_EQ(m_layer->gestureNames(), "swipe tap");
}

TEST_F(XTLayerTest, MillisecondNowFollowsTheEngineClock) {
    const std::uint32_t start = XTLayer::millisecondNow();
    stepFrames(60);
    EXPECT_EQ(XTLayer::millisecondNow() - start, 1000u);
    director()->stepFrame(0.0125f);
    EXPECT_EQ(XTLayer::millisecondNow() - start, 1012u);
}

// The millisecond count wraps: at 2^31 (where a signed count would overflow) and at 2^32.
// Gestures timed across the wrap keep their real duration.
struct WrapCase {
    const char* name;
    // The millisecond count at which it wraps.
    std::int64_t wrapMs;
};

void PrintTo(const WrapCase& c, std::ostream* out) {
    *out << c.name;
}

class XTLayerWrapTest : public XTLayerTest, public ::testing::WithParamInterface<WrapCase> {
protected:
    // The engine clock in whole milliseconds, without the wrap.
    std::int64_t clockMs() const {
        const kiln::ClockTime now = director()->clockNow();
        return now.seconds * 1000 + now.microseconds / 1000;
    }
    // Brings the clock to at most `ms` milliseconds (and less than a frame more) before the
    // wrap, with one long frame and then whole frames, before the scene starts (so nothing
    // else sees the long frame).
    void setClockBeforeWrap(double ms) {
        const double target = static_cast<double>(GetParam().wrapMs) / 1000.0 - ms / 1000.0;
        const double whole = static_cast<double>(static_cast<std::int64_t>(target));
        director()->stepFrame(static_cast<float>(whole));
        stepFrames(static_cast<int>((target - whole) * 60.0));
        const kiln::ClockTime now = director()->clockNow();
        const double seconds =
            static_cast<double>(now.seconds) + static_cast<double>(now.microseconds) / 1e6;
        ASSERT_LE(seconds, target);
        ASSERT_GT(seconds, target - 1.0 / 60.0);
    }
    // Presses at the current time and releases `ms` later at `to`, checking that the
    // millisecond count wrapped in between.
    void pressAcrossTheWrap(Vec2 from, Vec2 to, int ms) {
        ASSERT_LT(clockMs(), GetParam().wrapMs);
        m_touch.down(from);
        waitMs(ms);
        ASSERT_GE(clockMs(), GetParam().wrapMs) << "the count did not wrap in between";
        m_touch.up(to);
        waitMs(500);
    }
};

TEST_P(XTLayerWrapTest, SwipeAcrossTheWrapKeepsItsDuration) {
    setClockBeforeWrap(100);
    start();
    pressAcrossTheWrap({100, 500}, {400, 500}, 200);
    ASSERT_EQ(m_layer->gestureNames(), "swipe");
    // 300 points in 200 ms, give or take the millisecond lost to truncation.
    EXPECT_NEAR(m_layer->gestures()[0].speed, 1.5f, 0.01f);
}

TEST_P(XTLayerWrapTest, LongTapAcrossTheWrap) {
    setClockBeforeWrap(1000);
    start();
    pressAcrossTheWrap({100, 500}, {100, 500}, 2500);
    EXPECT_EQ(m_layer->gestureNames(), "long");
}

TEST_P(XTLayerWrapTest, QuickTapAcrossTheWrapIsATap) {
    setClockBeforeWrap(20);
    start();
    pressAcrossTheWrap({100, 500}, {100, 500}, 50);
    EXPECT_EQ(m_layer->gestureNames(), "tap");
}

const WrapCase kWraps[] = {
    {"SignedWrap", std::int64_t{1} << 31},
    {"UnsignedWrap", std::int64_t{1} << 32},
};

INSTANTIATE_TEST_SUITE_P(Wraps, XTLayerWrapTest, ::testing::ValuesIn(kWraps),
                         [](const ::testing::TestParamInfo<WrapCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
