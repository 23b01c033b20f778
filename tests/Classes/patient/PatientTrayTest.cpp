// The tool tray, the hint board and the navigation of the patient scenes, on the teeth scene.

#include "Level_Screen.h"
#include "PatientSceneFixture.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELMoveMenu.h"
#include "Tongue_View.h"
#include "support/ParamName.h"

namespace patient_test {
namespace {

// Runs the teeth scene frame by frame to pin down when the tray, hint board and navigation change,
// at 60 frames a second. The bag opens by itself, its tools fly out to their slots, and a press on
// one picks it, which hides Next and the level button and disables the tray until the tool has
// flown home. The tests follow that cycle and the ways out of the scene. Many check the frame just
// before a change as well as the frame of the change, so altering a duration or a delay breaks
// them.
class PatientTrayTest : public PatientSceneTest {};

// The x of each slot in tray order, the same as in kTray; the tools share the bag's y of 91, so x
// alone tells how far one has flown.
constexpr float kTrayX[5] = {225, 345, 465, 584, 705};

TEST_F(PatientTrayTest, BagOpensByItselfAndToolsLeaveOneAfterAnother) {
    Teeth_View* scene = startTeeth();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->tray.toolMenus.size(), 5u);
    // Before the opening the tools wait on top of the closed bag, hidden.
    for (QELMoveMenu* menu : scene->tray.toolMenus) {
        EXPECT_FALSE(menu->isVisible());
        EXPECT_AT(menu, 83.0f, 91.0f);
    }
    stepFrames(29);
    // The flag is 1 while the bag is closed and 0 once it is open.
    EXPECT_EQ(scene->tray.bagFlag, 1);
    EXPECT_EQ(timesPlayed("On bag.mp3"), 0);
    stepFrames(1);  // 0.5 s
    EXPECT_EQ(scene->tray.bagFlag, 0);
    EXPECT_EQ(timesPlayed("On bag.mp3"), 1);
    EXPECT_AT(scene->tray.bagOpenMenu, 83.0f, 91.0f);
    EXPECT_AT(scene->tray.bagDummyMenu, 83.0f, 91.0f);

    // Tool i leaves the bag 0.1 i s after the opening and lands 0.3 s later.
    for (int frame = 31; frame <= 78; ++frame) {
        stepFrames(1);
        for (int i = 1; i <= 5; ++i) {
            QELMoveMenu* menu = scene->tray.toolMenus[static_cast<std::size_t>(i - 1)];
            // The bag opened on frame 30 and each tool waits 6 frames longer than the one before:
            // tool 1 leaves at 36 and lands at 54, tool 5 leaves at 60 and lands at 78.
            const int leaves = 30 + 6 * i;
            const int lands = leaves + 18;
            EXPECT_TRUE(menu->isVisible()) << "tool " << i << " frame " << frame;
            // On the leaving frame itself the tool has not moved yet.
            if (frame <= leaves)
                EXPECT_AT(menu, 83.0f, 91.0f);
            else if (frame < lands)
                EXPECT_NE(menu->getPositionX(), kTrayX[i - 1])
                    << "tool " << i << " frame " << frame;
            else
                EXPECT_AT(menu, kTrayX[i - 1], 91.0f);
        }
        // The lid shows open until 1.3 s.
        if (frame < 78) {
            EXPECT_AT(scene->tray.bagOpenMenu, 83.0f, 91.0f);
        }
    }
    EXPECT_AT(scene->tray.bagMenu, 83.0f, 91.0f);
    // The open lid and the dummy menu are moved far out of view when the opening ends, which is
    // how the closed picture shows again.
    EXPECT_AT(scene->tray.bagOpenMenu, 1000000.0f, 620000.0f);
    EXPECT_AT(scene->tray.bagDummyMenu, 1000000.0f, 620000.0f);
}

TEST_F(PatientTrayTest, BagCannotBeTappedBeforeItsFirstOpening) {
    Teeth_View* scene = startTeeth();
    // 27 frames, and one more after the tap makes 28. The bag opens by itself on frame 30, so a
    // sound or a changed flag here could only come from the tap.
    step(0.45f);
    touch.tap(scene->tray.bagMenu->getPosition());
    stepFrames(1);
    EXPECT_EQ(timesPlayed("On bag.mp3"), 0);
    EXPECT_EQ(scene->tray.bagFlag, 1);
}

TEST_F(PatientTrayTest, TappingTheOpenBagSendsTheToolsBackAndHidesThem) {
    Teeth_View* scene = startTeethWithTray();
    touch.tap(kBag);
    EXPECT_EQ(scene->tray.bagFlag, 1);
    // One for the opening by itself and one for this tap.
    EXPECT_EQ(timesPlayed("On bag.mp3"), 2);
    EXPECT_AT(scene->tray.bagOpenMenu, 83.0f, 91.0f);
    for (int frame = 1; frame <= 60; ++frame) {
        stepFrames(1);
        for (int i = 1; i <= 5; ++i) {
            QELMoveMenu* menu = scene->tray.toolMenus[static_cast<std::size_t>(i - 1)];
            // Counted from the tap, so without the 30 frames of the first opening: tool 1 is home
            // at 24, tool 5 at 48.
            const int leaves = 6 * i;
            const int home = leaves + 18;
            if (frame <= leaves) {
                EXPECT_AT(menu, kTrayX[i - 1], 91.0f);
                EXPECT_TRUE(menu->isVisible());
            } else if (frame >= home) {
                EXPECT_AT(menu, 83.0f, 91.0f);
                // A tool is hidden when it lands on the bag, so hidden buttons do not pile up
                // there in view.
                EXPECT_FALSE(menu->isVisible()) << "tool " << i << " frame " << frame;
            }
        }
        // The lid stays open 12 frames beyond the last landing, until 1.0 s after the tap.
        if (frame < 60) {
            EXPECT_AT(scene->tray.bagOpenMenu, 83.0f, 91.0f) << "frame " << frame;
        }
    }
    EXPECT_AT(scene->tray.bagOpenMenu, 1000000.0f, 620000.0f);

    // And once more: out again.
    touch.tap(kBag);
    // The last tool lands 0.8 s after the tap, so one second covers all five.
    step(1.0f);
    EXPECT_EQ(scene->tray.bagFlag, 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_AT(scene->tray.toolMenus[static_cast<std::size_t>(i)], kTrayX[i], 91.0f);
    }
}

TEST_F(PatientTrayTest, WhileAToolIsOutTheControlsAreHiddenAndIgnoreTaps) {
    Teeth_View* scene = startTeethWithTray();
    touch.down(kTray[Teeth_View::kTissueTool]);
    // The press picks the tool and this release does not bring it back at once, so the controls
    // stay hidden with no finger down.
    touch.up(kTray[Teeth_View::kTissueTool]);
    ASSERT_EQ(timesPlayed("Click.mp3"), 1);
    EXPECT_FALSE(scene->navigation.nextButton->isVisible());
    EXPECT_FALSE(scene->navigation.nextButton->isEnabled());
    EXPECT_FALSE(scene->navigation.levelButton->isVisible());
    // The tray stays in view with the picked tool's slot blank; it only ignores taps.
    for (QELMoveMenu* menu : scene->tray.toolMenus) {
        EXPECT_FALSE(menu->isEnabled());
        EXPECT_TRUE(menu->isVisible());
    }

    // Next, the level button and the other tools do nothing.
    touch.tap(kNext);
    touch.tap(kLevel);
    touch.tap(kTray[Teeth_View::kBrushTool]);
    touch.tap(kTray[Teeth_View::kBracesTool]);
    // A scene change needs one frame, so a tap that got through would show by now.
    stepFrames(2);
    EXPECT_EQ(runningLayer<Teeth_View>(), scene);
    // Still the single click of the first pick: neither of the other two tool buttons answered.
    EXPECT_EQ(timesPlayed("Click.mp3"), 1);
    EXPECT_EQ(timesPlayed("btnpress.mp3"), 0);
    EXPECT_EQ(scene->bracesState, 0);

    // The Back key still leaves.
    touch.back();
    stepFrames(1);
    EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
}

TEST_F(PatientTrayTest, PickShowsTheHintAndBlanksTheButton) {
    Teeth_View* scene = startTeethWithTray();
    // The board is hidden by its scale, not by its visibility.
    EXPECT_FLOAT_EQ(scene->hint.banner->getScaleY(), 0.0f);
    EXPECT_AT(scene->hint.banner, 679.0f, 293.0f);
    // The drill is held from its pick: the hint stays while the finger is down.
    touch.down(kTray[Teeth_View::kDrillTool]);
    EXPECT_EQ(scene->drillHeld, 1);
    step(2.0f);
    EXPECT_FLOAT_EQ(scene->hint.banner->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(scene->hint.banner->getScaleY(), 1.0f);
    // The blank slot while the tool is out.
    const auto* normal = dynamic_cast<kiln::Sprite*>(
        scene->tray.tools[Teeth_View::kDrillTool].button->getNormalImage());
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->getContentSize(), kiln::Size(104, 104));
    // Kept for comparison: after the return the button must show some other texture than this
    // blank one.
    const kiln::Texture2D* blank = normal->getTexture();

    touch.up(kForehead);
    // Long enough for the tool to fly home and for the board to close after it.
    step(2.0f);
    EXPECT_FLOAT_EQ(scene->hint.banner->getScaleY(), 0.0f);
    const auto* restored = dynamic_cast<kiln::Sprite*>(
        scene->tray.tools[Teeth_View::kDrillTool].button->getNormalImage());
    ASSERT_NE(restored, nullptr);
    EXPECT_NE(restored->getTexture(), blank);
    EXPECT_TRUE(scene->navigation.nextButton->isVisible());
    EXPECT_TRUE(scene->navigation.nextButton->isEnabled());
    EXPECT_TRUE(scene->navigation.levelButton->isVisible());
    for (QELMoveMenu* menu : scene->tray.toolMenus)
        EXPECT_TRUE(menu->isEnabled());
}

TEST_F(PatientTrayTest, NextLeadsToTheTongueScene) {
    startTeethWithTray();
    touch.down(kNext);
    EXPECT_EQ(timesPlayed("btnpress.mp3"), 0);  // the plain menu fires on the release
    touch.up(kNext);
    EXPECT_EQ(timesPlayed("btnpress.mp3"), 1);
    // The button sound is the last audio call so far: nothing else has been asked of the sound
    // engine before the frame that changes the scene.
    EXPECT_EQ(sounds().calls().back().name, "playEffect");
    stepFrames(1);
    EXPECT_NE(runningLayer<Tongue_View>(), nullptr);
}

TEST_F(PatientTrayTest, LevelButtonLeadsToTheCharacterSelection) {
    Teeth_View* scene = startTeethWithTray();
    touch.tap(kLevel);
    // The scene changes only with the next frame. Until then the button, touches and keys are all
    // off, so a second input cannot ask for another change.
    EXPECT_FALSE(scene->navigation.levelButton->isEnabled());
    EXPECT_FALSE(scene->isTouchEnabled());
    EXPECT_FALSE(scene->isKeypadEnabled());
    EXPECT_EQ(timesPlayed("btnpress.mp3"), 1);
    stepFrames(1);
    EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
}

TEST_F(PatientTrayTest, BackKeyLeadsToTheCharacterSelection) {
    startTeeth();
    touch.back();
    EXPECT_NE(runningLayer<Teeth_View>(), nullptr);  // the change comes with the next frame
    stepFrames(1);
    EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
}

// The time a released tool takes to fly home, and the tray button's return after it.
struct ReturnCase {
    // Where the finger is last seen before the release; this x alone differs in how the cases are
    // played.
    float lastX;
    int frames;
};

void PrintTo(const ReturnCase& c, std::ostream* out) {
    *out << "last x " << c.lastX;
}

class PatientReturnTest : public PatientSceneTest,
                          public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(PatientReturnTest, ReleasedToolFliesHomeAndTheButtonFollows) {
    Teeth_View* scene = startTeethWithTray();
    const ReturnCase c = GetParam();
    touch.down(kTray[Teeth_View::kGreenTool]);
    ASSERT_EQ(scene->greenHeld, 1);
    touch.move({c.lastX, 300});
    touch.up({c.lastX, 300});
    // The frame count is the duration at 60 frames a second: 60 frames are 1.0 s and 33 are 0.55
    // s.
    EXPECT_FLOAT_EQ(scene->returnDuration, static_cast<float>(c.frames) / 60.0f);
    stepFrames(c.frames - 1);
    // The tool counts as held for the whole flight, and the controls come back only when it ends.
    EXPECT_EQ(scene->greenHeld, 1);
    EXPECT_FALSE(scene->navigation.nextButton->isVisible());
    // The flight's end point, not yet reached one frame before landing.
    EXPECT_FALSE(near(scene->greenRemover->getPosition(), {200, -380}));
    stepFrames(1);
    EXPECT_EQ(scene->greenHeld, 0);
    EXPECT_TRUE(scene->navigation.nextButton->isVisible());
    // On the landing frame the remover and its probe go straight on to the parking point, so no
    // frame ends with the tool at (200, -380).
    EXPECT_AT(scene->greenRemover, 100000.0f, 100000.0f);
    EXPECT_AT(scene->toolProbe, 100000.0f, 100000.0f);
}

// The limit is exclusive: 351 gets the long flight, while 350 itself gets the short one, like 120
// far below it.
INSTANTIATE_TEST_SUITE_P(Thresholds, PatientReturnTest,
                         ::testing::Values(ReturnCase{351, 60}, ReturnCase{350, 33},
                                           ReturnCase{120, 33}),
                         kiln::test::PrintedName());

}  // namespace
}  // namespace patient_test

namespace patient_test {
namespace {

TEST_F(PatientTrayTest, LeavingByTheBackKeyEndsTheToolLoop) {
    Teeth_View* scene = startTeethWithTray();
    touch.down(kTray[Teeth_View::kDrillTool]);
    const std::vector<QELImage*> cavities(scene->cavities.begin(), scene->cavities.end());
    // The finger stops 60 left of and 65 below the first cavity, from where the drill works on it
    // and its loop runs.
    touch.move(cavities[0]->getPosition() - kiln::Vec2(60, 65));
    const unsigned loop = effectId("Dril.mp3");
    // Both checks are needed first: a loop that never started would also be absent at the end.
    ASSERT_NE(loop, 0u);
    ASSERT_TRUE(sounds().effects().count(loop));
    // The finger is still down, so no release can have stopped the loop; leaving the scene has to
    // do it.
    touch.back();
    stepFrames(1);
    ASSERT_NE(runningLayer<Level_Screen>(), nullptr);
    EXPECT_FALSE(sounds().effects().count(loop));
}

}  // namespace
}  // namespace patient_test
