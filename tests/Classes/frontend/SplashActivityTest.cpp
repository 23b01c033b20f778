/*
 * Drives the splash scene with simulated touches, Back keys and frame steps, then checks the
 * running scene and the recorded sounds, Java calls and log lines. The set-up measures the play
 * image once, and the touch tests derive their points from that box. Tests that need the pictures
 * share this set-up and are skipped without the asset pack. The missing-picture case has its own
 * fixture, because the shared set-up insists on a play image.
 */
#include "SplashActivity.h"

#include <gtest/gtest.h>

#include <ostream>

#include "FrontendFixture.h"
#include "scene/Sprite.h"

namespace frontend_test {
namespace {

class SplashActivityTest : public FrontendFixture {
protected:
    void SetUp() override {
        FrontendFixture::SetUp();
        // A skip or a failed assertion in SetUp keeps gtest from running the test body, so the
        // tests can use splash and its play image without checking them again.
        if (!haveAssets())
            GTEST_SKIP() << "the asset pack is not built (KILN_TEST_ASSETS)";
        director()->runWithScene(SplashActivity::scene());
        splash = runningLayer<SplashActivity>();
        ASSERT_NE(splash, nullptr);
        ASSERT_NE(splash->playSprite(), nullptr);
        playBox = splash->playSprite()->getBoundingBox();
        // Drops the calls made while the scene was built, so a test that expects no sound sees
        // only what its own steps caused. The Java calls are kept, since hideMore is counted from
        // the build.
        sounds().clearCalls();
    }

    // A point just outside the play image, to its right.
    kiln::Vec2 besidePlay() const { return {playBox.maxX() + 5.0f, playBox.midY()}; }
    kiln::Vec2 onPlay() const { return {playBox.midX(), playBox.midY()}; }

    SplashActivity* splash = nullptr;
    // A copy taken at set-up; it does not follow the image if that moves or scales later.
    kiln::Rect playBox;
};

TEST_F(SplashActivityTest, BuildsBothPicturesAndHidesTheMoreButton) {
    kiln::Sprite* picture = splash->splashSprite();
    kiln::Sprite* play = splash->playSprite();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPosition(), kiln::Vec2(384, 512));
    EXPECT_EQ(play->getPosition(), kiln::Vec2(398, 236));
    EXPECT_FLOAT_EQ(play->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(play->getScaleY(), 1.0f);
    // The play image is drawn above the splash picture.
    ASSERT_EQ(splash->getChildrenCount(), 2u);
    EXPECT_EQ(splash->getChildren()[0], picture);
    EXPECT_EQ(splash->getChildren()[1], play);
    EXPECT_EQ(java().count(kActivity, "hideMore"), 1u);
    EXPECT_EQ(java().callsOf(kActivity, "hideMore")[0].signature, kReturnsActivity);
    // The splash sends no analytics screen.
    EXPECT_EQ(java().count(kAnalytics, "sendScreen"), 0u);
}

TEST_F(SplashActivityTest, NoTimerLeavesTheSplash) {
    step(10.0f);
    EXPECT_EQ(runningName(), "SplashActivity");
    EXPECT_TRUE(sounds().calls().empty());
}

// Only the point where the touch ends counts.
struct SplashTouch {
    const char* name;
    bool startOnPlay;
    bool endOnPlay;
    // The expected outcome, which in the four cases equals endOnPlay whatever startOnPlay says.
    bool leaves;
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of SplashTouch.
void PrintTo(const SplashTouch& c, std::ostream* out) {
    *out << c.name;
}

class SplashTouchTest : public SplashActivityTest,
                        public ::testing::WithParamInterface<SplashTouch> {};

TEST_P(SplashTouchTest, OnlyTheEndPointCounts) {
    const SplashTouch& c = GetParam();
    const kiln::Vec2 from = c.startOnPlay ? onPlay() : besidePlay();
    const kiln::Vec2 to = c.endOnPlay ? onPlay() : besidePlay();
    touch.drag(from, to);
    // Read before the step, which may replace the scene this layer belongs to.
    EXPECT_EQ(splash->lastTouchPoint(), to);
    step(0.1f);
    if (c.leaves) {
        EXPECT_EQ(runningName(), "HelloWorld");
        EXPECT_EQ(sounds().musicFile(), "BGSOUND.m4a");
        EXPECT_TRUE(sounds().isMusicPlaying());
        EXPECT_TRUE(sounds().isMusicLooping());
        EXPECT_FLOAT_EQ(sounds().musicVolume(), 10.0f);
        EXPECT_EQ(log().count("method called"), 1u);
    } else {
        EXPECT_EQ(runningName(), "SplashActivity");
        EXPECT_EQ(audioCalls("playMusic"), 0u);
        EXPECT_FALSE(logContains("method called"));
    }
}

// The case name becomes the test's suffix, as in OnlyTheEndPointCounts/DraggedOff, so it must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Touches, SplashTouchTest,
                         ::testing::Values(SplashTouch{"TapOnPlay", true, true, true},
                                           SplashTouch{"TapBeside", false, false, false},
                                           SplashTouch{"DraggedOff", true, false, false},
                                           SplashTouch{"DraggedOnto", false, true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SplashActivityTest, LeavingStartsTheMusicEvenWithSoundOff) {
    // Set after the scene is built, so it is the value at the moment of the tap that must make no
    // difference.
    music = 0;
    touch.tap(onPlay());
    step(0.1f);
    EXPECT_EQ(runningName(), "HelloWorld");
    EXPECT_TRUE(sounds().isMusicPlaying());
    EXPECT_FLOAT_EQ(sounds().musicVolume(), 10.0f);
}

TEST_F(SplashActivityTest, BackKeyStaysAndAsksForTheActivity) {
    // Two presses show that the first does not use up the key: each log line and the Java call are
    // expected twice.
    touch.back();
    touch.back();
    step(0.5f);
    EXPECT_EQ(runningName(), "SplashActivity");
    EXPECT_EQ(log().count("Open Web View......"), 2u);
    EXPECT_EQ(log().count("Back Key Click"), 2u);
    ASSERT_EQ(java().count(kActivity, "getInstance"), 2u);
    EXPECT_EQ(java().callsOf(kActivity, "getInstance")[0].signature, kReturnsActivity);
    EXPECT_TRUE(sounds().calls().empty());
}

class SplashWithoutAssetsTest : public FrontendFixture {};

TEST_F(SplashWithoutAssetsTest, MissingPicturesAreLoggedAndTheSceneGoesOn) {
    // Must come before the scene is built, because the play image is already looked up by then.
    kiln::FileUtils::getInstance()->setResourceRoot(tempDir());
    director()->runWithScene(SplashActivity::scene());
    SplashActivity* splash = runningLayer<SplashActivity>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->playSprite(), nullptr);
    EXPECT_TRUE(logContains("play_portrait.png"));
    // The spot where the play image would stand; with no image there, the tap must neither crash
    // nor leave the scene.
    touch.tap({398, 236});
    step(0.1f);
    EXPECT_EQ(runningName(), "SplashActivity");
}

}  // namespace
}  // namespace frontend_test
