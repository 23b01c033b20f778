// The patient rig and its expressions, on the teeth scene: gaze and lean, blinks, the flinch
// of a double tap and the relax after it, per character.

#include <algorithm>

#include "PatientSceneFixture.h"
#include "QELImage.h"
#include "QELLayer.h"
#include "support/ParamName.h"

namespace patient_test {
namespace {

using kiln::Vec2;

class PatientRigTest : public PatientSceneTest {
protected:
    // Two taps on the forehead, 3 frames apart; the gesture layer reports the double tap
    // 0.25 s after the first one ended. Returns with the double tap just reported.
    void doubleTap() {
        touch.tap(kForehead);
        stepFrames(3);
        touch.tap(kForehead);
        stepFrames(12);
    }
};

struct RotateCase {
    float angle;
    Vec2 expected;
};

void PrintTo(const RotateCase& c, std::ostream* out) {
    *out << c.angle << " degrees";
}

class RotateAroundPtTest : public ::testing::TestWithParam<RotateCase> {};

TEST_P(RotateAroundPtTest, PointAtTheRadiusInTheDirectionOfTheAngle) {
    const RotateCase c = GetParam();
    const Vec2 p = PatientScene::RotateAroundPt(Vec2(0, 0), c.angle, 10.0f);
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
    const Vec2 q = PatientScene::RotateAroundPt(Vec2(100, 200), c.angle, 10.0f);
    EXPECT_NEAR(q.x, 100.0f + c.expected.x, 1e-4f);
    EXPECT_NEAR(q.y, 200.0f + c.expected.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Angles, RotateAroundPtTest,
                         ::testing::Values(RotateCase{0, {0, -10}}, RotateCase{90, {10, 0}},
                                           RotateCase{180, {0, 10}}, RotateCase{270, {-10, 0}}),
                         kiln::test::PrintedName());

// Per character: the sound of the cry, the eye centres of the gaze, the radii, and where
// the relax puts the eyes and the cap.
struct CharacterCase {
    int character;
    const char* cry;
    Vec2 leftCentre, rightCentre;
    float radiusBegan, radiusMoved;
    Vec2 eyeRestR, eyeRestL;
    Vec2 capRest;
};

void PrintTo(const CharacterCase& c, std::ostream* out) {
    *out << "patient " << c.character;
}

class PatientCharacterTest : public PatientRigTest,
                             public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(PatientCharacterTest, PupilsTurnTowardTheFingerAtTheScenesRadius) {
    const CharacterCase c = GetParam();
    Teeth_View* scene = startTeeth(c.character);
    // A finger level with an eye and right of both: each pupil goes straight right.
    touch.down({760, c.leftCentre.y});
    EXPECT_AT(scene->rig.pupilL, c.leftCentre.x + c.radiusBegan, c.leftCentre.y);
    touch.move({760, c.rightCentre.y});
    EXPECT_AT(scene->rig.pupilR, c.rightCentre.x + c.radiusMoved, c.rightCentre.y);
    // Exactly on an eye centre: atan2(0, 0) = 0, straight right again.
    touch.move(c.leftCentre);
    EXPECT_AT(scene->rig.pupilL, c.leftCentre.x + c.radiusMoved, c.leftCentre.y);
    // Left of both eyes: straight left.
    touch.move({10, c.rightCentre.y});
    EXPECT_AT(scene->rig.pupilR, c.rightCentre.x - c.radiusMoved, c.rightCentre.y);
    touch.up({10, c.rightCentre.y});
}

TEST_P(PatientCharacterTest, DoubleTapCriesFlinchesAndRelaxesHalfASecondLater) {
    const CharacterCase c = GetParam();
    Teeth_View* scene = startTeethWithTray(c.character);
    const Vec2 capBefore = scene->rig.cap->getPosition();
    const Vec2 capShadowBefore = scene->rig.capShadow->getPosition();
    doubleTap();
    EXPECT_EQ(timesPlayed(c.cry), 1);
    EXPECT_EQ(timesPlayed(c.character <= 2 ? "oye_girl.m4a" : "oye.m4a"), 0);
    // Both eyes shut at once, on the fixed points, whatever the character.
    for (QELImage* part : {scene->rig.pupilL, scene->rig.pupilR, scene->rig.eyeInnerL,
                           scene->rig.eyeInnerR, scene->rig.eyelidL, scene->rig.eyelidR})
        EXPECT_FALSE(part->isVisible());
    EXPECT_AT(scene->rig.eyeClosedR, 472.0f, 589.0f);
    EXPECT_AT(scene->rig.eyeClosedL, 284.0f, 589.0f);

    stepFrames(6);  // the jolt is over
    EXPECT_AT(scene->rig.eyeClosedR, 472.0f, 584.0f);
    EXPECT_AT(scene->rig.eyeClosedL, 284.0f, 584.0f);
    EXPECT_AT(scene->rig.nose, 385.0f, 520.0f);
    EXPECT_AT(scene->rig.earR, 576.0f, 501.0f);
    EXPECT_AT(scene->rig.earShadowL, 183.0f, 501.0f);
    EXPECT_AT(scene->rig.browL, 284.0f, 683.0f);
    EXPECT_AT(scene->rig.browR, 484.0f, 683.0f);
    EXPECT_AT(scene->rig.upperLip1, 387.0f, 420.0f);
    EXPECT_AT(scene->teeth[0], 333.0f, 439.0f);
    EXPECT_AT(scene->greenStains[11], 433.0f, 391.0f);
    EXPECT_AT(scene->cavities[0], 363.0f, 428.0f);
    if (c.character == 4) {
        // The headband stays where it is.
        EXPECT_AT(scene->rig.cap, capBefore.x, capBefore.y);
        EXPECT_AT(scene->rig.capShadow, capShadowBefore.x, capShadowBefore.y);
    } else {
        EXPECT_AT(scene->rig.cap, c.capRest.x, c.capRest.y - 10.0f);
        EXPECT_AT(scene->rig.capShadow, c.capRest.x, c.capRest.y - 5.0f);
    }

    stepFrames(23);  // 0.5 s after the double tap
    EXPECT_FALSE(scene->rig.pupilL->isVisible());
    EXPECT_FALSE(scene->isScheduled(&PatientScene::function_EyeAnimation));
    stepFrames(1);
    for (QELImage* part : {scene->rig.pupilL, scene->rig.pupilR, scene->rig.eyeInnerL,
                           scene->rig.eyeInnerR, scene->rig.eyelidL, scene->rig.eyelidR})
        EXPECT_TRUE(part->isVisible());
    EXPECT_AT(scene->rig.eyeClosedL, 430000.0f, 647000.0f);
    EXPECT_AT(scene->rig.eyeClosedR, 430000.0f, 647000.0f);
    EXPECT_AT(scene->rig.eyeInnerR, c.eyeRestR.x, c.eyeRestR.y);
    EXPECT_AT(scene->rig.eyeInnerL, c.eyeRestL.x, c.eyeRestL.y);
    EXPECT_AT(scene->rig.pupilR, c.eyeRestR.x, c.eyeRestR.y);
    EXPECT_AT(scene->rig.pupilL, c.eyeRestL.x, c.eyeRestL.y);
    EXPECT_AT(scene->rig.eyelidR, c.eyeRestR.x, c.eyeRestR.y);
    EXPECT_AT(scene->rig.eyelidL, c.eyeRestL.x, c.eyeRestL.y);
    EXPECT_AT(scene->rig.cap, c.capRest.x, c.capRest.y);
    EXPECT_AT(scene->rig.capShadow, c.capRest.x, c.capRest.y);
    EXPECT_AT(scene->rig.earR, 576.0f, 491.0f);
    EXPECT_AT(scene->rig.browL, 284.0f, 693.0f);
    EXPECT_AT(scene->rig.nose, 385.0f, 510.0f);
    EXPECT_AT(scene->rig.upperLip1, 387.0f, 410.0f);
    EXPECT_AT(scene->teeth[0], 333.0f, 429.0f);
    EXPECT_AT(scene->greenStains[11], 433.0f, 381.0f);
    EXPECT_AT(scene->cavities[0], 363.0f, 418.0f);
    EXPECT_AT(scene->noseDrop, 346.0f, 496.0f);

    // From now on a blink every 2.0 s, which the teeth scene did not have before.
    EXPECT_TRUE(scene->isScheduled(&PatientScene::function_EyeAnimation));
    EXPECT_EQ(scene->rig.eyelidR->getNumberOfRunningActions(), 0u);
    for (int blink = 0; blink < 2; ++blink) {
        stepFrames(119);
        EXPECT_EQ(scene->rig.eyelidR->getNumberOfRunningActions(), 0u) << "blink " << blink;
        stepFrames(1);
        EXPECT_EQ(scene->rig.eyelidR->getNumberOfRunningActions(), 1u) << "blink " << blink;
        EXPECT_EQ(scene->rig.eyelidL->getNumberOfRunningActions(), 1u) << "blink " << blink;
    }
}

// The tissue's sneeze flinches the patient and its release relaxes it: a release within the
// flinch's 0.1 s still leaves every part it puts back at rest, the cavities on their teeth.
TEST_P(PatientCharacterTest, QuickReleaseAfterTheSneezeLeavesTheFaceAtRest) {
    const CharacterCase c = GetParam();
    Teeth_View* scene = startTeethWithTray(c.character);
    touch.down(kTray[Teeth_View::kTissueTool]);
    touch.move({385, 510});
    ASSERT_EQ(timesPlayed("Sneeze.m4a"), 1);
    stepFrames(2);
    touch.up({385, 510});
    step(0.5f);
    EXPECT_AT(scene->rig.earR, 576.0f, 491.0f);
    EXPECT_AT(scene->rig.earL, 183.0f, 491.0f);
    EXPECT_AT(scene->rig.browR, 484.0f, 693.0f);
    EXPECT_AT(scene->rig.browL, 284.0f, 693.0f);
    EXPECT_AT(scene->rig.cap, c.capRest.x, c.capRest.y);
    EXPECT_AT(scene->rig.capShadow, c.capRest.x, c.capRest.y);
    EXPECT_AT(scene->rig.nose, 385.0f, 510.0f);
    for (QELImage* lip :
         {scene->lipsBack, scene->rig.upperLip1, scene->rig.upperLip2, scene->rig.lipsSideView})
        EXPECT_AT(lip, 387.0f, 410.0f);
    for (std::size_t i = 0; i < Teeth_View::kTeeth; ++i) {
        const Vec2 p = kToothPoint[i];
        EXPECT_AT(scene->teeth[i], p.x, p.y);
        EXPECT_AT(scene->yellowStains[i], p.x, p.y);
        EXPECT_AT(scene->greenStains[i], p.x, p.y);
    }
    EXPECT_AT(scene->cavities[0], 363.0f, 418.0f);
    // The ear shadows are not put back: they end their jolt 10 above the ears.
    EXPECT_AT(scene->rig.earShadowR, 576.0f, 501.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, PatientCharacterTest,
    ::testing::Values(
        CharacterCase{
            1, "oye.m4a", {284, 589}, {472, 589}, 10, 8, {472, 589}, {284, 589}, {378, 738}},
        CharacterCase{
            2, "oye.m4a", {273, 604}, {472, 604}, 8, 8, {472, 589}, {284, 589}, {378, 738}},
        CharacterCase{
            3, "oye_girl.m4a", {292, 589}, {472, 589}, 5, 5, {472, 589}, {284, 589}, {347, 488}},
        CharacterCase{
            4, "oye_girl.m4a", {279, 576}, {478, 576}, 8, 8, {478, 576}, {279, 576}, {362, 548}}),
    [](const ::testing::TestParamInfo<CharacterCase>& param) {
        return "Patient" + std::to_string(param.param.character);
    });

TEST_F(PatientRigTest, TeethSceneDoesNotBlinkBeforeItsFirstRelax) {
    Teeth_View* scene = startTeethWithTray();
    for (int i = 0; i < 10; ++i) {
        step(1.0f);
        EXPECT_FALSE(scene->isScheduled(&PatientScene::function_EyeAnimation));
        EXPECT_EQ(scene->rig.eyelidR->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(scene->rig.eyelidL->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(PatientRigTest, CharacterTwoRelaxMovesTheEyesDownAndShowsTheCapShadow) {
    Teeth_View* scene = startTeeth(2);
    // The teeth scene's own eye white of patient 2, and the parked cap shadow.
    EXPECT_AT(scene->rig.eyeInnerR, 480.0f, 604.0f);
    EXPECT_AT(scene->rig.eyeInnerL, 273.0f, 604.0f);
    EXPECT_GT(scene->rig.capShadow->getPositionX(), 10000.0f);
    EXPECT_AT(scene->rig.cap, 376.0f, 716.0f);
    ASSERT_NE(scene->rig.moustache, nullptr);
    EXPECT_AT(scene->rig.moustache, 384.0f, 412.0f);
    ASSERT_NE(scene->rig.goggles, nullptr);

    scene->function_CloseToNormal();
    EXPECT_AT(scene->rig.eyeInnerR, 472.0f, 589.0f);
    EXPECT_AT(scene->rig.eyeInnerL, 284.0f, 589.0f);
    EXPECT_AT(scene->rig.pupilR, 472.0f, 589.0f);
    EXPECT_AT(scene->rig.eyelidL, 284.0f, 589.0f);
    EXPECT_AT(scene->rig.cap, 378.0f, 738.0f);
    EXPECT_AT(scene->rig.capShadow, 378.0f, 738.0f);
}

TEST_F(PatientRigTest, FaceLeansTowardTheFingerAndComesHomeOnRelease) {
    Teeth_View* scene = startTeeth();
    // Many touches in a row: the face always comes back to the same home.
    for (int round = 0; round < 5; ++round) {
        touch.down({500, 600});
        step(0.5f);
        EXPECT_AT(scene->rig.faceLayer, 10.0f, 12.0f);  // 2 % of the way to the finger
        touch.move({600, 700});
        // At once: 2 % of the way from home to 100 points left of and below the finger.
        EXPECT_AT(scene->rig.faceLayer, 10.0f, 12.0f);
        touch.move({700, 900});
        stepFrames(1);
        EXPECT_AT(scene->rig.faceLayer, 12.0f, 16.0f);
        touch.up({700, 900});
        step(0.5f);
        EXPECT_AT(scene->rig.faceLayer, 0.0f, 0.0f);
        // And it bobs again from home: a jump of 5 points, twice in 3 s.
        float highest = 0.0f;
        float lowest = 100.0f;
        for (int frame = 0; frame < 180; ++frame) {
            stepFrames(1);
            highest = std::max(highest, scene->rig.faceLayer->getPositionY());
            lowest = std::min(lowest, scene->rig.faceLayer->getPositionY());
            EXPECT_FLOAT_EQ(scene->rig.faceLayer->getPositionX(), 0.0f);
        }
        EXPECT_NEAR(highest, 5.0f, 0.05f);
        EXPECT_NEAR(lowest, 0.0f, 0.05f);
        stepFrames(round * 7);  // release at another point of the bob next time
    }
}

TEST_F(PatientRigTest, PupilGlidesEndOnFixedPoints) {
    Teeth_View* scene = startTeeth(3);
    const struct {
        void (PatientScene::*glide)();
        Vec2 right, left;
    } cases[] = {{&PatientScene::function_EyeLeft, {444, 620}, {293, 620}},
                 {&PatientScene::function_EyeRight, {465, 620}, {312, 620}},
                 {&PatientScene::function_EyeOriginal, {454, 620}, {303, 620}}};
    for (const auto& c : cases) {
        (scene->*c.glide)();
        stepFrames(29);
        EXPECT_FALSE(near(scene->rig.pupilR->getPosition(), c.right));
        stepFrames(1);
        EXPECT_AT(scene->rig.pupilR, c.right.x, c.right.y);
        EXPECT_AT(scene->rig.pupilL, c.left.x, c.left.y);
    }
    for (int i = 0; i < 6; ++i) {
        scene->function_RandomExp();
        step(0.5f);
        const Vec2 p = scene->rig.pupilR->getPosition();
        EXPECT_TRUE(near(p, {444, 620}) || near(p, {465, 620}) || near(p, {454, 620}));
    }
}

TEST_F(PatientRigTest, NervousBlinksRepeatAndStackUntilTheLidsAreStopped) {
    Teeth_View* scene = startTeeth();
    scene->function_EyeBlink();
    scene->function_EyeBlink();
    EXPECT_EQ(scene->rig.eyelidR->getNumberOfRunningActions(), 2u);
    step(10.0f);
    EXPECT_EQ(scene->rig.eyelidR->getNumberOfRunningActions(), 2u);
    scene->function_EyeAnimation();  // stops both, then one blink
    EXPECT_EQ(scene->rig.eyelidR->getNumberOfRunningActions(), 1u);
    step(0.5f);
    EXPECT_EQ(scene->rig.eyelidR->getNumberOfRunningActions(), 0u);
    scene->function_EyeBlink_Speed();
    step(5.0f);
    EXPECT_EQ(scene->rig.eyelidL->getNumberOfRunningActions(), 1u);
}

TEST_F(PatientRigTest, OneEyeClosesOnItsFixedPoint) {
    Teeth_View* scene = startTeeth(4);
    scene->function_EyeCloseR();
    EXPECT_FALSE(scene->rig.pupilR->isVisible());
    EXPECT_FALSE(scene->rig.eyeInnerR->isVisible());
    EXPECT_FALSE(scene->rig.eyelidR->isVisible());
    EXPECT_TRUE(scene->rig.pupilL->isVisible());
    EXPECT_AT(scene->rig.eyeClosedR, 472.0f, 589.0f);
    scene->function_EyeCloseL();
    EXPECT_FALSE(scene->rig.eyelidL->isVisible());
    EXPECT_AT(scene->rig.eyeClosedL, 284.0f, 589.0f);
}

TEST_F(PatientRigTest, AnUnknownPatientBuildsNoHeadAndPlaysOn) {
    Teeth_View* scene = startTeeth(0);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->rig.face, nullptr);
    EXPECT_EQ(scene->rig.pupilL, nullptr);
    step(1.5f);
    doubleTap();
    step(1.0f);
    EXPECT_EQ(timesPlayed("oye.m4a") + timesPlayed("oye_girl.m4a"), 0);
    touch.down(kTray[Teeth_View::kGreenTool]);
    touch.move({274, 509});
    step(0.2f);
    touch.up({274, 509});
    step(1.0f);
    EXPECT_EQ(scene->greenHeld, 0);
}

}  // namespace
}  // namespace patient_test
