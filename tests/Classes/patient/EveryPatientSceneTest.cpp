// What every treatment scene shares, written once and run for each of them: the cry, flinch
// and relax of a double tap, the Back key and the level button to the character selection,
// and, in the scenes with a tray, the bag that opens by itself, a pick that takes the controls
// away, and Next along the game's flow. The scenes' own tests check the rest.

#include <gtest/gtest.h>

#include <string>

#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELMoveMenu.h"
#include "Teeth_View.h"
#include "Tongue_Cleaner_View.h"
#include "Tongue_Treatment.h"
#include "Tongue_View.h"
#include "ToungeDoctorPhase6.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "support/SceneFixture.h"

namespace patient_test {
namespace {

using kiln::Vec2;

// What a test needs to know of a scene, beyond what its parts show.
template <class Layer>
struct SceneFacts;
template <>
struct SceneFacts<Teeth_View> {
    static constexpr const char* kName = "Teeth_View";
};
template <>
struct SceneFacts<Tongue_View> {
    static constexpr const char* kName = "Tongue_View";
};
template <>
struct SceneFacts<Tongue_Cleaner_View> {
    static constexpr const char* kName = "Tongue_Cleaner_View";
};
template <>
struct SceneFacts<Tongue_Treatment> {
    static constexpr const char* kName = "Tongue_Treatment";
};

constexpr Vec2 kLevel{70, 850};
constexpr Vec2 kNext{696, 390};
// A point on the patient's forehead, away from every button and tool.
constexpr Vec2 kForehead{384, 760};
constexpr float kTrayX[5] = {225, 345, 465, 584, 705};

template <class Layer>
class EveryPatientSceneTest : public kiln::test::SceneTest<Layer> {
protected:
    EveryPatientSceneTest() : kiln::test::SceneTest<Layer>("bg.png", 7) {}

    // Two taps on the forehead, 3 frames apart; the gesture layer reports the double tap
    // 0.25 s after the first one ended.
    void doubleTap() {
        this->touch.tap(kForehead);
        this->stepFrames(3);
        this->touch.tap(kForehead);
        this->stepFrames(12);
    }

    // The cry, both eyes shut at once and, half a second later, open again at rest.
    void checkDoubleTap(int character, const char* cry) {
        auto* scene = this->startWithTray(character);
        ASSERT_NE(scene, nullptr);
        const PatientRig& rig = scene->rig;
        doubleTap();
        EXPECT_EQ(this->timesPlayed(cry), 1);
        for (const QELImage* part : {rig.pupilL, rig.pupilR, rig.eyelidL, rig.eyelidR})
            EXPECT_FALSE(part->isVisible());
        EXPECT_AT(rig.eyeClosedR, 472.0f, 589.0f);
        EXPECT_AT(rig.eyeClosedL, 284.0f, 589.0f);

        this->step(0.5f);
        for (const QELImage* part : {rig.pupilL, rig.pupilR, rig.eyelidL, rig.eyelidR})
            EXPECT_TRUE(part->isVisible());
        EXPECT_AT(rig.eyeClosedR, 430000.0f, 647000.0f);
        EXPECT_AT(rig.eyeClosedL, 430000.0f, 647000.0f);
        EXPECT_TRUE(this->shows(rig.eyelidR, rig.patientImage("Char%d_EyeAnim1.png")));
    }
};

using AllScenes = ::testing::Types<Teeth_View, Tongue_View, Tongue_Cleaner_View, Tongue_Treatment,
                                   ToungeDoctorPhase6>;
TYPED_TEST_SUITE(EveryPatientSceneTest, AllScenes);

TYPED_TEST(EveryPatientSceneTest, DoubleTapOnABoyCriesAndRelaxes) {
    this->checkDoubleTap(1, "oye.m4a");
}

TYPED_TEST(EveryPatientSceneTest, DoubleTapOnAGirlCriesAndRelaxes) {
    this->checkDoubleTap(3, "oye_girl.m4a");
}

TYPED_TEST(EveryPatientSceneTest, BackKeyLeadsToTheCharacterSelection) {
    this->startWithTray();
    this->touch.back();
    this->stepFrames(1);
    EXPECT_EQ(this->runningName(), "Level_Screen");
}

TYPED_TEST(EveryPatientSceneTest, LevelButtonLeadsToTheCharacterSelection) {
    TypeParam* scene = this->startWithTray();
    ASSERT_TRUE(scene->navigation.levelButton->isVisible());
    this->touch.tap(kLevel);
    EXPECT_EQ(this->timesPlayed("btnpress.mp3"), 1);
    this->stepFrames(1);
    EXPECT_EQ(this->runningName(), "Level_Screen");
}

// The scenes with the tool tray.
template <class Layer>
class EveryTrayScene : public EveryPatientSceneTest<Layer> {
protected:
    // Finger 0 takes the first tool from the tray and drags it off the mouth (where it works
    // nothing); returns the tool.
    PatientTool& takeFirstTool(Layer* scene) {
        this->touch.down(Vec2(kTrayX[0], 91), 0);
        this->touch.move(Vec2(600, 300), 0);
        return scene->tray.tools[0];
    }

    // Finger 1 landing, moving and lifting at `elsewhere` while finger 0 drags the first tool
    // neither moves the tool nor lets it go (nor, on the disabled tray, picks another);
    // finger 0 still drags it, and its lift lets it go.
    void checkSecondFinger(Vec2 elsewhere) {
        Layer* scene = this->startWithTray();
        PatientTool& tool = takeFirstTool(scene);
        ASSERT_NE(tool.sprite, nullptr);
        ASSERT_TRUE(scene->hands.anyHeld());
        const Vec2 at = tool.sprite->getPosition();
        const int stops = this->timesCalled("stopAllEffects");
        const int clicks = this->timesPlayed("Click.mp3");

        this->touch.down(elsewhere, 1);
        this->touch.move(elsewhere + Vec2(40, 30), 1);
        this->touch.up(elsewhere + Vec2(40, 30), 1);
        this->stepFrames(2);
        EXPECT_AT(tool.sprite, at.x, at.y);
        EXPECT_TRUE(scene->hands.anyHeld());
        EXPECT_EQ(this->timesCalled("stopAllEffects"), stops);
        EXPECT_EQ(this->timesPlayed("Click.mp3"), clicks) << "the tray stays off";
        EXPECT_EQ(scene->tray.tools[1].held.value(), 0);

        this->touch.move(Vec2(620, 280), 0);
        EXPECT_AT(tool.sprite, at.x + 20, at.y - 20);
        this->touch.up(Vec2(620, 280), 0);
        this->step(2.0f);
        EXPECT_FALSE(scene->hands.anyHeld()) << "the holding finger's lift lets it go";
        EXPECT_TRUE(this->controlsOffered());
    }
};

using TrayScenes = ::testing::Types<Teeth_View, Tongue_View, Tongue_Cleaner_View, Tongue_Treatment>;
TYPED_TEST_SUITE(EveryTrayScene, TrayScenes);

TYPED_TEST(EveryTrayScene, BagOpensByItselfAndEveryToolLandsInItsSlot) {
    TypeParam* scene = this->start();
    const ToolTray& tray = scene->tray;
    ASSERT_GE(tray.toolMenus.size(), 4u);
    for (const QELMoveMenu* menu : tray.toolMenus)
        EXPECT_FALSE(menu->isVisible()) << "in the closed bag";
    this->stepFrames(29);
    EXPECT_EQ(this->timesPlayed("On bag.mp3"), 0);
    this->stepFrames(1);
    EXPECT_EQ(this->timesPlayed("On bag.mp3"), 1) << "the bag opens at 0.5 s";
    this->step(1.0f);
    for (std::size_t i = 0; i < tray.toolMenus.size(); ++i) {
        EXPECT_TRUE(tray.toolMenus[i]->isVisible());
        EXPECT_AT(tray.toolMenus[i], kTrayX[i], 91.0f);
    }
    // The lid shows closed again.
    EXPECT_AT(tray.bagMenu, 83.0f, 91.0f);
    EXPECT_AT(tray.bagOpenMenu, 1000000.0f, 620000.0f);
}

TYPED_TEST(EveryTrayScene, PickingAToolTakesTheControlsAwayButNotTheBackKey) {
    TypeParam* scene = this->startWithTray();
    ASSERT_TRUE(this->controlsOffered());
    this->touch.down(Vec2(kTrayX[0], 91));
    EXPECT_EQ(this->timesPlayed("Click.mp3"), 1);
    EXPECT_FALSE(scene->navigation.nextButton->isVisible());
    EXPECT_FALSE(scene->navigation.levelButton->isVisible());
    EXPECT_FALSE(this->controlsOffered());
    EXPECT_TRUE(this->buttonShows(scene->tray.tools[0].button, "blank_button.png"))
        << "the slot shows empty while the tool is out";
    this->touch.up(Vec2(kTrayX[0], 91));

    // Next and the level button ignore taps meanwhile.
    this->touch.tap(kNext);
    this->touch.tap(kLevel);
    this->stepFrames(1);
    EXPECT_EQ(this->runningName(), SceneFacts<TypeParam>::kName);
    this->touch.back();
    this->stepFrames(1);
    EXPECT_EQ(this->runningName(), "Level_Screen");
}

TYPED_TEST(EveryTrayScene, ASecondFingerOnTheForeheadLeavesTheToolInTheHandThatTookIt) {
    this->checkSecondFinger(kForehead);
}

TYPED_TEST(EveryTrayScene, ASecondFingerOnTheDisabledTrayLeavesTheToolInTheHandThatTookIt) {
    this->checkSecondFinger(Vec2(kTrayX[1], 91));
}

// The platform cancelling the holding finger lets the tool go as its lift does: it flies home
// and the tray comes back.
TYPED_TEST(EveryTrayScene, ACancelOfTheHoldingFingerLetsTheToolGo) {
    TypeParam* scene = this->startWithTray();
    PatientTool& tool = this->takeFirstTool(scene);
    ASSERT_TRUE(scene->hands.anyHeld());
    this->touch.cancel(Vec2(600, 300), 0);
    EXPECT_FALSE(scene->touchHold.isHeld());
    this->step(2.0f);
    EXPECT_FALSE(scene->hands.anyHeld());
    EXPECT_EQ(tool.held.value(), 0);
    EXPECT_TRUE(this->controlsOffered());
    // The next touch takes the tool again from the tray.
    this->takeFirstTool(scene);
    EXPECT_TRUE(scene->hands.anyHeld());
}

// Sent to the background with a finger on a tool, the game cancels the touch: back in the
// foreground the tool has gone home and the next touch works.
TYPED_TEST(EveryTrayScene, GoingToTheBackgroundLetsTheHeldToolGo) {
    TypeParam* scene = this->startWithTray();
    this->takeFirstTool(scene);
    kiln::Director::getInstance()->pause();
    EXPECT_EQ(kiln::Director::getInstance()->getOpenGLView()->getActiveTouchCount(), 0u);
    kiln::Director::getInstance()->resume();
    this->step(2.0f);
    EXPECT_FALSE(scene->hands.anyHeld());
    this->takeFirstTool(scene);
    EXPECT_TRUE(scene->hands.anyHeld());
}

TYPED_TEST(EveryTrayScene, NextStopsTheEffectsAndLeadsOnInTheGamesFlow) {
    this->startWithTray();
    const int pressesBefore = this->timesPlayed("btnpress.mp3");
    const int stopsBefore = this->timesCalled("stopAllEffects");
    this->touch.tap(kNext);
    EXPECT_GT(this->timesPlayed("btnpress.mp3"), pressesBefore);
    EXPECT_GT(this->timesCalled("stopAllEffects"), stopsBefore);
    this->stepFrames(1);
    EXPECT_EQ(this->runningName(), this->sceneAfter(SceneFacts<TypeParam>::kName));
}

}  // namespace
}  // namespace patient_test
