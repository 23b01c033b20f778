// The shared patient-scene framework with another scene's data: four tools, three loops, a
// mouth part that jolts from where it stands, the eye outlines parked, other gaze centres,
// and Next to a scene of its own. The teeth scene is one user; this one stands for the
// later scenes' tables.

#include <vector>

#include "PatientSceneFixture.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELLayer.h"
#include "QELMoveMenu.h"
#include "Tongue_View.h"

namespace patient_test {
namespace {

using kiln::Vec2;

// A small concrete scene that fills the framework's tables and build steps with its own data and
// records what the framework calls back, so the tests can check shared behaviour apart from the
// teeth scene. Touches drive it: a press on a tray button picks a tool and marks its loop pending,
// a move turns the gaze, sets the return time and starts pending loops, and a release ends only
// the gaze. Tools come back when a test calls function_ButtonChange itself. The counters, flags
// and part pointers are public so that tests can read and set them between steps.
class TablesScene final : public PatientSceneCreators<TablesScene> {
public:
    using XTLayer::xtTouchesBegan;
    using XTLayer::xtTouchesEnded;
    using XTLayer::xtTouchesMoved;
    void xtTouchesBegan(const kiln::TouchSet& touches, kiln::Event*) override {
        gazeOnTouchBegan(touches);
    }
    void xtTouchesMoved(const kiln::TouchSet& touches, kiln::Event*) override {
        gazeOnTouchMoved(touches);
        updateReturnDuration();
        // A pick only marks its loop; the first move after it starts the sound here and clears the
        // mark, so later moves do not start it again.
        function_PlayEffects();
    }
    void xtTouchesEnded(const kiln::TouchSet&, kiln::Event*) override { rig.gazeEnded(); }

    int held[4] = {0, 0, 0, 0};
    int returned = 0;
    // Tools in the order function_ButtonChange returned them.
    std::vector<std::size_t> returnOrder;
    int flinches = 0;
    int relaxes = 0;
    QELImage* throat = nullptr;
    QELImage* upperTeeth = nullptr;
    QELImage* tool = nullptr;

protected:
    friend PatientSceneCreators<TablesScene>;
    friend struct ::QELCreateAccess;
    // The framework's skeleton with this scene's steps.
    void defineScene() override {
        screenName = "Tuvrina_Tables";
        // One radius per patient, in character order: patient 2 uses the second entry, 10 on touch
        // began and 8 on touch moved.
        rig.style.gazeRadiusBegan = {10, 10, 5, 8};
        rig.style.gazeRadiusMoved = {8, 8, 5, 10};
        // Patient 2, right eye. Only the touch-began table is changed, so a move still turns the
        // pupil around the framework's centre (472, 604).
        rig.style.gazeCentresBegan[1][1] = Vec2(472, 589);
        rig.style.eyeOutlinesParked = true;
        // Return time beyond x 350, return time up to it, and the limit itself: a finger at 400
        // gives 0.75 s, one at 210 gives 0.25 s.
        returnTiming = {0.75f, 0.25f, 350.0f, true};
        sceneId = SceneId::Teeth;
        loops.sounds = {{"Shower.mp3"}, {"Dryer.mp3"}, {"Spray.mp3"}};
        const char* buttons[4] = {"ice_btn.png", "water_spray_btn.png", "water_dryer_btn.png",
                                  "injury_spray_btn.png"};
        const float xs[4] = {225, 345, 465, 584};
        for (std::size_t i = 0; i < 4; ++i) {
            PatientTool t;
            t.buttonImage = buttons[i];
            t.hintImage = "ice_hint.png";
            t.trayX = xs[i];
            // The tray reads and clears the flag through this pointer, so a test that sets held[i]
            // directly puts the tool out without a touch.
            t.held = &held[i];
            // The index is captured by value because the callback runs long after the loop
            // variable is gone.
            t.pick = [this, i](kiln::Ref*) {
                beginToolPick(i);
                held[i] = 1;
                // There are four tools but three loops, so the last tool has no sound to mark.
                if (i < loops.sounds.size())
                    loops.sounds[i].soundPending = true;
            };
            tray.tools.push_back(t);
        }
    }
    void buildRig() override {
        rig.buildBackground(Vec2(384, 512));
        rig.buildLayers();
        rig.buildPatient();
        throat = space.image(rig.faceLayer, "throat_inner.png", 386, 410);
        upperTeeth = space.image(rig.faceLayer, "tongue_up_teeth.png", 389, 451);
        // The throat is drawn at x 386 but has a fixed start at 387: a flinch first snaps it
        // there, then lifts it, and the relax puts it back on the last point.
        rig.addMouthPart(throat, true, Vec2(387, 410), Vec2(387, 410));
        // With no start point the jolt begins wherever the part stands; only the rest point is
        // fixed.
        rig.addMouthPart(upperTeeth, true, std::nullopt, Vec2(389, 451));
        rig.buildNose();
        rig.startIdleMotion();
    }
    void buildSceneParts() override {
        tool = space.image(this, "ice.png", 0, 0);
        tool->applyPosition(kToolParking);
        // Tool 0 is the one with an image to park. The tray was filled in defineScene, which has
        // to run before this step for the index to exist.
        tray.tools[0].parkOnReturn = {tool};
        for (std::size_t i = 0; i < tray.tools.size(); ++i) {
            tray.tools[i].onReturn = [this, i] {
                // Counts returns of tool 0 alone, while returnOrder records each tool.
                returned += i == 0 ? 1 : 0;
                returnOrder.push_back(i);
            };
        }
        hint.build(this, space, "ice_hint.png");
        navigation.buildNext(this, space, Vec2(space.sx, 0.8f * space.sy),
                             [this](kiln::Ref* sender) { Next_Action(sender); });
    }
    void flinchSceneParts() override { ++flinches; }
    void relaxSceneParts() override { ++relaxes; }
};

class PatientFrameworkTest : public PatientSceneTest {
protected:
    TablesScene* start(int character) {
        // Set before the scene is created, so that the build sees the chosen patient.
        choose_char = character;
        director()->runWithScene(TablesScene::scene());
        return runningLayer<TablesScene>();
    }
};

TEST_F(PatientFrameworkTest, FourToolsLeaveTheBagToTheirSlots) {
    TablesScene* scene = start(1);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->tray.toolMenus.size(), 4u);
    step(1.3f);
    const float xs[4] = {225, 345, 465, 584};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_AT(scene->tray.toolMenus[i], xs[i], 91.0f);
    }
    EXPECT_AT(scene->tray.bagOpenMenu, 1000000.0f, 620000.0f);
}

TEST_F(PatientFrameworkTest, PendingLoopsStartInTheirOrderOnTheNextMove) {
    TablesScene* scene = start(3);
    // Lets the bag open and the tools land, so that the press below hits a button in its slot.
    step(1.5f);
    touch.down(kTray[1]);
    EXPECT_EQ(scene->held[1], 1);
    EXPECT_TRUE(scene->loops.sounds[1].soundPending);
    // Marked by hand, so one move has two loops to start, while the unmarked first loop must stay
    // silent.
    scene->loops.sounds[2].soundPending = true;
    EXPECT_EQ(timesPlayed("Dryer.mp3"), 0);
    touch.move({200, 300});
    EXPECT_EQ(timesPlayed("Dryer.mp3"), 1);
    EXPECT_EQ(timesPlayed("Spray.mp3"), 1);
    EXPECT_EQ(timesPlayed("Shower.mp3"), 0);
    EXPECT_EQ(scene->loops.sounds[1].id, effectId("Dryer.mp3"));
    EXPECT_FALSE(scene->loops.sounds[1].soundPending);
    // Started once only.
    touch.move({210, 300});
    EXPECT_EQ(timesPlayed("Dryer.mp3"), 1);
    EXPECT_FLOAT_EQ(scene->returnDuration, 0.25f);
    touch.move({400, 300});
    EXPECT_FLOAT_EQ(scene->returnDuration, 0.75f);
    touch.up({400, 300});
}

TEST_F(PatientFrameworkTest, ButtonChangeReturnsEveryToolOutInTrayOrder) {
    TablesScene* scene = start(1);
    step(1.5f);
    touch.down(kTray[0]);
    // No move and no return: the tool is still out after this release.
    touch.up(kTray[0]);
    // Takes the tool away from its parking point; otherwise the parking check below would pass
    // without any return.
    scene->tool->setPosition(300, 300);
    EXPECT_FALSE(scene->tray.tools[0].menu->isEnabled());
    scene->function_ButtonChange();
    EXPECT_EQ(scene->held[0], 0);
    EXPECT_EQ(scene->returned, 1);
    EXPECT_AT(scene->tool, 100000.0f, 100000.0f);
    EXPECT_TRUE(scene->tray.tools[0].menu->isEnabled());
    EXPECT_TRUE(scene->navigation.nextButton->isVisible());
    // Nothing out: nothing returns again.
    scene->function_ButtonChange();
    EXPECT_EQ(scene->returned, 1);
    // Two tools out at once come back in tray order; a tool whose flag is another value stays.
    scene->returnOrder.clear();
    // Flags are set out of order, 3 before 1, to show that the order comes from the tray and not
    // from the picks.
    scene->held[3] = 1;
    scene->held[1] = 1;
    scene->held[2] = 2;
    scene->function_ButtonChange();
    EXPECT_EQ(scene->returnOrder, (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(scene->held[1], 0);
    EXPECT_EQ(scene->held[2], 2);
    EXPECT_EQ(scene->held[3], 0);
}

TEST_F(PatientFrameworkTest, MouthPartsJoltAndRelaxAsTheirDataSays) {
    TablesScene* scene = start(1);
    // Four points above its rest, to tell the two kinds of jolt apart: from 455 it reaches 465,
    // from a snap to 451 it would reach 461.
    scene->upperTeeth->setPosition(389, 455);
    scene->function_EyeClose();
    EXPECT_EQ(scene->flinches, 1);
    step(0.1f);
    EXPECT_AT(scene->throat, 387.0f, 420.0f);      // snapped, then 10 up
    EXPECT_AT(scene->upperTeeth, 389.0f, 465.0f);  // 10 up from where it stood
    // The relax places the parts at once; no frame is run before the checks.
    scene->function_CloseToNormal();
    EXPECT_EQ(scene->relaxes, 1);
    EXPECT_AT(scene->throat, 387.0f, 410.0f);
    EXPECT_AT(scene->upperTeeth, 389.0f, 451.0f);
}

TEST_F(PatientFrameworkTest, RigStyleChangesTheEyesOfPatientTwo) {
    TablesScene* scene = start(2);
    EXPECT_AT(scene->rig.background, 384.0f, 512.0f);
    EXPECT_AT(scene->rig.eyeInnerR, 483.0f, 604.0f);
    // Parked by x alone, far outside the view; y keeps its normal value.
    EXPECT_AT(scene->rig.eyeOuterR, 504000.0f, 572.0f);
    EXPECT_AT(scene->rig.eyeOuterL, 258000.0f, 572.0f);
    // The right pupil turns around (472, 589) on touch began, (472, 604) on touch moved.
    touch.down({760, 589});
    // The finger is level with the centre and to its right, so the pupil goes straight right by
    // the radius: 472 + 10, then 472 + 8 after the move.
    EXPECT_AT(scene->rig.pupilR, 482.0f, 589.0f);
    touch.move({760, 604});
    EXPECT_AT(scene->rig.pupilR, 480.0f, 604.0f);
    touch.up({760, 604});
}

TEST_F(PatientFrameworkTest, SceneThatBlinksFromItsSetUp) {
    TablesScene* scene = start(4);
    EXPECT_TRUE(scene->isScheduled(&PatientScene::function_EyeAnimation));
    // The first blink comes on frame 180, 3.0 s at 60 frames a second; one frame earlier the lids
    // are still idle.
    stepFrames(179);
    EXPECT_EQ(scene->rig.eyelidR->getNumberOfRunningActions(), 0u);
    stepFrames(1);
    EXPECT_EQ(scene->rig.eyelidR->getNumberOfRunningActions(), 1u);
}

TEST_F(PatientFrameworkTest, NextPresentsTheScenesNextScene) {
    start(1);
    step(1.5f);
    touch.tap(kNext);
    // The new scene takes over with the next frame, not inside the tap.
    stepFrames(1);
    EXPECT_NE(runningLayer<Tongue_View>(), nullptr);
}

}  // namespace
}  // namespace patient_test
