// The four tray tools of the tongue treatment scene: picks, grabs, drags, contacts, sounds,
// completions and releases.

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "QELLayer.h"
#include "TreatmentSceneFixture.h"
#include "support/ParamName.h"

namespace treatment_test {
namespace {

using kiln::Vec2;

// ---- Laser ---------------------------------------------------------------------------------

class LaserOrderTest : public TreatmentSceneTest,
                       public ::testing::WithParamInterface<std::array<std::size_t, 3>> {};

// The touch points carry the laser's offset from the finger: the tip works 115 left of the touch
// and 165 above it. The touch (295, 105) therefore puts it on the first pimple at (180, 270).
TEST_P(LaserOrderTest, EachPimpleBurstsOnceAndTheRewardComesWithTheThird) {
    Tongue_Treatment* scene = startWithTray();
    const std::array<std::size_t, 3> order = GetParam();
    touch.down(kTray[Tongue_Treatment::kLaserTool]);
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t i = order[k];
        touch.move(kLaserOnPimple[i]);
        EXPECT_GE(scene->pimpleBurst[i], 1) << "pimple " << i;
        // Passing over a burst pimple again changes nothing.
        touch.move(kLaserOnPimple[order[0]]);
        // The shrink needs time: the scale is read only after 0.4 s, while the burst counter has
        // already changed on the move itself.
        step(0.4f);
        EXPECT_FLOAT_EQ(scene->pimples[i]->getScale(), 0.0f) << "pimple " << i;
        EXPECT_EQ(timesPlayed("Particle.mp3"), k == 2 ? 1 : 0) << "after pimple " << i;
    }
    // One more pass over all three once the reward is given: the sound and the star burst must
    // both stay at one.
    for (std::size_t i = 0; i < 3; ++i)
        touch.move(kLaserOnPimple[i]);
    EXPECT_EQ(timesPlayed("Particle.mp3"), 1);
    EXPECT_EQ(burstsAt(500), 1);
    // The counter is not a count of passes. In the order 2, 0, 1 the laser crosses pimple 2 five
    // times and its counter still ends at 1, while pimple 0 ends at 2 in both orders.
    EXPECT_EQ(scene->pimpleBurst[0], 2);
    EXPECT_EQ(scene->pimpleBurst[1], 1);
    EXPECT_EQ(scene->pimpleBurst[2], 1);
    touch.up(kLaserOnPimple[0]);
}

// The second order ends on pimple 1, so a reward tied to the last index instead of to the third
// burst would fail there.
INSTANTIATE_TEST_SUITE_P(Orders, LaserOrderTest,
                         ::testing::Values(std::array<std::size_t, 3>{0, 1, 2},
                                           std::array<std::size_t, 3>{2, 0, 1}),
                         kiln::test::PrintedName());

TEST_F(TreatmentSceneTest, LaserPickSquintsLoopStartsOnFirstMoveAndReleaseReturnsIt) {
    Tongue_Treatment* scene = startWithTray();
    touch.down(kTray[Tongue_Treatment::kLaserTool]);
    EXPECT_EQ(scene->laserState, 1);
    // A pick puts the laser at a fixed point. The drag offset used below, (-20, -190), would give
    // (205, -99) from the press on the button at (225, 91).
    EXPECT_AT(scene->laser, 210, -100);
    EXPECT_AT(scene->laserGlow, 150, 240);
    EXPECT_TRUE(controlsHidden());
    EXPECT_TRUE(
        buttonShows(scene->tray.tools[Tongue_Treatment::kLaserTool].button, "blank_button.png"));
    // The idle eye animation is unscheduled for as long as the tool is held, so that it can't undo
    // the squint; the release schedules it again.
    EXPECT_FALSE(scene->isScheduled(&PatientScene::function_EyeAnimation));
    EXPECT_EQ(timesPlayed("Click.mp3"), 1);
    EXPECT_EQ(timesPlayed("Laser.m4a"), 0);

    touch.move(kLeftEmpty);
    EXPECT_EQ(timesPlayed("Laser.m4a"), 1);
    EXPECT_TRUE(lastPlayLooped("Laser.m4a"));
    EXPECT_AT(scene->laser, kLeftEmpty.x - 20, kLeftEmpty.y - 190);
    // The tip marker uses the same offset as the pimple contacts: the finger at (120, 250) puts it
    // at (5, 415).
    EXPECT_AT(scene->toolTip, kLeftEmpty.x - 115, kLeftEmpty.y + 165);
    // A second move must not start a second loop over the first one.
    touch.move(kLeftEmpty + Vec2(10, 0));
    EXPECT_EQ(timesPlayed("Laser.m4a"), 1);

    // Above design y 306 the laser freezes where it was.
    const Vec2 before = scene->laser->getPosition();
    touch.move({200, 500});
    EXPECT_TRUE(near(scene->laser->getPosition(), before));

    touch.up({200, 500});
    EXPECT_GE(timesCalled("stopAllEffects"), 1);
    EXPECT_TRUE(scene->isScheduled(&PatientScene::function_EyeAnimation));
    EXPECT_AT(scene->laserGlow, kParked.x, kParked.y);
    // The last move stayed left of x 350: back in 0.25 s.
    EXPECT_FLOAT_EQ(scene->returnDuration, 0.25f);
    // 0.35 s outlasts the 0.25 s flight; only its end resets the state, parks the laser and gives
    // the button its picture back.
    step(0.35f);
    EXPECT_EQ(scene->laserState, 0);
    EXPECT_AT(scene->laser, kParked.x, kParked.y);
    EXPECT_TRUE(
        buttonShows(scene->tray.tools[Tongue_Treatment::kLaserTool].button, "laser_btn.png"));
    EXPECT_TRUE(controlsOffered());
}

// ---- Spray and the return time ---------------------------------------------------------

struct ReturnCase {
    // Serves as the drag's only move and as its release point, so its x alone decides the return
    // time.
    Vec2 release;
    float duration;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReturnCase. The first case prints as "x 620 in 0.75 s".
void PrintTo(const ReturnCase& c, std::ostream* os) {
    *os << "x " << c.release.x << " in " << c.duration << " s";
}

class SprayReturnTest : public TreatmentSceneTest,
                        public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(SprayReturnTest, SprayFollowsTheFingerAndFliesBackInTheTimeOfTheLastMove) {
    Tongue_Treatment* scene = startWithTray();
    const ReturnCase c = GetParam();
    touch.down(kTray[Tongue_Treatment::kSprayTool]);
    EXPECT_EQ(scene->sprayState, 1);
    EXPECT_AT(scene->mouthSpray, 350, 91);
    EXPECT_EQ(timesPlayed("Nose Spray.m4a"), 0);
    touch.move(c.release);
    EXPECT_EQ(timesPlayed("Nose Spray.m4a"), 1);
    EXPECT_TRUE(lastPlayLooped("Nose Spray.m4a"));
    EXPECT_AT(scene->mouthSpray, c.release.x, c.release.y);
    // The particles are checked for null only after the first move, before their position is read
    // through the pointer.
    ASSERT_NE(scene->sprayParticles, nullptr);
    EXPECT_AT(scene->sprayParticles, c.release.x, c.release.y + 100);
    touch.up(c.release);
    EXPECT_FLOAT_EQ(scene->returnDuration, c.duration);
    // The particles are parked at their own far point, ten times as far out as the tools' kParked.
    EXPECT_AT(scene->sprayParticles, 1000000, 1000000);

    // The two steps bracket the landing: for 0.75 s the spray is still out at 0.65 s and has to be
    // home at 0.85 s.
    step(c.duration - 0.1f);
    EXPECT_EQ(scene->sprayState, 1) << "back before its time";
    step(0.2f);
    EXPECT_EQ(scene->sprayState, 0);
    EXPECT_AT(scene->mouthSpray, kParked.x, kParked.y);
    EXPECT_TRUE(
        buttonShows(scene->tray.tools[Tongue_Treatment::kSprayTool].button, "mouthspray_btn.png"));
    EXPECT_TRUE(controlsOffered());
}

// x 350 is the boundary itself and belongs to the short return; only a move to the right of it
// takes 0.75 s.
INSTANTIATE_TEST_SUITE_P(ReleasePoints, SprayReturnTest,
                         ::testing::Values(ReturnCase{{620, 250}, 0.75f},
                                           ReturnCase{{200, 250}, 0.25f},
                                           ReturnCase{{350, 250}, 0.25f}),
                         kiln::test::PrintedName());

// ---- Thermometer -----------------------------------------------------------------------

TEST_F(TreatmentSceneTest, ThermometerMeasuresOnTheTargetAndFinishesAfterThreePointTwoSeconds) {
    Tongue_Treatment* scene = startWithTray();
    QELButtonImage* sprayButton = scene->tray.tools[Tongue_Treatment::kSprayTool].button;
    touch.down(kTray[Tongue_Treatment::kThermometerTool]);
    // The spray button stands for the other tools here: it is disabled while the thermometer is
    // out and must come back both after a measurement and after a failed attempt.
    EXPECT_FALSE(sprayButton->isEnabled());
    EXPECT_AT(scene->targetMarker, 241, 319);
    EXPECT_AT(scene->thermometerHint, 360, 250);
    // The pressing finger is on the offered thermometer, so it is held at once.
    EXPECT_EQ(scene->thermometerState, 1);

    // The contact point is away from the finger: the touch (371, 249) lies 130 right of the marker
    // and 70 below it. On contact the thermometer snaps to (360, 250) instead of staying under the
    // finger.
    touch.move(kThermometerOnTarget);
    EXPECT_EQ(scene->thermometerState, 2);
    EXPECT_EQ(timesPlayed("Thermometer.m4a"), 1);
    EXPECT_TRUE(lastPlayLooped("Thermometer.m4a"));
    EXPECT_AT(scene->thermometer, 360, 250);
    EXPECT_AT(scene->targetMarker, kParked.x, kParked.y);
    // Releasing while it measures changes nothing, and it cannot be taken meanwhile.
    touch.up(kThermometerOnTarget);
    touch.down({360, 250});
    touch.move({200, 200});
    touch.up({200, 200});
    EXPECT_AT(scene->thermometer, 360, 250);
    // No frames ran since the contact, so the time counts from here: at 2.9 s the last picture
    // shows but nothing is finished, and at 3.3 s everything is.
    step(2.9f);
    EXPECT_TRUE(shows(scene->thermometer, "thermometer10.png"));
    EXPECT_EQ(scene->thermometerState, 2);
    EXPECT_EQ(timesPlayed("Particle.mp3"), 0);

    step(0.4f);
    EXPECT_EQ(scene->thermometerState, 0);
    EXPECT_EQ(timesPlayed("Particle.mp3"), 1);
    EXPECT_EQ(burstsAt(500), 1);
    EXPECT_TRUE(sprayButton->isEnabled());
    EXPECT_AT(scene->thermometer, kParked.x, kParked.y);
    EXPECT_TRUE(buttonShows(scene->tray.tools[Tongue_Treatment::kThermometerTool].button,
                            "thermometer_btn.png"));
    EXPECT_TRUE(controlsOffered());
}

TEST_F(TreatmentSceneTest, ThermometerReleasedShortOfTheTargetEndsTheAttempt) {
    Tongue_Treatment* scene = startWithTray();
    touch.down(kTray[Tongue_Treatment::kThermometerTool]);
    touch.move(kRightEmpty);
    touch.up(kRightEmpty);
    EXPECT_TRUE(scene->tray.tools[Tongue_Treatment::kSprayTool].button->isEnabled());
    EXPECT_AT(scene->thermometerHint, kParked.x, kParked.y);
    // 0.9 s also covers the long return of 0.75 s that a release on the right half gives the spray
    // and the plaster.
    step(0.9f);
    EXPECT_EQ(scene->thermometerState, 0);
    EXPECT_AT(scene->thermometer, kParked.x, kParked.y);
    // The loop belongs to the measurement and not to the drag, so an attempt that never reached
    // the target plays nothing.
    EXPECT_EQ(timesPlayed("Thermometer.m4a"), 0);
    // A touch where it stood does not take it again: the button must be pressed.
    touch.down({630, 170});
    EXPECT_EQ(scene->thermometerState, 0);
    touch.up({630, 170});
}

// ---- Plaster ---------------------------------------------------------------------------

TEST_F(TreatmentSceneTest, PlasterLaidOnTheStitchesStaysAndKeepsTheControlsHidden) {
    Tongue_Treatment* scene = startWithTray();
    touch.down(kTray[Tongue_Treatment::kPlasterTool]);
    // The plaster is held in state 2, where the laser, the spray and the thermometer use 1; state
    // 3 means it is laid.
    EXPECT_EQ(scene->plasterState, 2);
    touch.move({400, 200});
    EXPECT_AT(scene->dragPlaster, 400, 200);
    touch.move(kOnStitches);
    EXPECT_EQ(scene->plasterState, 3);
    EXPECT_TRUE(scene->tonguePlaster->isVisible());
    // The laid plaster takes its own place on the tongue layer, not the finger's (253, 307), and
    // the dragged copy is parked in the same move.
    EXPECT_AT(scene->tonguePlaster, 226, 311);
    EXPECT_EQ(scene->tonguePlaster->getParent(), scene->rig.tongueLayer);
    EXPECT_AT(scene->dragPlaster, kParked.x, kParked.y);
    EXPECT_FALSE(scene->tray.tools[Tongue_Treatment::kPlasterTool].button->isEnabled());
    touch.up(kOnStitches);
    // Far longer than any return flight: the release after the contact must not start one, which
    // would reset the plaster and offer the controls again.
    step(3.0f);
    EXPECT_EQ(scene->plasterState, 3);
    EXPECT_AT(scene->tonguePlaster, 226, 311);
    EXPECT_TRUE(controlsHidden());
}

TEST_F(TreatmentSceneTest, PlasterReleasedBeforeTheStitchesFliesBackAndIsReset) {
    Tongue_Treatment* scene = startWithTray();
    touch.down(kTray[Tongue_Treatment::kPlasterTool]);
    touch.move(kRightEmpty);
    touch.up(kRightEmpty);
    EXPECT_FLOAT_EQ(scene->returnDuration, 0.75f);
    // The checks at 0.5 s and 0.9 s lie on either side of the 0.75 s return, so the state has to
    // hold until the landing.
    step(0.5f);
    EXPECT_EQ(scene->plasterState, 2);
    step(0.4f);
    EXPECT_EQ(scene->plasterState, 0);
    EXPECT_AT(scene->dragPlaster, kParked.x, kParked.y);
    EXPECT_AT(scene->tonguePlaster, kParked.x, kParked.y);
    EXPECT_TRUE(
        buttonShows(scene->tray.tools[Tongue_Treatment::kPlasterTool].button, "plasterbtn.png"));
    EXPECT_TRUE(controlsOffered());
}

}  // namespace
}  // namespace treatment_test

namespace treatment_test {
namespace {

// ---- Leaving the scene -----------------------------------------------------------------

struct LoopCase {
    Tongue_Treatment::Tool tool;
    // Has to be a move that starts the loop. The laser and the spray start on any first move, but
    // the thermometer only on its target, hence (371, 249).
    kiln::Vec2 move;
    const char* loop;
};

void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << c.loop;
}

class LoopOnExitTest : public TreatmentSceneTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopOnExitTest, BackKeyDuringADragEndsTheToolsLoop) {
    startWithTray();
    const LoopCase c = GetParam();
    touch.down(kTray[c.tool]);
    touch.move(c.move);
    ASSERT_EQ(timesPlayed(c.loop), 1);
    // Looks through the effects the recorder still holds as playing. The loop flag is compared
    // too, so a single play of the same file would not count.
    auto loopPlays = [this, &c] {
        for (const auto& [id, effect] : sounds().effects()) {
            if (effect.file == c.loop && effect.loop)
                return true;
        }
        return false;
    };
    // Without this check the last expectation would also pass if the loop had never been playing.
    ASSERT_TRUE(loopPlays());
    // The finger is still down: no release runs, so leaving the scene has to end the loop by
    // itself.
    touch.back();
    stepFrames(2);
    EXPECT_FALSE(loopPlays()) << c.loop << " still plays after the scene ended";
}

INSTANTIATE_TEST_SUITE_P(
    Loops, LoopOnExitTest,
    ::testing::Values(LoopCase{Tongue_Treatment::kLaserTool, {300, 200}, "Laser.m4a"},
                      LoopCase{Tongue_Treatment::kSprayTool, {300, 200}, "Nose Spray.m4a"},
                      LoopCase{Tongue_Treatment::kThermometerTool, {371, 249}, "Thermometer.m4a"}),
    kiln::test::PrintedName());

}  // namespace
}  // namespace treatment_test
