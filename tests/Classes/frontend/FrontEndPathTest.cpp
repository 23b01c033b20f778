// The way into the game as a player takes it: launch, splash, title, character selection and
// on to the teeth scene, by touches only.

#include <gtest/gtest.h>

#include "FrontendFixture.h"
#include "GameApplication.h"
#include "HelloWorld.h"
#include "Level_Screen.h"
#include "QELImage.h"
#include "SplashActivity.h"
#include "scene/Sprite.h"

namespace frontend_test {
namespace {

// Walks the front end by taps alone, checking the running layer's name after each change of scene.
// One test goes from launch to the teeth scene; the other starts at the selection and backs out
// before play begins. The chosen patient lives in the global choose_char, which outlasts the
// scenes.
class FrontEndPathTest : public FrontendFixture {
protected:
    void SetUp() override {
        FrontendFixture::SetUp();
        // Skipping here in SetUp keeps the test body from running at all.
        if (!haveAssets())
            GTEST_SKIP() << "the asset pack is not built (KILN_TEST_ASSETS)";
    }
};

TEST_F(FrontEndPathTest, LaunchShowsTheSplashAndTouchesLeadToThePatients) {
    GameApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_EQ(runningName(), "SplashActivity");

    SplashActivity* splash = runningLayer<SplashActivity>();
    ASSERT_NE(splash->playSprite(), nullptr);
    touch.tap(centreOf(splash->playSprite()));
    stepFrames(1);
    ASSERT_EQ(runningName(), "HelloWorld");
    EXPECT_TRUE(sounds().isMusicPlaying());

    step(1.0f);
    // The layer is looked up afresh after each change, as the splash pointer belongs to the scene
    // just left.
    HelloWorld* title = runningLayer<HelloWorld>();
    ASSERT_NE(title->playButton(), nullptr);
    touch.tap(centreOf(title->playButton()));
    step(0.6f);
    ASSERT_EQ(runningName(), "Level_Screen");

    step(3.6f);
    Level_Screen* selection = runningLayer<Level_Screen>();
    ASSERT_NE(selection->patient(4), nullptr);
    touch.tap(centreOf(selection->patient(4)));
    // Checked before any step, so the tap itself must set the choice; the teeth scene follows
    // within 1.1 s.
    EXPECT_EQ(choose_char, 4);
    step(1.1f);
    EXPECT_EQ(log().count("Your are Entering In Play Area."), 1u);
    EXPECT_EQ(runningName(), "Teeth_View");
    // The music started on the splash plays on through every scene change.
    EXPECT_TRUE(sounds().isMusicPlaying());
    // A restarted track would also count as playing; a single playMusic call rules that out.
    EXPECT_EQ(audioCalls("playMusic"), 1u);
}

TEST_F(FrontEndPathTest, TheChosenPatientStaysChosenBackOnTheTitle) {
    director()->runWithScene(Level_Screen::scene());
    step(3.6f);
    touch.tap(centreOf(runningLayer<Level_Screen>()->patient(2)));
    EXPECT_EQ(choose_char, 2);
    // Back comes straight after the tap, while the delayed entry into play is still pending.
    touch.back();
    stepFrames(1);
    ASSERT_EQ(runningName(), "HelloWorld");
    step(1.0f);
    EXPECT_EQ(choose_char, 2);
    EXPECT_FALSE(logContains("Your are Entering In Play Area.")) << "the countdown ended";
}

}  // namespace
}  // namespace frontend_test
