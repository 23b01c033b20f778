/*
 * Calls the RendererNatives functions directly, without a Java VM, and checks what reaches the
 * engine: delegate calls, application callbacks, frame counts, the view's size and log lines. One
 * InputLog is registered for both touches and keys, so all input lands in a single ordered list.
 * Touches go in as surface pixels with y growing downwards and are recorded in design points with
 * y growing upwards, which is why the expected y values differ from those passed in.
 */
#include "platform/RendererNatives.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "director/Application.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "input/Touch.h"
#include "input/TouchDispatcher.h"
#include "support/EngineFixture.h"

namespace kiln {
namespace {

// Writes down the touches (id and design position) and keys the engine delivers.
class InputLog : public StandardTouchDelegate, public KeypadDelegate {
public:
    void touchesBegan(const TouchSet& touches, Event*) override { record("began", touches); }
    void touchesMoved(const TouchSet& touches, Event*) override { record("moved", touches); }
    void touchesEnded(const TouchSet& touches, Event*) override { record("ended", touches); }
    void touchesCancelled(const TouchSet& touches, Event*) override {
        record("cancelled", touches);
    }
    void keyBackClicked() override { events.push_back("back"); }
    void keyMenuClicked() override { events.push_back("menu"); }

    std::vector<std::string> events;

private:
    // Writes one line per call however many touches it carries, such as "moved 3:110,834
    // 5:700,24", so the tests can tell one set of two from two calls. Coordinates are rounded to
    // whole points.
    void record(const char* phase, const TouchSet& touches) {
        std::string line = phase;
        for (const Touch* touch : touches) {
            char text[64];
            std::snprintf(text, sizeof text, " %d:%.0f,%.0f", touch->getId(),
                          static_cast<double>(touch->getLocation().x),
                          static_cast<double>(touch->getLocation().y));
            line += text;
        }
        events.push_back(line);
    }
};

// Counts the application callbacks the pause and resume natives make.
class CountingApplication : public Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0;
    int foreground = 0;
};

// The natives as a host without a Java VM calls them, on an engine whose director has its
// view (native init has run): a 768 x 1024 surface in the 768 x 1024 design space.
class RendererNativesTest : public test::EngineFixture {
protected:
    // The base SetUp has to come first, since the director and its dispatchers are used right
    // after it.
    void SetUp() override {
        EngineFixture::SetUp();
        director()->getTouchDispatcher()->addStandardDelegate(&input, 0);
        director()->getKeypadDispatcher()->addDelegate(&input);
    }

    InputLog input;
};

// On this surface only y changes: 1024 - 200 = 824 and 1024 - 1000 = 24. The first move passes a
// count of 1, so only the first entry of the arrays is read and finger 5, not yet down, is left
// out. The second move passes 2 and arrives as one set. Finger 3 is reported there again although
// its position is the same as before.
TEST_F(RendererNativesTest, TouchesArriveWithTheirIdsInDesignPoints) {
    RendererNatives::touchesBegin(3, 100, 200);
    const int ids[] = {3, 5};
    const float xs[] = {110, 700}, ys[] = {190, 1000};
    RendererNatives::touchesMove(1, ids, xs, ys);
    RendererNatives::touchesBegin(5, 700, 1000);
    RendererNatives::touchesMove(2, ids, xs, ys);
    RendererNatives::touchesEnd(5, 700, 1000);
    RendererNatives::touchesCancel(1, ids, xs, ys);
    EXPECT_EQ(input.events, (std::vector<std::string>{"began 3:100,824", "moved 3:110,834",
                                                      "began 5:700,24", "moved 3:110,834 5:700,24",
                                                      "ended 5:700,24", "cancelled 3:110,834"}));
}

// The frame size follows the surface in pixels while the design space stays 768 x 1024. The scale
// is 1536 / 768 = 2, so the touch at 200,400 becomes 100,200 from the top, which is recorded as
// 100,824.
TEST_F(RendererNativesTest, ASurfaceOfTwiceThePixelsKeepsTheDesignSpace) {
    RendererNatives::surfaceChanged(1536, 2048);
    EXPECT_EQ(view()->getFrameSize().width, 1536.0f);
    EXPECT_EQ(view()->getFrameSize().height, 2048.0f);
    RendererNatives::touchesBegin(1, 200, 400);
    RendererNatives::touchesEnd(1, 200, 400);
    EXPECT_EQ(input.events, (std::vector<std::string>{"began 1:100,824", "ended 1:100,824"}));
}

TEST_F(RendererNativesTest, ASurfaceSizeThatIsNotPositiveIsIgnored) {
    // Covers a zero width, a negative height and both negative. The log is cleared in each round
    // so that the count of one belongs to that size alone; the frame size checked afterwards is
    // still the one from the start.
    for (auto [width, height] : {std::pair{0, 100}, std::pair{100, -5}, std::pair{-1, -1}}) {
        clearLog();
        RendererNatives::surfaceChanged(width, height);
        EXPECT_EQ(log().count("nativeOnSurfaceChanged: surface size " + std::to_string(width) +
                              "x" + std::to_string(height) + " ignored"),
                  1u);
    }
    EXPECT_EQ(view()->getFrameSize().width, 768.0f);
    EXPECT_EQ(view()->getFrameSize().height, 1024.0f);
}

TEST_F(RendererNativesTest, EmptyOrMissingTouchListsDeliverNothing) {
    const int ids[] = {1};
    const float xs[] = {1}, ys[] = {1};
    // The finger has to be down first: otherwise the moves and the cancel would have no touch to
    // act on and the empty list would prove little. Its own began entry is cleared for the same
    // reason.
    RendererNatives::touchesBegin(1, 1, 1);
    input.events.clear();
    RendererNatives::touchesMove(0, ids, xs, ys);
    RendererNatives::touchesMove(-3, ids, xs, ys);
    RendererNatives::touchesCancel(1, nullptr, xs, ys);
    RendererNatives::touchesMove(1, ids, nullptr, ys);
    EXPECT_TRUE(input.events.empty());
}

// A touch at no place is refused at the natives with one line naming the native; a lift or a
// cancel there still ends the finger.
TEST_F(RendererNativesTest, TouchesAtNoPlaceAreRefusedWithOneLineNamingTheNative) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The refused begin does not use up id 1: the same finger can go down at 10,10 right
    // afterwards.
    RendererNatives::touchesBegin(1, inf, 10);
    EXPECT_EQ(log().count("nativeTouchesBegin: touch 1 at (inf, 10) is no place; dropped"), 1u);
    RendererNatives::touchesBegin(1, 10, 10);
    const int ids[] = {1};
    const float xs[] = {nan}, ys[] = {5};
    RendererNatives::touchesMove(1, ids, xs, ys);
    EXPECT_EQ(log().count("nativeTouchesMove: touch 1 at (nan, 5) is no place; dropped"), 1u);
    // Unlike a begin or a move, a cancel at no place is not dropped, because the finger would then
    // stay down for good. It is delivered at the last good position, 10 and 1024 - 10 = 1014,
    // which the refused move left unchanged, and the active touch count returns to 0.
    RendererNatives::touchesCancel(1, ids, xs, ys);
    EXPECT_EQ(log().count("nativeTouchesCancel: touch 1 at (nan, 5) is no place; ended where it "
                          "was"),
              1u);
    EXPECT_EQ(input.events, (std::vector<std::string>{"began 1:10,1014", "cancelled 1:10,1014"}));
    EXPECT_EQ(view()->getActiveTouchCount(), 0u);
}

// The return value says whether the key was handled. A key that is not handled leaves no entry in
// the log either.
TEST_F(RendererNativesTest, BackAndMenuAreHandledOtherKeysAreNot) {
    EXPECT_TRUE(RendererNatives::keyDown(RendererNatives::kKeyCodeBack));
    EXPECT_TRUE(RendererNatives::keyDown(RendererNatives::kKeyCodeMenu));
    EXPECT_FALSE(RendererNatives::keyDown(24));  // volume up
    EXPECT_EQ(input.events, (std::vector<std::string>{"back", "menu"}));
}

TEST_F(RendererNativesTest, RenderRunsOneFrame) {
    // Measured against the count at the start, so the test does not depend on frames run before
    // it.
    const auto frames = director()->getTotalFrames();
    RendererNatives::render();
    RendererNatives::render();
    EXPECT_EQ(director()->getTotalFrames(), frames + 2);
}

TEST_F(RendererNativesTest, PauseAndResumeReachTheApplication) {
    // Never passed to anyone: constructing it is enough for the natives to reach it, so it has to
    // exist before the first pause.
    CountingApplication app;
    RendererNatives::pause();
    // A second pause without a resume between is passed on as well, which gives a count of 2:
    // calls are not paired or merged, so the application may be told twice.
    RendererNatives::pause();
    RendererNatives::resume();
    EXPECT_EQ(app.background, 2);
    EXPECT_EQ(app.foreground, 1);
}

// Before native init every native is ignored, each writing one line the first time only.
TEST_F(RendererNativesTest, BeforeNativeInitEachNativeLogsOnceAndDoesNothing) {
    // Taking the view away puts the director in the state it has before native init.
    director()->setOpenGLView(nullptr);
    CountingApplication app;
    const int ids[] = {1};
    const float xs[] = {1}, ys[] = {1};
    const auto frames = director()->getTotalFrames();
    // Two rounds of nine natives make 18 calls but leave nine lines, one for each name. The total
    // checked below also rules out lines of any other wording.
    for (int round = 0; round < 2; ++round) {
        RendererNatives::render();
        RendererNatives::touchesBegin(1, 1, 1);
        RendererNatives::touchesMove(1, ids, xs, ys);
        RendererNatives::touchesEnd(1, 1, 1);
        RendererNatives::touchesCancel(1, ids, xs, ys);
        EXPECT_FALSE(RendererNatives::keyDown(RendererNatives::kKeyCodeBack));
        RendererNatives::pause();
        RendererNatives::resume();
        RendererNatives::surfaceChanged(100, 100);
    }
    for (const char* name : {"nativeRender", "nativeTouchesBegin", "nativeTouchesMove",
                             "nativeTouchesEnd", "nativeTouchesCancel", "nativeKeyDown",
                             "nativeOnPause", "nativeOnResume", "nativeOnSurfaceChanged"}) {
        EXPECT_EQ(log().count(std::string(name) + " called before nativeInit; ignored"), 1u)
            << name;
    }
    EXPECT_EQ(log().lines().size(), 9u);
    EXPECT_EQ(director()->getTotalFrames(), frames);
    EXPECT_TRUE(input.events.empty());
    EXPECT_EQ(app.background + app.foreground, 0);
}

}  // namespace
}  // namespace kiln
