/*
 * Drives the scene where a patient is chosen and checks its entry, the choice, the ways back to
 * the title and its behaviour when no file can be loaded. Touches go live about 2.5 s after entry,
 * while the Back key works from the start. A tap on a patient stores its number in the global
 * `choose_char`, starts a celebration and begins a one-second countdown that ends in the next
 * scene. To pin such delays, the tests look shortly before and shortly after the deadline.
 * `enterReady()` skips the entry moves for tests that need live touches and an empty sound record.
 */
#include "Level_Screen.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "HelloWorld.h"
#include "QELImage.h"
#include "QELParticle.h"

namespace frontend_test {
namespace {

class Level_ScreenTest : public FrontendFixture {
protected:
    void SetUp() override {
        FrontendFixture::SetUp();
        if (!haveAssets())
            GTEST_SKIP() << "the asset pack is not built (KILN_TEST_ASSETS)";
    }

    Level_Screen* enter() {
        director()->runWithScene(Level_Screen::scene());
        Level_Screen* screen = runningLayer<Level_Screen>();
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    // Enters and waits until the patients stand at their places and Home has arrived.
    Level_Screen* enterReady() {
        Level_Screen* screen = enter();
        // Covers the last arrival: the patients stand still by 3.55 s and Home by 4.55 s. A
        // shorter wait would make tests tap at targets that are still moving.
        step(4.6f);
        sounds().clearCalls();
        return screen;
    }
    // Where the scene changes to after the choice's countdown.
    void expectTeethSceneOpened() {
        // The count catches a countdown that fired twice, which the running name could not show.
        EXPECT_EQ(log().count("Your are Entering In Play Area."), 1u);
        EXPECT_EQ(runningName(), sceneAfter("Level_Screen"));
    }
};

TEST_F(Level_ScreenTest, EntryAsksJavaForTheAdAndTheMoreButton) {
    enter();
    const std::vector<JavaCall> ads = java().callsOf(kEngineActivity, "showInterstitialAd");
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0].signature, "()V");
    const std::vector<JavaCall> screens = java().callsOf(kAnalytics, "sendScreen");
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].strings, std::vector<std::string>{"Tuvrina_Level_Screen"});
    EXPECT_EQ(java().count(kActivity, "showMore"), 1u);
    // The counterpart of the title's `mainScreenTrue`: Java is told that the main screen has been
    // left.
    EXPECT_EQ(java().count(kActivity, "mainScreenFalse"), 1u);
    EXPECT_EQ(java().count(kActivity, "mainScreenTrue"), 0u);

    // Every entry asks again.
    director()->replaceScene(Level_Screen::scene());
    // A replacement only takes effect when a frame runs, so each one gets its own step before the
    // next is requested. With the first entry, this makes three ads.
    step(0.1f);
    director()->replaceScene(Level_Screen::scene());
    step(0.1f);
    EXPECT_EQ(java().count(kEngineActivity, "showInterstitialAd"), 3u);
}

TEST_F(Level_ScreenTest, PanelAndHomeSlideInPatientsAfterTwoAndAHalfSeconds) {
    Level_Screen* screen = enter();
    ASSERT_NE(screen->panel(), nullptr);
    ASSERT_NE(screen->homeButton(), nullptr);
    ASSERT_NE(screen->sparkle(), nullptr);
    EXPECT_EQ(screen->background()->getPosition(), kiln::Vec2(386, 512));
    EXPECT_EQ(screen->panel()->getPosition(), kiln::Vec2(386, 1500));
    EXPECT_EQ(screen->homeButton()->getPosition(), kiln::Vec2(-500, 850));
    // The sparkle is parked far off the screen until a choice brings it in.
    EXPECT_EQ(screen->sparkle()->getPosition(), kiln::Vec2(54000, 65002));
    // Touches and keys are switched on separately: the Back key has to work while the parts are
    // still sliding in.
    EXPECT_FALSE(screen->isTouchEnabled());
    EXPECT_TRUE(screen->isKeypadEnabled());

    step(2.0f);
    EXPECT_NEAR(screen->panel()->getPositionY(), 512.0f, 1e-3f);
    EXPECT_EQ(screen->patient(1), nullptr) << "no patient before 2.5 s";
    step(0.45f);
    EXPECT_EQ(screen->homeButton()->getPositionX(), -500.0f) << "Home waits 2.5 s";
    EXPECT_FALSE(screen->isTouchEnabled());
    step(0.1f);
    EXPECT_TRUE(screen->isTouchEnabled());
    // Where each patient starts and where it ends, in order of patient number. Shortly after 2.5
    // s, each x must lie strictly between the two, which proves that the slide has begun and is
    // not a jump.
    const kiln::Vec2 starts[] = {{-200, 637}, {-200, 647}, {-200, 294}, {-200, 299}};
    const kiln::Vec2 places[] = {{218, 637}, {527, 637}, {235, 294}, {533, 299}};
    for (int n = 1; n <= 4; ++n) {
        ASSERT_NE(screen->patient(n), nullptr);
        EXPECT_LT(screen->patient(n)->getPositionX(), places[n - 1].x) << "patient " << n;
        EXPECT_GT(screen->patient(n)->getPositionX(), starts[n - 1].x) << "patient " << n;
    }
    step(1.0f);  // 3.55 s
    for (int n = 1; n <= 4; ++n) {
        EXPECT_NEAR(screen->patient(n)->getPositionX(), places[n - 1].x, 1e-3f);
        EXPECT_NEAR(screen->patient(n)->getPositionY(), places[n - 1].y, 1e-3f);
        EXPECT_FLOAT_EQ(screen->patient(n)->getScale(), 1.0f);
    }
    step(1.0f);  // 4.55 s
    EXPECT_NEAR(screen->homeButton()->getPositionX(), 650.0f, 1e-3f);
    EXPECT_NEAR(screen->homeButton()->getPositionY(), 850.0f, 1e-3f);
    // Home has arrived and its endless pulse is under way. The phase is not fixed here, so only
    // the range is checked.
    EXPECT_GT(screen->homeButton()->getScale(), 1.0f) << "pulsing toward 1.05";
    EXPECT_LE(screen->homeButton()->getScale(), 1.05f + 1e-4f);
}

TEST_F(Level_ScreenTest, TapsInTheFirstTwoAndAHalfSecondsDoNothing) {
    enter();
    step(2.0f);
    // The points are patient 1's final place, its starting place, a spot on the row along which
    // Home slides in, and the panel's centre.
    for (const kiln::Vec2 p :
         {kiln::Vec2(218, 637), kiln::Vec2(-200, 637), kiln::Vec2(0, 850), kiln::Vec2(386, 512)})
        touch.tap(p);
    // Runs to 5.0 s, well past the moment touches go live and longer than the one-second
    // countdown, so a tap that was stored and handled late would show.
    step(3.0f);
    EXPECT_EQ(choose_char, 0);
    EXPECT_TRUE(sounds().calls().empty());
    EXPECT_EQ(runningName(), "Level_Screen");
    EXPECT_FALSE(logContains("Your are Entering In Play Area."));
}

// One patient, and whether choosing it brings the sparkle onto the screen. In the list below only
// patient 1 does so.
struct PatientCase {
    int number;
    bool sparkle;
};
void PrintTo(const PatientCase& c, std::ostream* out) {
    *out << "patient " << c.number;
}

class Level_ScreenPatientTest : public Level_ScreenTest,
                                public ::testing::WithParamInterface<PatientCase> {};

// The chosen patient grows to 1.2 in 0.3 s and is back at 1 after 0.6 s. The scene may not change
// at 0.95 s and must have changed at 1.05 s.
TEST_P(Level_ScreenPatientTest, ChoosingCelebratesAndOpensTheTeethSceneASecondLater) {
    const PatientCase& c = GetParam();
    Level_Screen* screen = enterReady();
    QELImage* chosen = screen->patient(c.number);
    ASSERT_NE(chosen, nullptr);
    // Forgets the files the selection scene asked for, so the names read at the end come from the
    // tap and the scene it opens.
    kiln::FileUtils::getInstance()->clearRequestedNames();
    touch.tap(centreOf(chosen));

    EXPECT_EQ(choose_char, c.number);
    ASSERT_EQ(sounds().calls().size(), 1u);
    EXPECT_EQ(sounds().calls()[0].name, "playEffect");
    EXPECT_EQ(sounds().calls()[0].file, "S_Girl_2.m4a");
    EXPECT_FALSE(sounds().calls()[0].loop);
    QELParticle* celebration = screen->celebration();
    ASSERT_NE(celebration, nullptr);
    EXPECT_EQ(celebration->getParent(), screen);
    EXPECT_EQ(celebration->getPosition(), chosen->getPosition());
    EXPECT_FLOAT_EQ(celebration->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(celebration->getScaleY(), 1.0f);
    EXPECT_EQ(screen->sparkle()->getPosition(),
              c.sparkle ? kiln::Vec2(229, 599) : kiln::Vec2(54000, 65002));

    step(0.3f);
    EXPECT_NEAR(chosen->getScale(), 1.2f, 1e-3f);
    step(0.3f);
    EXPECT_NEAR(chosen->getScale(), 1.0f, 1e-3f);
    step(0.35f);  // 0.95 s
    EXPECT_FALSE(logContains("Your are Entering In Play Area."));
    EXPECT_EQ(runningName(), "Level_Screen");
    step(0.1f);
    expectTeethSceneOpened();
    EXPECT_EQ(choose_char, c.number) << "the choice outlives the scene";
    // The teeth scene is built with the chosen patient's images, and no other patient's.
    int chosenImages = 0;
    for (const std::string& name : kiln::FileUtils::getInstance()->requestedNames()) {
        for (int other = 1; other <= 4; ++other) {
            // With start position 0, `rfind` matches only at the beginning, so this tests for a
            // prefix. A name such as Char3_ followed by anything passes for 3 alone, and that
            // number must then be the chosen one; names without such a prefix are ignored.
            if (name.rfind("Char" + std::to_string(other) + "_", 0) != 0)
                continue;
            EXPECT_EQ(other, c.number) << name;
            chosenImages += other == c.number ? 1 : 0;
        }
    }
    // Without this the loop would also succeed if no patient image had been requested.
    EXPECT_GT(chosenImages, 0);
}

INSTANTIATE_TEST_SUITE_P(Patients, Level_ScreenPatientTest,
                         ::testing::Values(PatientCase{1, true}, PatientCase{2, false},
                                           PatientCase{3, false}, PatientCase{4, false}),
                         [](const auto& param) {
                             // GoogleTest requires unique test names without spaces, so the number
                             // is joined directly to the word.
                             return "Patient" + std::to_string(param.param.number);
                         });

// The second choice comes at 0.5 s. A restarted countdown would end at 1.5 s, but the scene must
// be open at 1.05 s, with the later patient in `choose_char`.
TEST_F(Level_ScreenTest, ASecondChoiceChangesThePatientButNotTheTime) {
    Level_Screen* screen = enterReady();
    touch.tap(centreOf(screen->patient(3)));
    step(0.5f);
    touch.tap(centreOf(screen->patient(2)));
    EXPECT_EQ(choose_char, 2);
    EXPECT_EQ(audioCalls("playEffect", "S_Girl_2.m4a"), 2u);
    EXPECT_NE(screen->celebration(), nullptr);
    EXPECT_EQ(screen->celebration()->getPosition(), screen->patient(2)->getPosition());
    step(0.45f);
    EXPECT_FALSE(logContains("Your are Entering In Play Area."));
    step(0.1f);  // 1.05 s after the first choice
    expectTeethSceneOpened();
    EXPECT_EQ(choose_char, 2);
    // Goes past 1.5 s, when a separate countdown of the second choice would have fired and logged
    // the line again.
    step(1.0f);
    EXPECT_EQ(log().count("Your are Entering In Play Area."), 1u);
}

TEST_F(Level_ScreenTest, HomeReturnsToTheTitleHalfASecondAfterItsWobble) {
    Level_Screen* screen = enterReady();
    QELImage* home = screen->homeButton();
    touch.tap(centreOf(home));
    ASSERT_EQ(sounds().calls().size(), 1u);
    EXPECT_EQ(sounds().calls()[0].file, "btnpress.mp3");
    step(0.1f);
    EXPECT_NEAR(home->getScaleX(), 1.1f, 1e-3f);
    EXPECT_NEAR(home->getScaleY(), 1.0f, 1e-3f);
    // Only the wobble is left. A pulse still running would also write the scale and disturb the
    // values checked above.
    EXPECT_EQ(home->getNumberOfRunningActions(), 1u) << "the pulse and the slide stopped";
    step(0.35f);
    EXPECT_EQ(runningName(), "Level_Screen");
    step(0.1f);
    EXPECT_EQ(runningName(), "HelloWorld");
    // Leaving through Home is not a choice, so the global keeps its initial 0.
    EXPECT_EQ(choose_char, 0);
}

TEST_F(Level_ScreenTest, BackKeyReturnsToTheTitleAtOnceEvenBeforeTouchesAreLive) {
    enter();
    step(0.5f);
    touch.back();
    // The key queues the title at once, without a countdown, and the next frame makes the change.
    ASSERT_NE(director()->getNextScene(), nullptr);
    stepFrames(1);
    EXPECT_EQ(runningName(), "HelloWorld");
    // The title logs this line when it handles the key itself. Its absence shows that a single
    // press is not passed on to the scene it opens.
    EXPECT_FALSE(logContains("Back Key Click")) << "that is the title's own Back";
}

TEST_F(Level_ScreenTest, ATouchBesideEveryoneDoesNothing) {
    Level_Screen* screen = enterReady();
    touch.tap({384, 470});  // between the four patients
    touch.tap({384, 1000});
    // Longer than both the one-second countdown of a choice and the half second of Home, so either
    // would have shown by now.
    step(1.5f);
    EXPECT_EQ(choose_char, 0);
    EXPECT_TRUE(sounds().calls().empty());
    EXPECT_EQ(screen->celebration(), nullptr);
    EXPECT_EQ(runningName(), "Level_Screen");
}

// Derives from the plain fixture because `Level_ScreenTest` would skip without the pack, and a run
// without files is exactly what is wanted here.
class Level_ScreenWithoutAssetsTest : public FrontendFixture {};

TEST_F(Level_ScreenWithoutAssetsTest, MissingFilesAreLoggedAndTheBackKeyStillWorks) {
    // Points the loader at the test's temporary folder, so the scene's images and particle file
    // can't be found even where the pack is present.
    kiln::FileUtils::getInstance()->setResourceRoot(tempDir());
    director()->runWithScene(Level_Screen::scene());
    Level_Screen* screen = runningLayer<Level_Screen>();
    ASSERT_NE(screen, nullptr);
    // Patients are normally created at 2.5 s, so by now the attempt has been made and a null
    // patient means it failed.
    step(3.0f);
    EXPECT_EQ(screen->patient(1), nullptr);
    EXPECT_EQ(screen->sparkle(), nullptr);
    EXPECT_TRUE(logContains("baby1.png"));
    EXPECT_TRUE(logContains("level_sel_dent.plist"));
    // Lands where patient 1 would stand. With the patients null, the touch must pass without a
    // choice being stored.
    touch.tap({218, 637});
    EXPECT_EQ(choose_char, 0);
    touch.back();
    step(0.1f);
    EXPECT_EQ(runningName(), "HelloWorld");
}

}  // namespace
}  // namespace frontend_test
