/*
 * Checks how a view turns frame pixels, counted down from the top left, into design points,
 * counted up from the bottom left, and how input travels from the view to its listeners. The
 * policy tests build a bare view and read its scale, viewport and conversions; the exact-fit cases
 * go through the director instead. The touch tests feed parallel arrays to the view's handlers,
 * let the director's dispatcher deliver them, and read what a recording delegate collected.
 * Listeners live on the stack or in the fixture, so they are taken off the dispatcher before they
 * go out of scope.
 */
#include "director/GLView.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "director/Director.h"
#include "input/Touch.h"
#include "input/TouchDispatcher.h"
#include "support/EngineFixture.h"
#include "support/ParamName.h"
#include "support/TouchDriver.h"

namespace kiln::test {
namespace {

// An absolute margin, used for pixels and points alike. Near 1024 neighbouring floats lie about
// 0.0001 apart, so this leaves room for a few roundings in scales such as 1000 / 768, which have
// no exact float.
constexpr float kTolerance = 1e-3f;

// The checks are non-fatal and report the lines in here, not the caller's; a caller that loops
// over cases therefore adds a SCOPED_TRACE to tell them apart.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

// GLView's creators return autoreleased views and no director drains the pool here.
class GLViewPolicy : public ::testing::Test {
protected:
    // The drain comes after the test body, so several views made in one test stay usable side by
    // side until it ends.
    void TearDown() override { AutoreleasePool::instance().drain(); }
};

// ---- conversions ----

struct ConversionCase {
    // The frame and `view` are in pixels, with y growing downward; `gl` is the same place in
    // design points, with y growing upward.
    float frameW, frameH;
    Vec2 view;
    Vec2 gl;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the struct's
// namespace; otherwise a case would be printed as raw bytes.
void PrintTo(const ConversionCase& c, std::ostream* out) {
    *out << c.frameW << "x" << c.frameH << " view " << c.view.x << " " << c.view.y;
}

class GLViewExactFit : public EngineFixture,
                       public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(GLViewExactFit, ConvertsViewPixelsToDesignPointsAndBack) {
    const ConversionCase& c = GetParam();
    resizeFrame(c.frameW, c.frameH);
    // The design size stays fixed whatever the frame is, so the two axes scale separately: a
    // 480x800 frame gives 480 / 768 = 0.625 pixels a point across and 800 / 1024 = 0.78125 down.
    EXPECT_EQ(director()->getWinSize(), Size(768, 1024));
    expectNear(director()->convertToGL(c.view), c.gl);
    expectNear(director()->convertToUI(c.gl), c.view);
}

// Worked through for {48, 78.125} in the 480x800 frame: x is 48 / 0.625 = 76.8, and 78.125 /
// 0.78125 = 100 points down from the top gives y = 1024 - 100 = 924. In the 1536x2048 frame both
// scales are 2, so {300, 400} becomes {150, 1024 - 200}.
INSTANTIATE_TEST_SUITE_P(Frames, GLViewExactFit,
                         ::testing::Values(ConversionCase{1536, 2048, {0, 0}, {0, 1024}},
                                           ConversionCase{1536, 2048, {1536, 2048}, {768, 0}},
                                           ConversionCase{1536, 2048, {300, 400}, {150, 824}},
                                           ConversionCase{480, 800, {0, 800}, {0, 0}},
                                           ConversionCase{480, 800, {240, 400}, {384, 512}},
                                           ConversionCase{480, 800, {48, 78.125f}, {76.8f, 924}},
                                           ConversionCase{768, 1024, {384, 1024}, {384, 0}}),
                         kiln::test::PrintedName());

TEST_F(GLViewPolicy, ScaleFactorsAndViewportPerPolicy) {
    // A square frame against a 3:4 design makes the two axis ratios differ, so ShowAll and
    // NoBorder have to pick different ones.
    GLView* view = GLView::createWithFrameSize(1000, 1000);

    // ShowAll takes the smaller of 1000 / 768 and 1000 / 1024, which is 0.9765625. The design is
    // then 768 * 0.9765625 = 750 pixels wide, and the 250 left over are split into 125 on either
    // side.
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::ShowAll);
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.9765625f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 0.9765625f);
    EXPECT_EQ(view->getViewportRect(), Rect(125, 0, 750, 1000));
    expectNear(view->convertToGL({125, 0}), {0, 1024});
    expectNear(view->convertToGL({500, 500}), {384, 512});
    EXPECT_EQ(view->getVisibleSize(), Size(768, 1024));

    // NoBorder takes the larger ratio, about 1.302. The design becomes some 1333 pixels tall in a
    // frame of 1000, so the viewport starts at a negative y and both ends are cut off.
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::NoBorder);
    const float s = 1000.0f / 768.0f;
    EXPECT_FLOAT_EQ(view->getScaleY(), s);
    EXPECT_NEAR(view->getViewportRect().origin.y, (1000.0f - 1024.0f * s) / 2.0f, kTolerance);
    expectNear(view->convertToGL({0, 0}), {0, 896});  // the top 128 points are cropped
    // 1000 pixels at that scale show 768 of the 1024 points. The missing 256 are shared by top and
    // bottom, which puts the visible origin at y = 128.
    EXPECT_NEAR(view->getVisibleSize().height, 768.0f, kTolerance);
    expectNear(view->getVisibleOrigin(), {0, 128});

    // The policy is set again after the new frame size, so the sizes below follow from 480x800.
    // FixedWidth keeps 768 points across at scale 0.625, and the height passed in gives way to 800
    // / 0.625 = 1280.
    view->setFrameSize(480, 800);
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::FixedWidth);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(768, 1280));
    // FixedHeight is the mirror case: the scale is 800 / 1024 = 0.78125 and the width becomes 480
    // / 0.78125 = 614.4, which a float cannot hold exactly, hence the margin.
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::FixedHeight);
    EXPECT_NEAR(view->getDesignResolutionSize().width, 614.4f, kTolerance);
    EXPECT_EQ(view->getDesignResolutionSize().height, 1024.0f);
}

// Shown whole and centred with the frame around it drawn: a 9 : 19.5 phone (bands above and
// below) and a 16 : 10 tablet held sideways (bands beside). The sizes the scenes read stay the
// design size; the frame in points reaches beyond it by the bands.
TEST_F(GLViewPolicy, ShowAllSurroundDrawsTheFrameAroundTheDesignArea) {
    // `viewport` is in frame pixels, `framePoints` in design points relative to the design area's
    // bottom-left corner, so its origin is negative where there are bands.
    struct Case {
        float frameW, frameH;
        Rect viewport;
        Rect framePoints;
    };
    // For the phone the scale is 720 / 768 = 0.9375, the design is 960 pixels tall and each band
    // is (1560 - 960) / 2 = 300 pixels, or 320 points: 1024 + 2 * 320 = 1664. For the tablet the
    // scale is 0.9765625 and a band is 425 pixels, or 435.2 points. The last frame has the
    // design's own shape and so no bands.
    for (const Case& c :
         {Case{720, 1560, Rect(0, 300, 720, 960), Rect(0, -320, 768, 1664)},
          Case{1600, 1000, Rect(425, 0, 750, 1000), Rect(-435.2f, 0, 1638.4f, 1024)},
          Case{768, 1024, Rect(0, 0, 768, 1024), Rect(0, 0, 768, 1024)}}) {
        SCOPED_TRACE(std::to_string(c.frameW) + "x" + std::to_string(c.frameH));
        GLView* view = GLView::createWithFrameSize(c.frameW, c.frameH);
        view->setDesignResolutionSize(768, 1024, ResolutionPolicy::ShowAllSurround);
        EXPECT_EQ(view->getViewportRect(), c.viewport);
        EXPECT_EQ(view->getDesignResolutionSize(), Size(768, 1024));
        EXPECT_EQ(view->getVisibleSize(), Size(768, 1024));
        expectNear(view->getVisibleOrigin(), {0, 0});
        const Rect points = view->getFrameRectInPoints();
        expectNear(points.origin, c.framePoints.origin);
        EXPECT_NEAR(points.size.width, c.framePoints.size.width, kTolerance);
        EXPECT_NEAR(points.size.height, c.framePoints.size.height, kTolerance);
        // The frame's corners are the surround's corners, in design points.
        expectNear(view->convertToGL({0, 0}), {points.minX(), points.maxY()});
        // Since y flips, the bottom-right pixel corner pairs with the largest x and the smallest
        // y, which for the phone is {768, -320}.
        expectNear(view->convertToGL({c.frameW, c.frameH}), {points.maxX(), points.minY()});
    }
    // The other policies draw the design area only.
    GLView* shown = GLView::createWithFrameSize(720, 1560);
    // This is the phone frame from the first case, where the surrounding policy gave 1664 points
    // of height; here the rectangle stops at the design size.
    shown->setDesignResolutionSize(768, 1024, ResolutionPolicy::ShowAll);
    EXPECT_EQ(shown->getFrameRectInPoints(), Rect(0, 0, 768, 1024));
}

TEST_F(GLViewPolicy, WithoutDesignResolutionOnePointIsOnePixel) {
    // With no policy set the design size is the frame size, so the scale is 1 and just the y flip
    // remains: 800 - 20 = 780.
    GLView* view = GLView::createWithFrameSize(480, 800);
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::None);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(480, 800));
    expectNear(view->convertToGL({10, 20}), {10, 780});
}

TEST_F(GLViewPolicy, RefusesNonPositiveDesignSizes) {
    // Two failed asserts are provoked below, so the echo is turned off for them. The checks in
    // between are non-fatal, so the line that turns it on again is reached even when one of them
    // fails.
    setLogEcho(false);
    LogCapture log;
    GLView* view = GLView::createWithFrameSize(480, 800);
    // A valid size goes in first, so that a refused call can be told from one that resets the
    // view: both the policy and the size must still be these afterwards.
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
    view->setDesignResolutionSize(0, 1024, ResolutionPolicy::ShowAll);
    view->setDesignResolutionSize(768, -1, ResolutionPolicy::ShowAll);
    EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::ExactFit);
    EXPECT_EQ(view->getDesignResolutionSize(), Size(768, 1024));
    // One for the zero width and one for the negative height.
    EXPECT_EQ(log.count("Assert failed"), 2u);
    setLogEcho(true);
}

// ---- touches ----

// Records what standard delivery brings: one entry per phase with the ids and GL locations.
class TouchRecorder : public StandardTouchDelegate {
public:
    // The three vectors run in parallel: index i stands for the same touch in all of them.
    // `locations` holds copies taken at delivery, while `touches` points at the touch objects
    // themselves, so reading through it later gives their state at that later time.
    struct Entry {
        std::string phase;
        std::vector<int> ids;
        std::vector<Vec2> locations;
        std::vector<Touch*> touches;
    };

    void touchesBegan(const TouchSet& t, Event*) override { record("began", t); }
    void touchesMoved(const TouchSet& t, Event*) override { record("moved", t); }
    void touchesEnded(const TouchSet& t, Event*) override { record("ended", t); }
    void touchesCancelled(const TouchSet& t, Event*) override { record("cancelled", t); }

    std::vector<Entry> entries;

private:
    void record(const char* phase, const TouchSet& touches) {
        // The set is copied into the entry first; the loop then fills the ids and locations in the
        // same order.
        Entry e{phase, {}, {}, touches};
        for (Touch* t : touches) {
            e.ids.push_back(t->getId());
            e.locations.push_back(t->getLocation());
        }
        entries.push_back(e);
    }
};

class GLViewTouches : public EngineFixture {
protected:
    void SetUp() override {
        // The base fixture comes up first and goes down last, so a director is there both to
        // register the recorder and to remove it again.
        EngineFixture::SetUp();
        director()->getTouchDispatcher()->addStandardDelegate(&recorder, 0);
    }
    void TearDown() override {
        // The dispatcher was given the address of a fixture member, so it has to let go before the
        // fixture is destroyed.
        director()->getTouchDispatcher()->removeDelegate(&recorder);
        EngineFixture::TearDown();
    }
    // The count comes from `ids` alone, so `xs` and `ys` must be at least as long. Taking the
    // vectors by value keeps their arrays alive until the handler returns.
    void begin(std::vector<int> ids, std::vector<float> xs, std::vector<float> ys) {
        view()->handleTouchesBegin(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }
    void move(std::vector<int> ids, std::vector<float> xs, std::vector<float> ys) {
        view()->handleTouchesMove(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }
    void end(std::vector<int> ids, std::vector<float> xs, std::vector<float> ys) {
        view()->handleTouchesEnd(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }
    void cancel(std::vector<int> ids, std::vector<float> xs, std::vector<float> ys) {
        view()->handleTouchesCancel(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
    }

    TouchRecorder recorder;
};

TEST_F(GLViewTouches, PhasesCarryTheTouchesTheyConcern) {
    resizeFrame(1536, 2048);
    begin({5, 7}, {0, 300}, {0, 400});
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].phase, "began");
    EXPECT_EQ(recorder.entries[0].ids, (std::vector<int>{5, 7}));
    expectNear(recorder.entries[0].locations[0], {0, 1024});
    expectNear(recorder.entries[0].locations[1], {150, 824});
    // Kept to prove below that a later phase hands out this very object rather than a new one with
    // the same id.
    Touch* seven = recorder.entries[0].touches[1];

    // Unknown ids are skipped; a phase with no known touch dispatches nothing.
    move({7, 99}, {310, 1}, {420, 1});
    end({42}, {0}, {0});
    ASSERT_EQ(recorder.entries.size(), 2u);
    EXPECT_EQ(recorder.entries[1].phase, "moved");
    EXPECT_EQ(recorder.entries[1].ids, (std::vector<int>{7}));
    EXPECT_EQ(recorder.entries[1].touches[0], seven);  // the same object across phases
    // A move puts the old position into the previous one and leaves the start alone. After a
    // single move the previous and the start position are therefore both still {300, 400}.
    EXPECT_EQ(seven->getLocationInView(), Vec2(310, 420));
    EXPECT_EQ(seven->getPreviousLocationInView(), Vec2(300, 400));
    EXPECT_EQ(seven->getStartLocationInView(), Vec2(300, 400));
    expectNear(seven->getPreviousLocation(), {150, 824});

    // Ending 5 must leave 7 down, so the active count goes from 2 to 1 and reaches 0 with the
    // cancel.
    end({5},
        {
            2,
        },
        {4});
    EXPECT_EQ(view()->getActiveTouchCount(), 1u);
    cancel({7}, {320}, {430});
    EXPECT_EQ(view()->getActiveTouchCount(), 0u);
    ASSERT_EQ(recorder.entries.size(), 4u);
    EXPECT_EQ(recorder.entries[2].phase, "ended");
    EXPECT_EQ(recorder.entries[2].ids, (std::vector<int>{5}));
    EXPECT_EQ(recorder.entries[3].phase, "cancelled");
    EXPECT_EQ(recorder.entries[3].ids, (std::vector<int>{7}));

    // Ended ids are unknown again.
    move({5, 7}, {1, 1}, {1, 1});
    EXPECT_EQ(recorder.entries.size(), 4u);
}

TEST_F(GLViewTouches, AnIdCanBeReusedAfterItEnded) {
    begin({1}, {10}, {10});
    end({1}, {20}, {20});
    begin({1}, {500}, {600});
    ASSERT_EQ(recorder.entries.size(), 3u);
    Touch* again = recorder.entries[2].touches[0];
    // Start and previous position both belong to the new touch; nothing of the first one, which
    // ended at {20, 20}, shines through.
    EXPECT_EQ(again->getStartLocationInView(), Vec2(500, 600));
    EXPECT_EQ(again->getPreviousLocationInView(), Vec2(500, 600));
    EXPECT_EQ(view()->getActiveTouchCount(), 1u);
}

TEST_F(GLViewTouches, ARepeatedBeginOfATouchThatIsDownIsIgnored) {
    begin({3}, {10}, {10});
    // Id 3 is dropped together with its new position, but 4 in the same call still begins. The
    // last check reads touch 3 as it is now, so it would show {50, 50} if the repeat had moved it.
    begin({3, 4}, {50, 60}, {50, 60});
    ASSERT_EQ(recorder.entries.size(), 2u);
    EXPECT_EQ(recorder.entries[1].ids, (std::vector<int>{4}));
    EXPECT_EQ(recorder.entries[0].touches[0]->getLocationInView(), Vec2(10, 10));
}

// Pausing (the app going to the background) cancels every touch that is down, in one phase:
// their ups, if the platform still sends them, are ignored and the same ids begin again.
TEST_F(GLViewTouches, PausingCancelsEveryTouchThatIsDownAndFreesTheirIds) {
    begin({0, 2}, {10, 20}, {10, 20});
    director()->pause();
    EXPECT_EQ(view()->getActiveTouchCount(), 0u);
    ASSERT_EQ(recorder.entries.size(), 2u);
    EXPECT_EQ(recorder.entries[1].phase, "cancelled");
    EXPECT_EQ(recorder.entries[1].ids, (std::vector<int>{0, 2}));
    // An up that arrives during the pause adds no entry, which is why the begin after the resume
    // is entry 2 and not 3.
    end({0}, {10}, {10});
    director()->resume();
    begin({0}, {30}, {40});
    ASSERT_EQ(recorder.entries.size(), 3u);
    EXPECT_EQ(recorder.entries[2].phase, "began");
    EXPECT_EQ(recorder.entries[2].ids, (std::vector<int>{0}));
    // Nothing down: a pause cancels nothing.
    end({0}, {30}, {40});
    director()->pause();
    // The four are began, cancelled, began and ended; the second pause adds none.
    EXPECT_EQ(recorder.entries.size(), 4u);
    director()->resume();
}

// A position that is not finite is no place: a touch does not begin or move there, and one
// ended or cancelled there ends where it was last.
TEST_F(GLViewTouches, TouchesAtNoPlaceNeverReachTheHandlers) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One bad coordinate is enough: touch 1 has an infinite x with a good y, touch 2 a good x with
    // a NaN y.
    begin({1, 2}, {inf, 10}, {10, nan});
    EXPECT_TRUE(recorder.entries.empty());
    EXPECT_EQ(view()->getActiveTouchCount(), 0u);
    begin({1, 2}, {10, 20}, {10, 20});
    // Touch 1 is left out and stays at {10, 10}, while touch 2 moves on to {30, 30}. These are the
    // places where the two must end below.
    move({1, 2}, {nan, 30}, {10, 30});
    ASSERT_EQ(recorder.entries.size(), 2u);
    EXPECT_EQ(recorder.entries[1].ids, (std::vector<int>{2}));
    end({1}, {inf}, {inf});
    // The y of 0 is finite, but the pair counts as a whole, so it is not mixed with the old x.
    cancel({2}, {nan}, {0});
    EXPECT_EQ(view()->getActiveTouchCount(), 0u);
    ASSERT_EQ(recorder.entries.size(), 4u);
    EXPECT_EQ(recorder.entries[2].touches[0]->getLocationInView(), Vec2(10, 10));
    EXPECT_EQ(recorder.entries[3].touches[0]->getLocationInView(), Vec2(30, 30));
}

TEST_F(GLViewTouches, MalformedCallsDoNothing) {
    // The calls with a bad count get valid pointers and most of the others lack a single array, so
    // that one defect by itself has to be enough to stop the call.
    const int id = 1;
    const float x = 1;
    view()->handleTouchesBegin(0, &id, &x, &x);
    view()->handleTouchesBegin(-4, &id, &x, &x);
    view()->handleTouchesBegin(1, nullptr, &x, &x);
    view()->handleTouchesMove(1, &id, nullptr, &x);
    view()->handleTouchesEnd(1, &id, &x, nullptr);
    view()->handleTouchesCancel(3, nullptr, nullptr, nullptr);
    EXPECT_TRUE(recorder.entries.empty());
    EXPECT_EQ(view()->getActiveTouchCount(), 0u);
}

TEST_F(GLViewTouches, TouchDriverGoesThroughTheRealConversion) {
    resizeFrame(1536, 2048);
    TouchDriver touch;
    // Two steps give one began, two moved and one ended entry. The driver takes design points and
    // the view gets pixels: {100, 200} becomes {200, (1024 - 200) * 2 = 1648}.
    touch.drag({100, 200}, {300, 200}, 2);
    ASSERT_EQ(recorder.entries.size(), 4u);
    EXPECT_EQ(recorder.entries[0].touches[0]->getStartLocationInView(), Vec2(200, 1648));
    expectNear(recorder.entries[0].locations[0], {100, 200});
    expectNear(recorder.entries[1].locations[0], {200, 200});
    expectNear(recorder.entries[3].locations[0], {300, 200});
    EXPECT_EQ(recorder.entries[3].phase, "ended");

    // Two fingers put down in one call arrive as one entry with both ids, not as two.
    touch.down({{0, {10, 10}}, {1, {700, 10}}});
    ASSERT_EQ(recorder.entries.size(), 5u);
    EXPECT_EQ(recorder.entries[4].ids, (std::vector<int>{0, 1}));
}

// The design area's corners, where they stand in the frame of a tall phone, a sideways tablet
// and the design size itself, reach the scene as the same design points; a touch in a band
// beyond reaches it too, in points beyond the design size.
TEST_F(GLViewTouches, CornersLandAtTheSamePointsInAnySurroundedFrame) {
    const Vec2 corners[] = {{0, 0}, {768, 0}, {0, 1024}, {768, 1024}, {384, 512}};
    for (const Size frame : {Size(720, 1560), Size(1600, 1000), Size(768, 1024)}) {
        SCOPED_TRACE(std::to_string(frame.width) + "x" + std::to_string(frame.height));
        resizeFrame(frame.width, frame.height);
        // Set again after each resize, so that the viewport is worked out for the new frame.
        view()->setDesignResolutionSize(768, 1024, ResolutionPolicy::ShowAllSurround);
        EXPECT_EQ(director()->getWinSize(), Size(768, 1024));
        recorder.entries.clear();
        int id = 0;
        for (const Vec2 corner : corners) {
            // The point goes out to a pixel and comes back through the touch path. In the 720x1560
            // frame the corner {0, 0} is pixel {0, 1260}: a band of 300 plus the design's 960.
            const Vec2 pixel = director()->convertToUI(corner);
            begin({id}, {pixel.x}, {pixel.y});
            end({id}, {pixel.x}, {pixel.y});
            ++id;
        }
        // A began and an ended entry per corner, so the began entry of corner i sits at index 2 *
        // i.
        ASSERT_EQ(recorder.entries.size(), 2 * std::size(corners));
        for (std::size_t i = 0; i < std::size(corners); ++i)
            expectNear(recorder.entries[2 * i].locations[0], corners[i]);
    }
    // The tall phone's top band: 300 pixels above the design area, 320 points above its top.
    resizeFrame(720, 1560);
    view()->setDesignResolutionSize(768, 1024, ResolutionPolicy::ShowAllSurround);
    recorder.entries.clear();
    begin({7}, {0}, {0});
    ASSERT_EQ(recorder.entries.size(), 1u);
    expectNear(recorder.entries[0].locations[0], {0, 1344});
    end({7}, {0}, {0});
}

// ---- Back key ----

class BackProbe : public KeypadDelegate {
public:
    BackProbe(std::vector<std::string>* journal, std::string name)
        : m_journal(journal), m_name(std::move(name)) {}
    void keyBackClicked() override {
        m_journal->push_back(m_name);
        if (onBack)
            onBack();
    }
    // Runs after the name has been noted, and may be empty. It lets a test change the
    // registrations while a key press is still being delivered.
    std::function<void()> onBack;

private:
    // Not owned; the journal has to outlive the probe.
    std::vector<std::string>* m_journal;
    std::string m_name;
};

TEST_F(GLViewTouches, BackKeyReachesEveryRegisteredDelegateInOrder) {
    std::vector<std::string> journal;
    BackProbe a(&journal, "a"), b(&journal, "b"), c(&journal, "c"), late(&journal, "late");
    KeypadDispatcher* keypad = director()->getKeypadDispatcher();
    keypad->addDelegate(&a);
    keypad->addDelegate(&b);
    keypad->addDelegate(&c);
    // Adding a delegate twice keeps one registration in its first place; the journal below shows a
    // single "a", at the front.
    keypad->addDelegate(&a);  // already there
    // b removes c and adds `late` while the key is being delivered.
    b.onBack = [&] {
        // A change made during delivery counts at once for a removal and from the next press for
        // an addition: c is skipped although its turn had not come, and `late` has to wait.
        keypad->removeDelegate(&c);
        keypad->addDelegate(&late);
    };
    TouchDriver().back();
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));

    // Without this the second press would run the removal and the addition again.
    b.onBack = nullptr;
    journal.clear();
    view()->handleBackKey();
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "late"}));

    // The probes are locals, so the three still registered are removed before they go out of
    // scope. The press that follows then finds nobody.
    keypad->removeDelegate(&a);
    keypad->removeDelegate(&b);
    keypad->removeDelegate(&late);
    journal.clear();
    view()->handleBackKey();
    EXPECT_TRUE(journal.empty());
}

}  // namespace
}  // namespace kiln::test
