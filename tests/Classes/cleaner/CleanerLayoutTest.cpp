// The tongue cleaning scene's set-up for every patient, the tongue's sway and bob, the mouth in
// the flinch and the relax, and the ways out of the scene.

#include <algorithm>
#include <string>
#include <vector>

#include "CleanerSceneFixture.h"
#include "Level_Screen.h"
#include "QELParticle.h"
#include "Tongue_Treatment.h"
#include "support/ParamName.h"

namespace cleaner_test {
namespace {

using kiln::Vec2;

class CleanerLayoutTest : public CleanerSceneTest {
protected:
    // Index of `node` among the scene layer's children (creation order is drawing order).
    int childIndex(const kiln::Node* node) const {
        const auto& children = m_scene->getChildren();
        const auto it = std::find(children.begin(), children.end(), node);
        return it == children.end() ? -1 : static_cast<int>(it - children.begin());
    }
    // A double tap far from every tool and target; the gesture is reported 0.25 s later.
    void doubleTap() {
        touch.tap(kRightEmpty);
        stepFrames(3);
        touch.tap(kRightEmpty);
        step(0.3f);
    }
};

class CleanerPatientTest : public CleanerLayoutTest, public ::testing::WithParamInterface<int> {};

TEST_P(CleanerPatientTest, BuildsTheMouthTongueAndToolsWhereTheyBelong) {
    Tongue_Cleaner_View* scene = start(GetParam());
    ASSERT_NE(scene, nullptr);
    step(2.0f);
    for (const auto& line : log().lines())
        EXPECT_NE(line.level, kiln::LogLevel::Error) << line.text;

    // Mouth parts on the face, in their set-up places, and the patient's own nose.
    for (QELImage* part : {scene->rig.throatInner, scene->rig.tongueBack, scene->rig.smallTongue,
                           scene->rig.upperLip2, scene->rig.upperTeeth, scene->rig.upperLip1,
                           scene->rig.lowerTeeth, scene->rig.lipsSideView, scene->rig.nose})
        EXPECT_EQ(part->getParent(), scene->rig.faceLayer);
    EXPECT_AT(scene->rig.throatInner, 386, 410);
    EXPECT_AT(scene->rig.tongueBack, 396, 408);
    EXPECT_AT(scene->rig.smallTongue, 395, 408);
    EXPECT_AT(scene->rig.upperTeeth, 389, 451);
    EXPECT_AT(scene->rig.lowerTeeth, 390, 382);
    for (QELImage* lip : {scene->rig.upperLip1, scene->rig.upperLip2, scene->rig.lipsSideView})
        EXPECT_AT(lip, 387, 410);
    EXPECT_AT(scene->rig.nose, 385, 510);
    EXPECT_TRUE(shows(scene->rig.nose, "Char" + std::to_string(GetParam()) + "_nose.png"));

    // The tongue and its coating on their own layer, made after the face.
    EXPECT_EQ(scene->rig.tongue->getParent(), scene->rig.tongueLayer);
    EXPECT_EQ(scene->coating->getParent(), scene->rig.tongueLayer);
    EXPECT_LT(childIndex(scene->rig.faceLayer), childIndex(scene->rig.tongueLayer));
    EXPECT_AT(scene->rig.tongue, 410, 359);
    EXPECT_TRUE(near(scene->rig.tongue->getAnchorPoint(), {1.0f, 0.71f}));
    EXPECT_AT(scene->coating, 274, 317);
    EXPECT_EQ(scene->coating->getOpacity(), 255);

    // Tools out of sight until picked; the probes hidden; the germs parked and folded.
    for (QELImage* parked :
         {scene->tipProbe, scene->targetProbe, scene->scraper, scene->injectionHint, scene->syringe,
          scene->shockWand, scene->sprayHint, scene->sprayCan})
        EXPECT_GT(parked->getPositionX(), 10000.0f - 1.0f);
    EXPECT_FALSE(scene->tipProbe->isVisible());
    EXPECT_FALSE(scene->targetProbe->isVisible());
    EXPECT_FLOAT_EQ(scene->syringe->getRotation(), 130.0f);
    EXPECT_FLOAT_EQ(scene->injectionHint->getRotation(), 130.0f);
    ASSERT_NE(scene->sprayCloud, nullptr);
    EXPECT_AT(scene->sprayCloud, 100000, 100000);
    for (QELImage* germ : scene->germs) {
        EXPECT_AT(germ, 1300, 24600);
        EXPECT_FLOAT_EQ(germ->getScaleX(), 0.0f);
        EXPECT_FLOAT_EQ(germ->getScaleY(), 0.0f);
    }
    EXPECT_EQ(scene->germAlive, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(scene->blast->getParent(), scene->rig.faceLayer);
    EXPECT_EQ(scene->blast->getZOrder(), 40);
    EXPECT_AT(scene->blast, 10000, 10000);

    // The shock wand buzzes even in the tray.
    EXPECT_GE(scene->shockWand->getNumberOfRunningActions(), 1u);

    // Hint board folded up, Next squeezed, the level button on top.
    EXPECT_TRUE(shows(scene->hint.banner, "Tongue_CleanHint.png"));
    EXPECT_AT(scene->hint.banner, 679, 293);
    EXPECT_FLOAT_EQ(scene->hint.banner->getScaleY(), 0.0f);
    EXPECT_AT(scene->navigation.nextMenu, 696, 390);
    EXPECT_FLOAT_EQ(scene->navigation.nextButton->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(scene->navigation.nextButton->getScaleY(), 0.8f);
    EXPECT_EQ(scene->navigation.levelMenu->getZOrder(), 100);
    EXPECT_AT(scene->navigation.levelMenu, 70, 850);

    // The scene's starting state.
    EXPECT_EQ(scene->sadPending, 1);
    EXPECT_EQ(scene->scraperHeld + scene->injectionState + scene->shockHeld + scene->sprayState +
                  scene->shockFired,
              0);
}

INSTANTIATE_TEST_SUITE_P(Patients, CleanerPatientTest, ::testing::Values(1, 2, 3, 4),
                         kiln::test::PrintedName());

// The pupils turn toward the finger at the scene's own radii: on the touch's start and on
// its moves, by patient, around the eye centres (character 2's right eye around (472, 604)).
struct GazeCase {
    int character;
    float began;
    float moved;
    Vec2 left;
    Vec2 right;
};

void PrintTo(const GazeCase& c, std::ostream* out) {
    *out << "patient " << c.character;
}

class CleanerGazeTest : public CleanerLayoutTest, public ::testing::WithParamInterface<GazeCase> {};

TEST_P(CleanerGazeTest, ThePupilsTurnAtTheScenesRadii) {
    const GazeCase c = GetParam();
    Tongue_Cleaner_View* scene = start(c.character);
    touch.down(kRightEmpty);
    EXPECT_NEAR((scene->rig.pupilL->getPosition() - c.left).length(), c.began, 0.01f);
    EXPECT_NEAR((scene->rig.pupilR->getPosition() - c.right).length(), c.began, 0.01f);
    touch.move(kLeftEmpty);
    EXPECT_NEAR((scene->rig.pupilL->getPosition() - c.left).length(), c.moved, 0.01f);
    EXPECT_NEAR((scene->rig.pupilR->getPosition() - c.right).length(), c.moved, 0.01f);
    touch.up(kLeftEmpty);
}

INSTANTIATE_TEST_SUITE_P(Patients, CleanerGazeTest,
                         ::testing::Values(GazeCase{1, 10, 8, {284, 589}, {472, 589}},
                                           GazeCase{2, 10, 8, {273, 604}, {472, 604}},
                                           GazeCase{3, 5, 5, {292, 589}, {472, 589}},
                                           GazeCase{4, 8, 10, {279, 576}, {478, 576}}),
                         kiln::test::PrintedName());

TEST_F(CleanerLayoutTest, TheBagSpillsTheFourToolsAlongTheBottom) {
    Tongue_Cleaner_View* scene = start();
    ASSERT_EQ(scene->tray.tools.size(), 4u);
    const char* buttons[4] = {"ToungeClener_btn.png", "Injection_btn.png", "shock_btn.png",
                              "bugkiller_btn.png"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(buttonShows(scene->tray.tools[i].button, buttons[i]));
        EXPECT_FLOAT_EQ(scene->tray.tools[i].button->getScale(), 1.0f);
        EXPECT_FALSE(scene->tray.toolMenus[i]->isVisible());
    }
    step(0.45f);
    EXPECT_EQ(timesPlayed("On bag.mp3"), 0);
    step(0.1f);
    EXPECT_EQ(timesPlayed("On bag.mp3"), 1);
    // The last tool leaves at 0.9 s and lands 0.3 s later.
    step(0.7f);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_AT(scene->tray.toolMenus[i], kTray[i].x, kTray[i].y);
    EXPECT_TRUE(controlsOffered());
}

TEST_F(CleanerLayoutTest, TheTongueSwaysAndBobsAllTheTime) {
    Tongue_Cleaner_View* scene = start();
    QELLayer* layer = scene->rig.tongueLayer;
    // 5 degrees at 2 s, -5 at 6 s, back to 0 at 8 s, again from there.
    struct Sample {
        float at;
        float rotation;
    };
    const Sample samples[] = {{1.0f, 2.5f},  {2.0f, 5.0f}, {4.0f, 0.0f},
                              {6.0f, -5.0f}, {8.0f, 0.0f}, {10.0f, 5.0f}};
    float clock = 0.0f;
    float highest = 0.0f;
    for (const Sample& sample : samples) {
        while (clock < sample.at - 0.001f) {
            stepFrames(1);
            clock += kFrame;
            highest = std::max(highest, layer->getPositionY());
        }
        EXPECT_NEAR(layer->getRotation(), sample.rotation, 0.2f) << "at " << sample.at << " s";
    }
    // The double bob peaks 5 points up.
    EXPECT_NEAR(highest, 5.0f, 0.1f);

    // Scraping does not stop it.
    touch.down(kTray[Tongue_Cleaner_View::kScraperTool]);
    for (int k = 0; k < 60; ++k) {
        touch.move(kScraperOnCoating + Vec2(static_cast<float>(k % 5), 0));
        stepFrames(2);
    }
    // 12 s: half way from 5 to -5, then a quarter of the way on toward -5.
    EXPECT_NEAR(layer->getRotation(), 0.0f, 0.2f);
    step(1.0f);
    EXPECT_NEAR(layer->getRotation(), -2.5f, 0.2f);
    touch.up(kScraperOnCoating);
}

TEST_F(CleanerLayoutTest, TheFlinchLiftsTheMouthAndTheRelaxLeavesTheThroatOnePointRight) {
    Tongue_Cleaner_View* scene = start(3);
    step(1.5f);
    doubleTap();
    EXPECT_EQ(timesPlayed("oye_girl.m4a"), 1);
    EXPECT_TRUE(bothEyesShut());
    EXPECT_AT(scene->rig.throatInner, 387, 420);
    for (QELImage* lip : {scene->rig.upperLip1, scene->rig.upperLip2, scene->rig.lipsSideView})
        EXPECT_AT(lip, 387, 420);
    EXPECT_AT(scene->rig.upperTeeth, 389, 461);
    EXPECT_AT(scene->rig.lowerTeeth, 390, 392);
    EXPECT_AT(scene->rig.tongueBack, 396, 418);
    EXPECT_AT(scene->rig.nose, 385, 520);
    // Not part of the jolt.
    EXPECT_AT(scene->rig.smallTongue, 395, 408);

    step(0.5f);
    EXPECT_TRUE(eyesOpen());
    EXPECT_AT(scene->rig.throatInner, 387, 410);
    for (QELImage* lip : {scene->rig.upperLip1, scene->rig.upperLip2, scene->rig.lipsSideView})
        EXPECT_AT(lip, 387, 410);
    EXPECT_AT(scene->rig.upperTeeth, 389, 451);
    EXPECT_AT(scene->rig.lowerTeeth, 390, 382);
    EXPECT_AT(scene->rig.tongueBack, 396, 408);
    EXPECT_AT(scene->rig.nose, 385, 510);
    step(3.0f);
    EXPECT_AT(scene->rig.throatInner, 387, 410);
}

TEST_F(CleanerLayoutTest, TheEyesBlinkEveryThreeSecondsFromTheStart) {
    Tongue_Cleaner_View* scene = start();
    EXPECT_TRUE(eyeAnimationScheduled());
    step(2.9f);
    EXPECT_EQ(scene->rig.eyelidR->getNumberOfRunningActions(), 0u);
    step(0.15f);
    EXPECT_EQ(scene->rig.eyelidR->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(scene->rig.eyelidL->getNumberOfRunningActions(), 1u);
}

TEST_F(CleanerLayoutTest, NextLeadsToTheNextSceneOfTheFlow) {
    startWithTray();
    sounds().clearCalls();
    touch.tap(kNext);
    // The press sound (the next scene's set-up may add its own).
    EXPECT_GE(timesCalled("stopAllEffects"), 1);
    EXPECT_GE(timesPlayed("btnpress.mp3"), 1);
    stepFrames(1);
    EXPECT_EQ(runningName(), sceneAfter("Tongue_Cleaner_View"));
}

TEST_F(CleanerLayoutTest, TheLevelButtonLeadsToTheCharacterSelection) {
    Tongue_Cleaner_View* scene = startWithTray();
    touch.tap(kLevel);
    EXPECT_EQ(timesPlayed("btnpress.mp3"), 1);
    EXPECT_FALSE(scene->navigation.levelButton->isEnabled());
    stepFrames(1);
    EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
}

TEST_F(CleanerLayoutTest, TheBackKeyLeadsToTheCharacterSelectionAtOnce) {
    start();
    touch.back();
    stepFrames(1);
    EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
}

TEST_F(CleanerLayoutTest, LeavingWhileATongueToolBuzzesEndsItsLoop) {
    startWithTray();
    touch.down(kTray[Tongue_Cleaner_View::kShockTool]);
    EXPECT_TRUE(loopPlaying("Electricity_Shock.mp3"));
    // Next and the level button are withdrawn while a tool is out; the Back key is not.
    EXPECT_TRUE(controlsWithdrawn());
    touch.back();
    stepFrames(1);
    EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
    EXPECT_FALSE(loopPlaying("Electricity_Shock.mp3"));
}

}  // namespace
}  // namespace cleaner_test
