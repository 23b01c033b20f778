// The fifth treatment scene's set-up: what stands where, the state it starts in, the bag that
// opens by itself, the bag toggle, Next and the Back key.

#include <string>

#include "Level_Screen.h"
#include "Phase5Fixture.h"
#include "QELButton.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "ToungeDoctorPhase6.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"
#include "storage/FileUtils.h"

namespace phase5_test {
namespace {

using Layout = Phase5Test;

// One row of the placement table. `single` is a plain function pointer, so a captureless lambda
// can reach a node nested in the spotlight part as easily as one held directly by the scene.
// Positions are in scene points.
struct Placed {
    const char* what;
    QELImage* (*single)(const Scene5&);
    kiln::Vec2 at;
    int z;
};

TEST_F(Layout, NodesStandWhereTheSceneIsDrawn) {
    Scene5* scene = start();
    ASSERT_NE(scene, nullptr);
    const Placed placed[] = {
        {"background", [](const Scene5& v) { return v.background; }, {384, 512}, 0},
        {"mask", [](const Scene5& v) { return v.spotlight.spotMask; }, {384, 512}, 0},
        {"rim", [](const Scene5& v) { return v.spotlight.spotRim; }, {384, 512}, 45},
        {"pad", [](const Scene5& v) { return v.spotlight.joystickPad; }, {690, 920}, 50},
        {"knob", [](const Scene5& v) { return v.spotlight.joystickKnob; }, {690, 920}, 50},
        {"hint", [](const Scene5& v) { return v.hintBanner; }, {93, 350}, 100},
        {"laser", [](const Scene5& v) { return v.laser; }, Scene5::kParking, 15},
        {"light", [](const Scene5& v) { return v.laserLight; }, Scene5::kParking, 15},
        {"drill", [](const Scene5& v) { return v.bugDrill; }, Scene5::kParking, 15},
        {"stick", [](const Scene5& v) { return v.cottonStick; }, Scene5::kParking, 15},
        {"tube", [](const Scene5& v) { return v.tube; }, Scene5::kParking, 15},
    };
    // The ASSERT ends the whole test at the first null node, since the checks after it would read
    // through the pointer. The trace puts the row's name into the failure.
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.what);
        QELImage* node = p.single(*scene);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getParent(), scene);
        EXPECT_AT(node, p.at.x, p.at.y);
        EXPECT_EQ(node->getZOrder(), p.z);
    }
    EXPECT_EQ(textureOf(scene->background), "Phase5_Bg.png");
    EXPECT_EQ(textureOf(scene->spotlight.spotRim), "Hider_Round.png");

    // These rows are matched by index with the scene's arrays, and the loops below run to the
    // scene's own counts. A target added to the scene therefore needs its position added here, in
    // the same order.
    const kiln::Vec2 pimples[] = {{333, 561}, {232, 370}, {583, 210}};
    const kiln::Vec2 bugs[] = {{144, 799}, {587, 719}, {503, 531}, {96, 490}};
    const kiln::Vec2 dust[] = {{364, 734}, {703, 520}, {333, 243}};
    const kiln::Vec2 wounds[] = {{128, 532}, {675, 330}};
    // Image names count from 1 while the arrays count from 0: pimple 0 wears Pimple1.png and bug 3
    // wears Bug4_Drill.png.
    for (std::size_t i = 0; i < Scene5::kPimples; ++i) {
        EXPECT_AT(scene->pimples[i], pimples[i].x, pimples[i].y);
        EXPECT_EQ(textureOf(scene->pimples[i]), "Pimple" + std::to_string(i + 1) + ".png");
    }
    for (std::size_t j = 0; j < Scene5::kBugs; ++j) {
        EXPECT_AT(scene->bugs[j], bugs[j].x, bugs[j].y);
        EXPECT_EQ(textureOf(scene->bugs[j]), "Bug" + std::to_string(j + 1) + "_Drill.png");
    }
    for (std::size_t d = 0; d < Scene5::kDustSpots; ++d)
        EXPECT_AT(scene->dustSpots[d], dust[d].x, dust[d].y);
    for (std::size_t n = 0; n < Scene5::kWounds; ++n)
        EXPECT_AT(scene->laserWounds[n], wounds[n].x, wounds[n].y);

    // The targets are drawn before the mask (seen only through its hole), the tools after it.
    const auto& children = scene->getChildren();
    // Gives a node's index in the scene's child list, or -1 for a node that is not a direct child.
    auto order = [&children](const kiln::Node* node) {
        for (std::size_t k = 0; k < children.size(); ++k) {
            if (children[k] == node)
                return static_cast<int>(k);
        }
        return -1;
    };
    const int mask = order(scene->spotlight.spotMask);
    // One target from each group stands for its group: the first pimple, the fourth bug, the third
    // dust spot and the second wound.
    for (const QELImage* target :
         {scene->pimples[0], scene->bugs[3], scene->dustSpots[2], scene->laserWounds[1]})
        EXPECT_LT(order(target), mask);
    EXPECT_GT(order(scene->laser), mask);
}

TEST_F(Layout, JoystickHangsFiftyPointsHigherAndReachesHalfThePad) {
    Scene5* scene = start();
    // 870 design points plus 50 unscaled: (690, 920).
    EXPECT_AT(scene->spotlight.joystickPad, 690, 920);
    EXPECT_TRUE(near(scene->spotlight.joystickCentre, kiln::Vec2(690, 920)));
    EXPECT_FLOAT_EQ(scene->spotlight.joystickRadius,
                    scene->spotlight.joystickPad->getContentSize().width * 0.5f);
    // Without this check the equality above would also hold for a pad with no picture, as 0 equals
    // half of 0, and the stick would have no reach.
    EXPECT_GT(scene->spotlight.joystickRadius, 0.0f);
    EXPECT_FALSE(scene->spotlight.joystickActive);
    EXPECT_TRUE(near(scene->spotlight.spotVelocity, kiln::Vec2(0, 0)));
}

TEST_F(Layout, StateStartsClearWithPulseDelaysOfTwoToFourSeconds) {
    // The delays differ from run to run, so one start proves little. Twelve starts give 24 values,
    // and each has to be exactly 2, 3 or 4.
    for (int run = 0; run < 12; ++run) {
        Scene5* scene = start();
        for (float delay : {scene->bag.bagPulseDelayA, scene->bag.bagPulseDelayB})
            EXPECT_TRUE(delay == 2.0f || delay == 3.0f || delay == 4.0f) << delay;
        EXPECT_FALSE(scene->laserActive || scene->drillActive || scene->stickActive ||
                     scene->tubeActive);
        EXPECT_FALSE(scene->laserSoundPending || scene->drillSoundPending);
        for (bool done : scene->pimpleDone)
            EXPECT_FALSE(done);
        EXPECT_FALSE(scene->pimpleRewardGiven || scene->bugRewardGiven || scene->dustRewardGiven ||
                     scene->woundRewardGiven || scene->bugRewardPending);
        // The background's centre of (384, 512) is half of this size.
        EXPECT_FLOAT_EQ(scene->winSize.width, 768.0f);
        EXPECT_FLOAT_EQ(scene->winSize.height, 1024.0f);
    }
}

TEST_F(Layout, NextAndHintStartAsTheSceneLeavesThem) {
    Scene5* scene = start();
    ASSERT_NE(scene->navigation.nextMenu, nullptr);
    EXPECT_AT(scene->navigation.nextMenu, 70, 725);
    EXPECT_EQ(scene->navigation.nextMenu->getZOrder(), 8);
    // The uneven 1.0 by 0.8 scale belongs to the untouched scene. Once a tool's touch has ended,
    // Next grows back to 1.0 by 1.0, which the tools test checks.
    EXPECT_FLOAT_EQ(scene->navigation.nextButton->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(scene->navigation.nextButton->getScaleY(), 0.8f);
    EXPECT_FLOAT_EQ(scene->hintBanner->getScaleY(), 0.0f);
    // The anchor is the middle of the top edge. As the Y scale goes from 0 to 1 the top stays
    // where it is and the banner unrolls downwards.
    EXPECT_TRUE(near(scene->hintBanner->getAnchorPoint(), kiln::Vec2(0.5f, 1.0f)));
    EXPECT_EQ(textureOf(scene->hintBanner), "brush_hint.png");
}

TEST_F(Layout, BagOpensByItselfBeforeTheFirstFrame) {
    Scene5* scene = start();
    // Built, not yet drawn: the bag is already open, with its button sound.
    EXPECT_FALSE(scene->bag.bagClosed);
    EXPECT_EQ(timesPlayed("btnpress.mp3"), 1);
    // Visibility and touch are separate states here. While the bag is opening the menus wait
    // hidden at the bag's corner (85, 85), yet they already accept touches.
    for (const PatientTool& tool : scene->tray.tools) {
        kiln::Menu* menu = tool.menu;
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_TRUE(menu->isTouchEnabled());
        EXPECT_AT(menu, 85, 85);
    }
    // The closed bag's menu starts beyond the left edge, at x -85, and has slid to x 85 by the
    // time 0.35 s have passed.
    EXPECT_AT(scene->bag.closedMenu, -85, 85);

    step(0.35f);
    EXPECT_AT(scene->bag.closedMenu, 85, 85);
    EXPECT_AT(scene->bag.openMenu, 85, 85);
    // This brings the total to 0.35 + 1.65 = 2.0 s, past both the last tool menu's slide and the
    // lid's change at 1.7 s.
    step(1.65f);
    for (std::size_t k = 0; k < Scene5::kTools; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(scene->tray.tools[k].menu->isVisible());
        EXPECT_AT(scene->tray.tools[k].menu, Scene5::kToolPoints[k].x, Scene5::kToolPoints[k].y);
    }
    // 1.7 s after opening the lid shows the closed bag again.
    EXPECT_FALSE(scene->bag.openButton->isVisible());
    EXPECT_EQ(textureOf(scene->bag.closedButton->getNormalImage()), "setting_close.png");
}

TEST_F(Layout, ToolButtonsSlideOutOneAfterTheOther) {
    Scene5* scene = start();
    // Menu k shows after (0.3 + 0.1 k) + 0.1 s: the first at 0.5 s, the last at 0.8 s.
    step(0.55f);
    // The k of the formula counts from 1: k = 1 gives 0.5 s, and k = 4 gives 0.8 s. At 0.55 s only
    // the first menu is due.
    EXPECT_TRUE(scene->tray.tools[Scene5::kLaser].menu->isVisible());
    EXPECT_FALSE(scene->tray.tools[Scene5::kBugDrill].menu->isVisible());
    // The clock now stands at 0.85 s, just past the last menu's 0.8 s.
    step(0.3f);
    EXPECT_TRUE(scene->tray.tools[Scene5::kTube].menu->isVisible());
}

TEST_F(Layout, BagButtonClosesAndReopensTheBag) {
    Scene5* scene = startWithTools();
    touch.tap(kBag);
    EXPECT_TRUE(scene->bag.bagClosed);
    // The first of the two sounds comes from the bag opening by itself, the second from this tap.
    EXPECT_EQ(timesPlayed("btnpress.mp3"), 2);
    // Touch is cut in the tap itself, before any time passes, so a button still sliding home
    // cannot be chosen. Hiding the menus comes later.
    for (const PatientTool& tool : scene->tray.tools)
        EXPECT_FALSE(tool.menu->isTouchEnabled());
    step(1.5f);
    for (const PatientTool& tool : scene->tray.tools) {
        EXPECT_FALSE(tool.menu->isVisible());
        EXPECT_AT(tool.menu, 85, 85);
    }
    // A closed tray's buttons take no touch.
    pressTool(Scene5::kTube);
    EXPECT_FALSE(scene->tubeActive);
    // Lifts the finger that the fruitless press left down, so that the tap on the bag starts a
    // fresh touch.
    touch.up(Scene5::kToolPoints[Scene5::kTube]);

    touch.tap(kBag);
    EXPECT_FALSE(scene->bag.bagClosed);
    step(1.8f);
    for (std::size_t k = 0; k < Scene5::kTools; ++k)
        EXPECT_AT(scene->tray.tools[k].menu, Scene5::kToolPoints[k].x, Scene5::kToolPoints[k].y);
    // Positions alone would not show that the menus take touches again, so a tool is chosen as
    // well.
    pressTool(Scene5::kTube);
    EXPECT_TRUE(scene->tubeActive);
}

TEST_F(Layout, NextGoesToTheFeedingSceneAtOnce) {
    startWithTools();
    // Drops the button sound of the bag's own opening, so the count of 1 below belongs to Next
    // alone.
    sounds().clearCalls();
    touch.tap(kNext);
    EXPECT_EQ(timesPlayed("btnpress.mp3"), 1);
    // Checked before the next frame, because that frame puts the feeding scene in this one's
    // place. With touch off at once, a second tap cannot ask for another change.
    EXPECT_FALSE(m_scene->isTouchEnabled());
    stepFrames(1);
    EXPECT_NE(runningLayer<ToungeDoctorPhase6>(), nullptr);
}

TEST_F(Layout, BackKeyGoesToTheCharacterSelection) {
    startWithTools();
    touch.back();
    stepFrames(1);
    EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
}

TEST_F(Layout, LeavingTheSceneEndsItsLoops) {
    Scene5* scene = startWithTools();
    pressTool(Scene5::kCottonStick);
    // Proves that the loop is running first. Otherwise the check at the end would pass even if the
    // sound had not started.
    ASSERT_TRUE(looping("Electricity_CottonStick.mp3"));
    scene->keyBackClicked();
    stepFrames(1);
    EXPECT_FALSE(looping("Electricity_CottonStick.mp3"));
}

TEST_F(Layout, MissingImagesCostPicturesNotTheScene) {
    // Has to come before start(), because the scene loads its pictures while it is being built.
    kiln::FileUtils::getInstance()->setResourceRoot(tempDir());
    Scene5* scene = start();
    ASSERT_NE(scene, nullptr);
    step(2.0f);
    // The joystick and then a tool are worked through whole touches, so the code that moves,
    // animates and returns nodes also runs without their pictures.
    touch.down(kJoystick);
    touch.move(kJoystick + kiln::Vec2(0, 10));
    touch.up(kJoystick);
    pressTool(Scene5::kBugDrill);
    moveTimes({300, 500}, 3);
    touch.up({300, 500});
    step(1.5f);
    EXPECT_TRUE(logContains("Phase5_Bg.png"));
    // The same scene object must still be the running one; being replaced by another Scene5 would
    // fail here too.
    EXPECT_EQ(runningLayer<Scene5>(), scene);
}

}  // namespace
}  // namespace phase5_test
