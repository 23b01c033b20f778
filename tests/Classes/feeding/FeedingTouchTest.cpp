// The feeding scene's touches beyond the drinks and food: the gaze radii, the ear shadows that
// follow the finger, the flinch of its mouth, and the way out.

#include "FeedingSceneFixture.h"
#include "Level_Screen.h"
#include "PatientScene.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELLayer.h"
#include "support/ParamName.h"

namespace feeding_test {
namespace {

using kiln::Vec2;

struct GazeCase {
    int character;
    float radiusBegan;
    float radiusMoved;
    Vec2 leftCentreBegan;
    Vec2 leftCentreMoved;
    Vec2 rightCentre;
};

void PrintTo(const GazeCase& c, std::ostream* out) {
    *out << "character " << c.character;
}

class FeedingGazeTest : public FeedingSceneTest, public ::testing::WithParamInterface<GazeCase> {};

// A finger level with the eyes, far to the right: each pupil sits its radius right of its
// centre. Character 2 turns its left pupil around (284, 604) while the finger moves.
TEST_P(FeedingGazeTest, PupilsTurnWithTheSceneRadii) {
    const GazeCase c = GetParam();
    Scene* scene = startSettled(c.character);
    touch.down(Vec2(740, c.rightCentre.y));
    EXPECT_AT(scene->rig.pupilL, c.leftCentreBegan.x + c.radiusBegan, c.leftCentreBegan.y);
    EXPECT_AT(scene->rig.pupilR, c.rightCentre.x + c.radiusBegan, c.rightCentre.y);
    touch.move(Vec2(741, c.rightCentre.y));
    EXPECT_AT(scene->rig.pupilL, c.leftCentreMoved.x + c.radiusMoved, c.leftCentreMoved.y);
    EXPECT_AT(scene->rig.pupilR, c.rightCentre.x + c.radiusMoved, c.rightCentre.y);
    touch.up(Vec2(741, c.rightCentre.y));
}

INSTANTIATE_TEST_SUITE_P(Characters, FeedingGazeTest,
                         ::testing::Values(GazeCase{1, 10, 8, {284, 589}, {284, 589}, {472, 589}},
                                           GazeCase{2, 10, 10, {273, 604}, {284, 604}, {472, 604}},
                                           GazeCase{3, 5, 5, {292, 589}, {292, 589}, {472, 589}},
                                           GazeCase{4, 8, 10, {279, 576}, {279, 576}, {478, 576}}),
                         kiln::test::PrintedName());

// The ear shadows lean 3 points toward a moving finger, around their rest points.
TEST_F(FeedingSceneTest, EarShadowsFollowTheMovingFinger) {
    Scene* scene = startSettled();
    EXPECT_AT(scene->rig.earShadowR, 576, 491);
    touch.down(kForehead);
    EXPECT_AT(scene->rig.earShadowR, 576, 491);  // a touch that only begins moves nothing
    touch.move(Vec2(740, 491));
    EXPECT_AT(scene->rig.earShadowR, 579, 491);
    EXPECT_AT(scene->rig.earShadowL, 186, 491);
    touch.move(Vec2(576, 900));
    EXPECT_AT(scene->rig.earShadowR, 576, 494);
    touch.move(Vec2(20, 491));
    EXPECT_AT(scene->rig.earShadowL, 180, 491);
    touch.up(Vec2(20, 491));
}

// A double tap: the mouth jolts up (the throat from the lips' point), and the relax puts every
// part back where the set-up placed it.
TEST_F(FeedingSceneTest, DoubleTapJoltsTheMouthAndRelaxPutsItBack) {
    Scene* scene = startSettled();
    touch.tap(kForehead);
    stepFrames(3);
    touch.tap(kForehead);
    stepFrames(12);
    EXPECT_EQ(timesPlayed("oye.m4a"), 1);
    step(0.15f);
    EXPECT_AT(scene->rig.throatInner, 387, 420);
    EXPECT_AT(scene->rig.lowerTeeth, 390, 392);
    EXPECT_AT(scene->rig.upperTeeth, 389, 461);
    EXPECT_AT(scene->rig.tongueBack, 396, 418);
    EXPECT_AT(scene->rig.smallTongue, 396, 408);
    EXPECT_AT(scene->rig.tongue, 410, 359);
    step(0.5f);
    EXPECT_AT(scene->rig.throatInner, 386, 410);
    EXPECT_AT(scene->rig.lowerTeeth, 390, 382);
    EXPECT_AT(scene->rig.upperTeeth, 389, 451);
    EXPECT_AT(scene->rig.tongueBack, 396, 408);
    EXPECT_AT(scene->rig.lipsSideView, 387, 410);
}

TEST_F(FeedingSceneTest, LevelButtonLeadsToTheCharacterScreen) {
    Scene* scene = startSettled();
    touch.tap(kLevel);
    EXPECT_EQ(timesPlayed("btnpress.mp3"), 1);
    EXPECT_FALSE(scene->navigation.levelButton->isEnabled());
    EXPECT_FALSE(scene->isTouchEnabled());
    step(0.1f);
    EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
}

TEST_F(FeedingSceneTest, BackKeyLeadsToTheCharacterScreen) {
    startSettled();
    touch.back();
    step(0.1f);
    EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
}

// Leaving in the middle of a pour and a meal ends both with the scene.
TEST_F(FeedingSceneTest, LeavingDuringAPourAndAMeal) {
    Scene* scene = startSettled();
    touch.tap(kFoodButton);
    step(1.5f);
    touch.tap(dishPoint(3));
    pour(1);
    step(0.5f);
    EXPECT_TRUE(scene->drinkPoured);
    touch.back();
    step(6.0f);
    EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
    EXPECT_EQ(timesPlayed("ToungeChange.m4a"), 0);
    EXPECT_EQ(timesPlayed("Eat.m4a"), 0);
}

}  // namespace
}  // namespace feeding_test
