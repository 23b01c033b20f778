// The tongue treatment scene as it is built: where everything stands, what starts hidden or
// parked, the state it starts in, and where its navigation leads.

#include <string>

#include "Level_Screen.h"
#include "MenuPanel.h"
#include "MenuTouchDown.h"
#include "QELLayer.h"
#include "ToungeDoctorPhase5.h"
#include "TreatmentSceneFixture.h"
#include "support/ParamName.h"

namespace treatment_test {
namespace {

using kiln::Vec2;

// Where the three pimples sit on the tongue layer (design points).
constexpr Vec2 kPimplePoint[3] = {{180, 270}, {241, 242}, {268, 313}};

// The int parameter goes straight into start(), so each value builds its own scene and every
// number in the body has to hold for all the listed patients. A value that differs for one patient
// belongs in a separate test, as with the right eye white of patient 2.
class TongueTreatmentLayoutTest : public TreatmentSceneTest,
                                  public ::testing::WithParamInterface<int> {};

TEST_P(TongueTreatmentLayoutTest, BuildsTongueTargetsToolsAndBoardForEveryPatient) {
    Tongue_Treatment* scene = start(GetParam());
    ASSERT_NE(scene, nullptr);

    // The rig, then the three layers' contents.
    ASSERT_NE(scene->rig.face, nullptr);
    EXPECT_EQ(scene->rig.tongueLayer->getParent(), scene);
    EXPECT_EQ(scene->rig.tongue->getParent(), scene->rig.tongueLayer);
    EXPECT_AT(scene->rig.tongue, 410, 359);
    EXPECT_TRUE(near(scene->rig.tongue->getAnchorPoint(), {1.0f, 0.71f}));
    for (std::size_t i = 0; i < Tongue_Treatment::kPimples; ++i) {
        EXPECT_EQ(scene->pimples[i]->getParent(), scene->rig.tongueLayer);
        EXPECT_TRUE(near(scene->pimples[i]->getPosition(), kPimplePoint[i]));
        EXPECT_FLOAT_EQ(scene->pimples[i]->getScale(), 1.0f);
        EXPECT_EQ(scene->pimpleBurst[i], 0);
    }
    EXPECT_AT(scene->stitches, 253, 307);
    EXPECT_TRUE(shows(scene->stitches, "tanka1.png"));
    EXPECT_AT(scene->tonguePlaster, kParked.x, kParked.y);
    EXPECT_FALSE(scene->plasterTextureHolder->isVisible());
    EXPECT_EQ(scene->plasterTextureHolder->getZOrder(), 35);
    EXPECT_EQ(scene->rig.throatInner->getParent(), scene->rig.faceLayer);
    EXPECT_AT(scene->rig.throatInner, 386, 410);
    EXPECT_AT(scene->rig.upperTeeth, 389, 451);

    // Tools wait off screen; the hint board is folded up.
    for (const QELImage* tool : {scene->laser, scene->laserGlow, scene->mouthSpray,
                                 scene->thermometer, scene->dragPlaster})
        EXPECT_AT(tool, kParked.x, kParked.y);
    EXPECT_FLOAT_EQ(scene->thermometer->getRotation(), -60.0f);
    EXPECT_FALSE(scene->toolTip->isVisible());
    EXPECT_FLOAT_EQ(scene->hint.banner->getScaleY(), 0.0f);

    // Navigation.
    EXPECT_AT(scene->navigation.nextMenu, kNext.x, kNext.y);
    EXPECT_FLOAT_EQ(scene->navigation.nextButton->getScaleY(), 0.8f);
    EXPECT_EQ(scene->navigation.levelMenu->getZOrder(), 100);
    EXPECT_EQ(scene->navigation.levelButton->getTag(), 1001);

    // The board waits: ten bottles tagged 1001 to 1010, its buttons below the screen.
    for (std::size_t n = 0; n < Tongue_Treatment::kColours; ++n) {
        EXPECT_EQ(scene->board.bottleButtons[n]->getTag(), static_cast<int>(1001 + n));
        EXPECT_EQ(scene->board.bottleMenus[n]->getZOrder(), 20);
        EXPECT_AT(scene->board.bottleMenus[n], 10000, 10000);
    }
    EXPECT_EQ(scene->board.nextColourTag, 1011);
    EXPECT_AT(scene->board.eraserMenu, 200, -150);
    EXPECT_AT(scene->board.knifeMenu, 568, -150);
    EXPECT_AT(scene->board.rightMenu, 384, -150);
    EXPECT_AT(scene->board.boardFront, 10000, 10000);
    EXPECT_EQ(scene->board.boardFront->getZOrder(), 13);
    EXPECT_EQ(scene->board.brush->getZOrder(), -1);
    EXPECT_EQ(scene->board.boardPlaster, nullptr);
    EXPECT_EQ(scene->board.drawingTexture, nullptr);
    EXPECT_FALSE(scene->boardOpen);
}

INSTANTIATE_TEST_SUITE_P(Patients, TongueTreatmentLayoutTest, ::testing::Values(1, 2, 3, 4),
                         kiln::test::PrintedName());

TEST_F(TreatmentSceneTest, SecondPatientsRightEyeWhiteStandsAt483) {
    Tongue_Treatment* scene = start(2);
    EXPECT_AT(scene->rig.eyeInnerR, 483, 604);
}

TEST_F(TreatmentSceneTest, DoubleTapJoltsTheMouthAndTheRelaxPutsItBackWhereItWasBuilt) {
    Tongue_Treatment* scene = startWithTray();
    touch.tap({384, 760});
    touch.tap({384, 760});
    // The double tap is reported 0.25 s after the first tap; the jolt takes 0.1 s.
    step(0.4f);
    EXPECT_EQ(timesPlayed("oye.m4a"), 1);
    // Snapped to the lips' point, then 10 up.
    EXPECT_AT(scene->rig.throatInner, 387, 420);
    EXPECT_AT(scene->rig.lowerTeeth, 390, 392);
    EXPECT_AT(scene->rig.tongueBack, 396, 418);
    EXPECT_AT(scene->rig.upperTeeth, 389, 461);
    step(0.5f);
    EXPECT_AT(scene->rig.throatInner, 386, 410);
    EXPECT_AT(scene->rig.lowerTeeth, 390, 382);
    EXPECT_AT(scene->rig.upperTeeth, 389, 451);
    EXPECT_TRUE(scene->rig.pupilL->isVisible());
}

TEST_F(TreatmentSceneTest, TrayStaysHiddenUntilTheBagOpensThenFansOut) {
    Tongue_Treatment* scene = start();
    step(0.4f);
    for (QELMoveMenu* menu : scene->tray.toolMenus)
        EXPECT_FALSE(menu->isVisible());
    step(1.1f);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(scene->tray.toolMenus[i]->isVisible());
        EXPECT_AT(scene->tray.toolMenus[i], kTray[i].x, kTray[i].y);
    }
    EXPECT_TRUE(
        buttonShows(scene->tray.tools[Tongue_Treatment::kLaserTool].button, "laser_btn.png"));
    EXPECT_TRUE(
        buttonShows(scene->tray.tools[Tongue_Treatment::kPlasterTool].button, "plasterbtn.png"));
}

TEST_F(TreatmentSceneTest, NextLeadsToTheNextSceneOfTheFlowAndBackKeyToTheCharacterScreen) {
    startWithTray();
    sounds().clearCalls();
    touch.tap(kNext);
    // Every effect stops, then the press sounds (the next scene's set-up may add its own).
    ASSERT_GE(sounds().calls().size(), 2u);
    EXPECT_EQ(sounds().calls()[0].name, "stopAllEffects");
    EXPECT_EQ(sounds().calls()[1].file, "btnpress.mp3");
    stepFrames(2);
    EXPECT_EQ(runningName(), sceneAfter("Tongue_Treatment"));

    start();
    stepFrames(2);
    touch.back();
    stepFrames(2);
    EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
}

}  // namespace
}  // namespace treatment_test
