// The joystick that steers the spotlight: its eight regions and dead centre, its circle, the
// per-frame steps, the window's edge, and what a touch end resets.

#include <ostream>

#include "Phase5Fixture.h"
#include "QELImage.h"

namespace phase5_test {
namespace {

using Joystick = Phase5Test;

struct Region {
    const char* name;
    // Finger offset from the joystick's centre (the pad gives l = 25, w = 50, reach 75).
    kiln::Vec2 offset;
    kiln::Vec2 velocity;
};

void PrintTo(const Region& c, std::ostream* os) {
    *os << c.name;
}

const Region kRegions[] = {
    {"up", {0, 40}, {0, 5}},
    {"down", {0, -40}, {0, -5}},
    {"left", {-40, 0}, {-5, 0}},
    {"right", {40, 0}, {5, 0}},
    {"up_right", {30, 30}, {5, 5}},
    {"up_left", {-30, 30}, {-5, 5}},
    {"down_left", {-30, -30}, {-5, -5}},
    {"down_right", {30, -30}, {5, -5}},
    // Edges of the centre square belong to the rectangles, tested up first.
    {"edge_of_up", {0, 25}, {0, 5}},
    {"corner_up_right", {25, 25}, {0, 5}},
    {"corner_down_left", {-25, -25}, {0, -5}},
    {"edge_of_left", {-25, 10}, {-5, 0}},
    {"edge_of_right", {25, -10}, {5, 0}},
};

class EachRegion : public Phase5Test, public ::testing::WithParamInterface<Region> {};

TEST_P(EachRegion, SetsTheSpotlightVelocity) {
    const Region& r = GetParam();
    Scene5* scene = startWithTools();
    ASSERT_FLOAT_EQ(scene->spotlight.joystickRadius, 75.0f)
        << "the pad image is not the size laid out";
    touch.down(kJoystick);
    EXPECT_TRUE(scene->spotlight.joystickActive);
    touch.move(kJoystick + r.offset);
    EXPECT_TRUE(near(scene->spotlight.spotVelocity, r.velocity))
        << "(" << scene->spotlight.spotVelocity.x << ", " << scene->spotlight.spotVelocity.y << ")";
    EXPECT_AT(scene->spotlight.joystickKnob, kJoystick.x + r.offset.x, kJoystick.y + r.offset.y);
}

INSTANTIATE_TEST_SUITE_P(Phase5, EachRegion, ::testing::ValuesIn(kRegions),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(Joystick, CentreSquareKeepsTheSpotlightMoving) {
    Scene5* scene = startWithTools();
    touch.down(kJoystick);
    // Inside the centre square the velocity stays: first none, then the last direction,
    // also in the part of the square that lies in a direction's triangle.
    touch.move(kJoystick + kiln::Vec2(3, 10));
    EXPECT_TRUE(near(scene->spotlight.spotVelocity, {0, 0}));
    touch.move(kJoystick + kiln::Vec2(-40, 0));
    touch.move(kJoystick + kiln::Vec2(0, 10));
    EXPECT_TRUE(near(scene->spotlight.spotVelocity, {-5, 0}));
    stepFrames(4);
    EXPECT_AT(scene->spotlight.spotRim, 384 - 20, 512);
}

TEST_F(Joystick, OutsideTheCircleNothingChanges) {
    Scene5* scene = startWithTools();
    touch.down(kJoystick);
    touch.move(kJoystick + kiln::Vec2(0, 40));
    // (60, 60) is in the up-right corner region but 85 from the centre, beyond the reach.
    touch.move(kJoystick + kiln::Vec2(60, 60));
    EXPECT_TRUE(near(scene->spotlight.spotVelocity, {0, 5}));
    EXPECT_AT(scene->spotlight.joystickKnob, kJoystick.x, kJoystick.y + 40);
}

TEST_F(Joystick, OnlyATouchStartedOnTheKnobSteers) {
    Scene5* scene = startWithTools();
    touch.down(kJoystick + kiln::Vec2(0, 50));
    EXPECT_FALSE(scene->spotlight.joystickActive);
    touch.move(kJoystick + kiln::Vec2(0, 40));
    EXPECT_TRUE(near(scene->spotlight.spotVelocity, {0, 0}));
    stepFrames(5);
    EXPECT_AT(scene->spotlight.spotRim, 384, 512);
}

TEST_F(Joystick, SpotlightStepsEveryFrameAndStopsAtTheEdge) {
    Scene5* scene = startWithTools();
    touch.down(kJoystick);
    touch.move(kJoystick + kiln::Vec2(30, 30));
    stepFrames(10);
    EXPECT_AT(scene->spotlight.spotRim, 434, 562);
    EXPECT_AT(scene->spotlight.spotMask, 434, 562);
    // x reaches 764 after 76 steps; the next step, to x 769, would leave the window and is
    // not taken, so the light stops there on both axes.
    stepFrames(100);
    EXPECT_AT(scene->spotlight.spotRim, 764, 892);
    EXPECT_AT(scene->spotlight.spotMask, 764, 892);

    touch.up(kJoystick + kiln::Vec2(30, 30));
    EXPECT_FALSE(scene->spotlight.joystickActive);
    EXPECT_TRUE(near(scene->spotlight.spotVelocity, {0, 0}));
    EXPECT_AT(scene->spotlight.joystickKnob, kJoystick.x, kJoystick.y);
    // Straight up from there is inside the window again, until y 1022.
    touch.down(kJoystick);
    touch.move(kJoystick + kiln::Vec2(0, 40));
    stepFrames(40);
    EXPECT_AT(scene->spotlight.spotRim, 764, 1022);
    touch.up(kJoystick + kiln::Vec2(0, 40));
    stepFrames(5);
    EXPECT_AT(scene->spotlight.spotRim, 764, 1022);
}

TEST_F(Joystick, StepIsPerFrameWhateverTheFrameTime) {
    Scene5* scene = startWithTools();
    touch.down(kJoystick);
    touch.move(kJoystick + kiln::Vec2(0, -40));
    director()->stepFrame(0.5f);
    director()->stepFrame(0.001f);
    EXPECT_AT(scene->spotlight.spotRim, 384, 502);
}

TEST_F(Joystick, SteeringWithAChosenToolDragsTheToolAndPutsItBack) {
    Scene5* scene = startWithTools();
    // One finger keeps the tube chosen, a second one takes the knob.
    touch.down(kToolPoint[Scene5::kTube]);
    touch.down(kJoystick, 1);
    EXPECT_TRUE(scene->spotlight.joystickActive);
    touch.move(kJoystick + kiln::Vec2(0, 40), 1);
    EXPECT_AT(scene->tube, kJoystick.x, kJoystick.y + 40);
    EXPECT_TRUE(near(scene->spotlight.spotVelocity, {0, 5}));
    touch.up(kJoystick + kiln::Vec2(0, 40), 1);
    EXPECT_FALSE(scene->tubeActive);
    EXPECT_FALSE(scene->spotlight.joystickActive);
}

TEST_F(Joystick, SpotlightLetsTheDrillReachABugInTheDark) {
    Scene5* scene = startWithTools();
    QELImage* bug = scene->bugs[0];
    const kiln::Vec2 at = bug->getPosition();
    touch.down(kToolPoint[Scene5::kBugDrill]);
    touch.move(at);
    touch.move(at);
    EXPECT_EQ(bug->getOpacity(), 255);
    touch.up(at);

    // Steer the light up-left onto the bug: (384, 512) to (144, 752) is 48 steps.
    touch.down(kJoystick);
    touch.move(kJoystick + kiln::Vec2(-30, 30));
    stepFrames(48);
    touch.up(kJoystick + kiln::Vec2(-30, 30));
    EXPECT_AT(scene->spotlight.spotRim, 144, 752);
    step(1.0f);

    touch.down(kToolPoint[Scene5::kBugDrill]);
    touch.move(at);
    EXPECT_EQ(bug->getOpacity(), 252);
    touch.up(at);
}

TEST(HeronsFormula, GivesTheTriangleArea) {
    EXPECT_FLOAT_EQ(ToungeDoctorPhase5::HeronsFormula(0, 0, 3, 0, 0, 4), 6.0f);
    EXPECT_NEAR(ToungeDoctorPhase5::HeronsFormula(690, 920, 665, 945, 715, 945), 625.0f, 0.05f);
    EXPECT_NEAR(ToungeDoctorPhase5::HeronsFormula(-2, -1, 4, -1, 1, 5), 18.0f, 1e-3f);
}

}  // namespace
}  // namespace phase5_test
