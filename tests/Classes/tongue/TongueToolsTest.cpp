// The five tray tools of the tongue injury scene: picks, grabs, drags, contacts, sounds and
// releases; the water raised and lowered; the wounds sprayed, bandaged in a chosen colour and
// healed; the pain mark iced away.

#include <cmath>
#include <string>
#include <vector>

#include "BandAidGlobalView.h"
#include "QELParticle.h"
#include "TongueSceneFixture.h"

namespace tongue_test {
namespace {

using kiln::Vec2;

// Touch points that put a held tool's contact point on a target.
constexpr Vec2 kSprayerOnWater{511, 268};  // marker (-120, +100) on the water's centre
constexpr Vec2 kDryerOnWater{471, 268};    // marker (-80, +100)
constexpr Vec2 kDryerGrip{510, 20};        // the offered dryer's top, below the tray
constexpr Vec2 kSprayOnInjury1{164, 343};  // marker (+80, +110) on injury 1's centre
constexpr Vec2 kSprayOnInjury3{412, 302};
constexpr Vec2 kInjury1{244, 453};
constexpr Vec2 kInjury3{492, 412};
constexpr Vec2 kPain{222, 382};
constexpr Vec2 kFork0Grip{196, 420};  // on fork 0 shaft, off every germ
// Far from every target, on the right and on the left half of the screen.
constexpr Vec2 kRightEmpty{620, 640};
constexpr Vec2 kLeftEmpty{300, 640};
// The colour view's close button and its colour n at index n - 1.
constexpr Vec2 kViewClose{600, 835};
constexpr Vec2 kViewColour3{385, 640};
constexpr Vec2 kViewColour7{285, 400};

class TongueToolsTest : public TongueSceneTest {
protected:
    // Star bursts on the scene layer (particle systems at z 500).
    int starBursts() const { return burstsAt(500); }
    bool leftEyeShut() const {
        return !m_scene->rig.pupilL->isVisible() &&
               near(m_scene->rig.eyeClosedL->getPosition(), {284, 589});
    }
    // Raises the water with the sprayer and puts the sprayer away again.
    void raiseWater() {
        touch.down(kTray[Tongue_View::kWaterSprayTool]);
        touch.move(kSprayerOnWater);
        step(2.1f);
        touch.up(kSprayerOnWater);
        step(1.0f);
    }
    // Drops a bandage on the wound at `wound` and picks colour `colour` (a point of the view;
    // none: the view is closed).
    void bandage(Vec2 wound, Vec2 colour) {
        touch.down(kTray[Tongue_View::kBandageTool]);
        touch.move(wound);
        touch.up(wound);
        step(0.5f);
        touch.tap(colour);
        step(1.3f);
        stepFrames(2);
    }
};

// What pressing each tray button does at once.
struct PickCase {
    Tongue_View::Tool tool;
    const char* name;
    QELImage* Tongue_View::*sprite;
    Vec2 placed;
    bool Tongue_View::*held;
    bool heldByThePress;
    const char* hint;
    bool nervousBlink;
};

void PrintTo(const PickCase& c, std::ostream* out) {
    *out << c.name;
}

class TonguePickTest : public TongueToolsTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(TonguePickTest, ThePressTakesTheToolOutOfTheTray) {
    const PickCase c = GetParam();
    Tongue_View* scene = startWithTray();
    ASSERT_TRUE(controlsOffered());
    touch.down(kTray[c.tool]);
    EXPECT_EQ(timesPlayed("Click.mp3"), 1);
    EXPECT_FALSE(scene->navigation.nextButton->isVisible());
    EXPECT_FALSE(scene->navigation.levelButton->isVisible());
    for (QELMoveMenu* menu : scene->tray.toolMenus)
        EXPECT_FALSE(menu->isEnabled());
    EXPECT_TRUE(buttonShows(scene->tray.tools[c.tool].button, "blank_button.png"));
    EXPECT_TRUE(shows(scene->hint.banner, c.hint));
    EXPECT_AT(scene->*c.sprite, c.placed.x, c.placed.y);
    EXPECT_EQ(scene->*c.held, c.heldByThePress);
    EXPECT_EQ(eyeAnimationScheduled(), !c.nervousBlink);
    // No tool sound starts before the first move.
    EXPECT_EQ(timesPlayed("Shower.mp3") + timesPlayed("Dryer.mp3") + timesPlayed("Spray.mp3"), 0);
    step(2.0f);
    EXPECT_NEAR(scene->hint.banner->getScaleY(), 1.0f, 0.001f);
    touch.up(kTray[c.tool]);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, TonguePickTest,
    ::testing::Values(PickCase{Tongue_View::kIceTool,
                               "ice",
                               &Tongue_View::ice,
                               {210, 91},
                               &Tongue_View::iceHeld,
                               true,
                               "ice_hint.png",
                               true},
                      PickCase{Tongue_View::kWaterSprayTool,
                               "sprayer",
                               &Tongue_View::waterSprayer,
                               {580, -9},
                               &Tongue_View::waterSprayHeld,
                               true,
                               "water_hint.png",
                               false},
                      // The dryer is only offered below the tray; it is held once touched.
                      PickCase{Tongue_View::kDryerTool,
                               "dryer",
                               &Tongue_View::waterDryer,
                               {510, -150},
                               &Tongue_View::dryerHeld,
                               false,
                               "waterdryer_hint.png",
                               true},
                      PickCase{Tongue_View::kInjurySprayTool,
                               "spray",
                               &Tongue_View::injurySpray,
                               {585, 91},
                               &Tongue_View::injurySprayHeld,
                               true,
                               "spray_hint.png",
                               true},
                      // The bandage stays where it waits until the next move.
                      PickCase{Tongue_View::kBandageTool,
                               "bandage",
                               &Tongue_View::dragBandage,
                               {200000, -3800000},
                               &Tongue_View::bandageHeld,
                               true,
                               "bandage_hint.png",
                               false}),
    [](const ::testing::TestParamInfo<PickCase>& param) { return std::string(param.param.name); });

// Where a dragged tool and its contact point stand relative to the finger.
struct DragCase {
    Tongue_View::Tool tool;
    const char* name;
    QELImage* Tongue_View::*sprite;
    Vec2 spriteOffset;
    Vec2 markerOffset;
    const char* loop;  // started by the first move (null: none, or not off the target)
};

void PrintTo(const DragCase& c, std::ostream* out) {
    *out << c.name;
}

class TongueDragTest : public TongueToolsTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(TongueDragTest, TheToolFollowsTheFinger) {
    const DragCase c = GetParam();
    Tongue_View* scene = startWithTray();
    touch.down(kTray[c.tool]);
    if (c.tool == Tongue_View::kDryerTool) {
        touch.up(kTray[c.tool]);
        touch.down(kDryerGrip);
        ASSERT_TRUE(scene->dryerHeld);
    }
    const Vec2 to(560, 600);
    touch.move(to);
    EXPECT_AT(scene->*c.sprite, to.x + c.spriteOffset.x, to.y + c.spriteOffset.y);
    if (c.tool != Tongue_View::kIceTool && c.tool != Tongue_View::kBandageTool) {
        EXPECT_AT(scene->toolMarker, to.x + c.markerOffset.x, to.y + c.markerOffset.y);
    }
    if (c.loop) {
        const unsigned id = effectId(c.loop);
        ASSERT_NE(id, 0u) << c.loop;
        EXPECT_TRUE(sounds().effects().at(id).loop);
    }
    touch.move(to + Vec2(-40, 30));
    EXPECT_AT(scene->*c.sprite, to.x - 40 + c.spriteOffset.x, to.y + 30 + c.spriteOffset.y);
    if (c.loop) {
        EXPECT_EQ(timesPlayed(c.loop), 1);
    }
    touch.up(to + Vec2(-40, 30));
}

INSTANTIATE_TEST_SUITE_P(
    Tools, TongueDragTest,
    ::testing::Values(
        DragCase{Tongue_View::kIceTool, "ice", &Tongue_View::ice, {0, 0}, {0, 0}, nullptr},
        DragCase{Tongue_View::kWaterSprayTool,
                 "sprayer",
                 &Tongue_View::waterSprayer,
                 {230, -100},
                 {-120, 100},
                 "Shower.mp3"},
        DragCase{Tongue_View::kDryerTool,
                 "dryer",
                 &Tongue_View::waterDryer,
                 {50, -300},
                 {-80, 100},
                 nullptr},
        DragCase{Tongue_View::kInjurySprayTool,
                 "spray",
                 &Tongue_View::injurySpray,
                 {0, 0},
                 {80, 110},
                 "Spray.mp3"},
        DragCase{Tongue_View::kInjurySprayTool,
                 "sprayCloud",
                 &Tongue_View::sprayCloud,
                 {75, 110},
                 {80, 110},
                 "Spray.mp3"},
        DragCase{Tongue_View::kBandageTool,
                 "bandage",
                 &Tongue_View::dragBandage,
                 {0, 0},
                 {0, 0},
                 nullptr}),
    [](const ::testing::TestParamInfo<DragCase>& param) { return std::string(param.param.name); });

// A released tool flies back in 0.75 s when the last move was right of x 350, else in 0.25 s;
// then it is parked and its button comes back.
struct ReturnCase {
    Tongue_View::Tool tool;
    const char* name;
    QELImage* Tongue_View::*sprite;
    Vec2 home;
    const char* button;
};

void PrintTo(const ReturnCase& c, std::ostream* out) {
    *out << c.name;
}

class TongueReturnTest : public TongueToolsTest, public ::testing::WithParamInterface<ReturnCase> {
protected:
    void pickAndDragTo(Vec2 to) {
        const ReturnCase c = GetParam();
        touch.down(kTray[c.tool]);
        if (c.tool == Tongue_View::kDryerTool) {
            touch.up(kTray[c.tool]);
            touch.down(kDryerGrip);
        }
        touch.move(to);
    }
    // Released now from where it stands: close to home just before `seconds`, then parked
    // with its button back and the controls offered again.
    void expectReturnAfter(float seconds) {
        const ReturnCase c = GetParam();
        QELImage* sprite = m_scene->*c.sprite;
        const float path = (sprite->getPosition() - c.home).length();
        step(seconds - 0.05f);
        EXPECT_LT((sprite->getPosition() - c.home).length(), path * 0.25f)
            << "at (" << sprite->getPosition().x << ", " << sprite->getPosition().y << ")";
        EXPECT_FALSE(controlsOffered());
        step(0.1f);
        EXPECT_AT(sprite, kParked.x, kParked.y);
        EXPECT_AT(m_scene->toolMarker, kParked.x, kParked.y);
        EXPECT_TRUE(buttonShows(m_scene->tray.tools[c.tool].button, c.button));
        EXPECT_TRUE(controlsOffered());
    }
};

TEST_P(TongueReturnTest, FromTheRightHalfItFliesHomeIn075s) {
    Tongue_View* scene = startWithTray();
    pickAndDragTo(kRightEmpty);
    touch.up(kRightEmpty);
    EXPECT_FLOAT_EQ(scene->returnDuration, 0.75f);
    expectReturnAfter(0.75f);
}

TEST_P(TongueReturnTest, FromTheLeftHalfItFliesHomeIn025s) {
    Tongue_View* scene = startWithTray();
    pickAndDragTo(kLeftEmpty);
    touch.up(kLeftEmpty);
    EXPECT_FLOAT_EQ(scene->returnDuration, 0.25f);
    expectReturnAfter(0.25f);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, TongueReturnTest,
    ::testing::Values(
        ReturnCase{Tongue_View::kIceTool, "ice", &Tongue_View::ice, {210, 91}, "ice_btn.png"},
        ReturnCase{Tongue_View::kWaterSprayTool,
                   "sprayer",
                   &Tongue_View::waterSprayer,
                   {600, 0},
                   "water_spray_btn.png"},
        ReturnCase{Tongue_View::kDryerTool,
                   "dryer",
                   &Tongue_View::waterDryer,
                   {510, -100},
                   "water_dryer_btn.png"},
        ReturnCase{Tongue_View::kInjurySprayTool,
                   "spray",
                   &Tongue_View::injurySpray,
                   {585, 91},
                   "injury_spray_btn.png"},
        ReturnCase{Tongue_View::kBandageTool,
                   "bandage",
                   &Tongue_View::dragBandage,
                   {705, 91},
                   "bandage_btn.png"}),
    [](const ::testing::TestParamInfo<ReturnCase>& param) {
        return std::string(param.param.name);
    });

TEST_F(TongueToolsTest, ATapWithoutAMoveUsesTheLastMovesDuration) {
    Tongue_View* scene = startWithTray();
    // At the start there was no move: the ice is back at once.
    touch.tap(kTray[Tongue_View::kIceTool]);
    stepFrames(2);
    EXPECT_AT(scene->ice, kParked.x, kParked.y);
    EXPECT_TRUE(controlsOffered());
    // After a move on the right, a plain tap takes 0.75 s again.
    touch.down(kTray[Tongue_View::kIceTool]);
    touch.move(kRightEmpty);
    touch.up(kRightEmpty);
    step(1.0f);
    touch.tap(kTray[Tongue_View::kIceTool]);
    EXPECT_FLOAT_EQ(scene->returnDuration, 0.75f);
    step(0.5f);
    EXPECT_FALSE(controlsOffered());
    step(0.4f);
    EXPECT_TRUE(controlsOffered());
}

TEST_F(TongueToolsTest, TheSprayerRaisesTheWaterOncePerDrag) {
    Tongue_View* scene = startWithTray();
    touch.down(kTray[Tongue_View::kWaterSprayTool]);
    touch.move(kSprayerOnWater);
    EXPECT_FALSE(scene->waterRisePending);
    step(1.0f);
    // Off the water and back on: the rise is not started again, so it ends on time.
    touch.move(kRightEmpty);
    touch.move(kSprayerOnWater);
    step(1.05f);
    EXPECT_AT(scene->water, 391, 390);
    EXPECT_TRUE(sounds().isEffectPlaying(effectId("Shower.mp3")));
    touch.up(kSprayerOnWater);
    EXPECT_FALSE(sounds().isEffectPlaying(effectId("Shower.mp3")));
    EXPECT_GE(timesCalled("stopAllEffects"), 1);
}

TEST_F(TongueToolsTest, ReleasingTheSprayerDuringTheRiseLeavesTheWaterPartWay) {
    Tongue_View* scene = startWithTray();
    touch.down(kTray[Tongue_View::kWaterSprayTool]);
    touch.move(kSprayerOnWater);
    step(1.0f);
    touch.up(kSprayerOnWater);
    const float partWay = scene->water->getPositionY();
    EXPECT_GT(partWay, 375.0f);
    EXPECT_LT(partWay, 383.0f);
    step(2.0f);
    EXPECT_FLOAT_EQ(scene->water->getPositionY(), partWay);
    // The next drag may raise it again.
    touch.down(kTray[Tongue_View::kWaterSprayTool]);
    touch.move(kSprayerOnWater);
    step(2.1f);
    EXPECT_AT(scene->water, 391, 390);
    touch.up(kSprayerOnWater);
}

TEST_F(TongueToolsTest, LeftOfItsLimitTheSprayerFreezesAndTheMoveEnds) {
    Tongue_View* scene = startWithTray();
    touch.down(kTray[Tongue_View::kWaterSprayTool]);
    touch.move({300, 300});
    const Vec2 before = scene->waterSprayer->getPosition();
    const float durationBefore = scene->returnDuration;
    touch.move({223, 600});
    EXPECT_AT(scene->waterSprayer, before.x, before.y);
    // The gaze and the return time still follow the finger.
    EXPECT_FLOAT_EQ(scene->returnDuration, durationBefore);
    EXPECT_TRUE(near(scene->touchPoint, {223, 600}));
    touch.move({224, 600});
    EXPECT_AT(scene->waterSprayer, 224 + 230, 600 - 100);
    touch.up({224, 600});
}

TEST_F(TongueToolsTest, TheDryerMustBeTouchedAndLowersOnlyRaisedWater) {
    Tongue_View* scene = startWithTray();
    // On the low water the dryer does nothing and makes no sound.
    touch.tap(kTray[Tongue_View::kDryerTool]);
    EXPECT_FALSE(scene->dryerHeld);
    touch.down(kDryerGrip);
    EXPECT_TRUE(scene->dryerHeld);
    EXPECT_TRUE(scene->waterLowerPending);
    touch.move(kDryerOnWater);
    step(0.5f);
    EXPECT_AT(scene->water, 391, 368);
    EXPECT_EQ(timesPlayed("Dryer.mp3"), 0);
    touch.up(kDryerOnWater);
    step(1.0f);

    raiseWater();
    ASSERT_TRUE(near(scene->water->getPosition(), {391, 390}));
    touch.tap(kTray[Tongue_View::kDryerTool]);
    touch.down(kDryerGrip);
    touch.move(kDryerOnWater);
    const unsigned dryer = effectId("Dryer.mp3");
    ASSERT_NE(dryer, 0u);
    EXPECT_TRUE(sounds().isEffectPlaying(dryer));
    step(1.0f);
    // Off the water it stops where it is and the sound pauses.
    touch.move(kRightEmpty);
    const float stopped = scene->water->getPositionY();
    EXPECT_GT(stopped, 370.0f);
    EXPECT_LT(stopped, 388.0f);
    EXPECT_TRUE(sounds().isEffectPaused(dryer));
    step(0.5f);
    EXPECT_FLOAT_EQ(scene->water->getPositionY(), stopped);
    // Back on it, it starts lowering again (2 s from where it stands) and the sound resumes.
    touch.move(kDryerOnWater);
    EXPECT_FALSE(sounds().isEffectPaused(dryer));
    step(2.1f);
    EXPECT_AT(scene->water, 391, 368);
    touch.up(kDryerOnWater);
    EXPECT_FALSE(sounds().isEffectPlaying(dryer));
    EXPECT_TRUE(eyeAnimationScheduled());
}

// A touch takes hold of one tool at most: with the ice put by hand under the dryer's grip,
// the touch takes the dryer (first of the two in the scene's hand order) and not the ice.
TEST_F(TongueToolsTest, ATouchOnTwoToolsTakesOnlyTheFirst) {
    Tongue_View* scene = startWithTray();
    touch.tap(kTray[Tongue_View::kDryerTool]);
    scene->ice->setPosition(kDryerGrip);
    touch.down(kDryerGrip);
    EXPECT_TRUE(scene->dryerHeld);
    EXPECT_FALSE(scene->iceHeld);
    touch.move(kDryerGrip + kiln::Vec2(0, 20));
    EXPECT_TRUE(near(scene->ice->getPosition(), kDryerGrip));
    touch.up(kDryerGrip + kiln::Vec2(0, 20));
}

TEST_F(TongueToolsTest, AboveItsLimitTheDryerFreezes) {
    Tongue_View* scene = startWithTray();
    touch.tap(kTray[Tongue_View::kDryerTool]);
    touch.down(kDryerGrip);
    touch.move({400, 669});
    EXPECT_AT(scene->waterDryer, 450, 369);
    touch.move({400, 670});
    EXPECT_AT(scene->waterDryer, 450, 369);
    touch.up({400, 670});
}

TEST_F(TongueToolsTest, TheSprayWhitensTheWoundItTouches) {
    Tongue_View* scene = startWithTray();
    touch.down(kTray[Tongue_View::kInjurySprayTool]);
    touch.move(kSprayOnInjury3);
    EXPECT_TRUE(shows(scene->injuries[2], "injury_white3.png"));
    EXPECT_TRUE(shows(scene->injuries[0], "injury1.png"));
    EXPECT_TRUE(leftEyeShut());
    // Over injury 1 the wound whitens, but the tests of injuries 2 and 3 that follow open the
    // left eye again.
    touch.move(kSprayOnInjury1);
    EXPECT_TRUE(shows(scene->injuries[0], "injury_white1.png"));
    EXPECT_FALSE(leftEyeShut());
    // Injury 2 is parked: never reached.
    EXPECT_TRUE(shows(scene->injuries[1], "injury2.png"));
    touch.up(kSprayOnInjury1);
    EXPECT_FALSE(sounds().isEffectPlaying(effectId("Spray.mp3")));
    EXPECT_TRUE(eyeAnimationScheduled());
    EXPECT_AT(scene->sprayCloud, 110000, 1200000);
}

TEST_F(TongueToolsTest, TheIceWearsThePainMarkAwayThenItIsParked) {
    Tongue_View* scene = startWithTray();
    touch.down(kTray[Tongue_View::kIceTool]);
    for (int move = 1; move <= 84; ++move)
        touch.move(kPain);
    EXPECT_EQ(scene->painMark->getOpacity(), 3);
    EXPECT_TRUE(leftEyeShut());
    EXPECT_EQ(starBursts(), 0);
    touch.move(kPain);  // the 85th
    EXPECT_EQ(scene->painMark->getOpacity(), 0);
    ASSERT_EQ(starBursts(), 1);
    EXPECT_AT(scene->painMark, 222, 382);
    touch.move(kPain);
    touch.move(kPain);
    EXPECT_EQ(starBursts(), 1);
    EXPECT_AT(scene->painMark, 222, 382);
    touch.move(kPain);  // the 88th finds it small enough
    EXPECT_AT(scene->painMark, 100000, 10000);
    EXPECT_EQ(starBursts(), 1);
    // Nothing is left to ice: the eye opens.
    touch.move(kPain);
    EXPECT_FALSE(leftEyeShut());
    touch.up(kPain);
}

TEST_F(TongueToolsTest, OffThePainMarkTheIceOpensTheEye) {
    Tongue_View* scene = startWithTray();
    touch.down(kTray[Tongue_View::kIceTool]);
    touch.move(kPain);
    EXPECT_TRUE(leftEyeShut());
    EXPECT_EQ(scene->painMark->getOpacity(), 252);
    EXPECT_FLOAT_EQ(scene->painMark->getScaleX(), 0.99f);
    touch.move(kRightEmpty);
    EXPECT_FALSE(leftEyeShut());
    EXPECT_EQ(scene->painMark->getOpacity(), 252);
    touch.up(kRightEmpty);
}

// Once the germs are gone every touch's end stops the effects; the bandage's placement ends
// the drag, and its sound plays on through that stop.
TEST_F(TongueToolsTest, TheBandagesSoundIsHeardThroughTheTouchsEnd) {
    Tongue_View* scene = startWithTray();
    for (QELImage* germ : scene->tongueForks.germs) {
        touch.tap(germ->getPosition());
        step(0.3f);
    }
    touch.down(kTray[Tongue_View::kBandageTool]);
    touch.move(kInjury1);
    ASSERT_EQ(timesPlayed("BandaidAdd.mp3"), 1);
    const int stops = timesCalled("stopAllEffects");
    touch.up(kInjury1);
    EXPECT_EQ(timesCalled("stopAllEffects"), stops + 1);
    EXPECT_TRUE(held("BandaidAdd.mp3"));
}

TEST_F(TongueToolsTest, ABandageOnAWoundOpensTheColourView) {
    Tongue_View* scene = startWithTray();
    touch.down(kTray[Tongue_View::kBandageTool]);
    touch.move(kInjury1);
    EXPECT_EQ(timesPlayed("BandaidAdd.mp3"), 1);
    EXPECT_EQ(scene->pendingBandage, 1);
    EXPECT_TRUE(scene->injury1Bandaged);
    EXPECT_FALSE(scene->bandageHeld);
    EXPECT_FALSE(scene->dragBandage->isVisible());
    EXPECT_FALSE(scene->tray.tools[Tongue_View::kBandageTool].menu->isEnabled());
    ASSERT_NE(scene->bandageView, nullptr);
    EXPECT_EQ(scene->bandageView->getParent(), scene);
    EXPECT_EQ(scene->bandageView->getZOrder(), 700);
    touch.up(kInjury1);
    // The spin ends at 15 degrees; the tray comes back after 1 s with the bandage's image.
    step(0.7f);
    EXPECT_TRUE(scene->placedBandages[0]->isVisible());
    EXPECT_FALSE(scene->placedBandages[2]->isVisible());
    EXPECT_NEAR(std::fmod(scene->placedBandages[0]->getRotation(), 360.0f), 15.0f, 0.01f);
    EXPECT_FALSE(controlsOffered());
    step(0.4f);
    EXPECT_TRUE(controlsOffered());
    EXPECT_TRUE(
        buttonShows(scene->tray.tools[Tongue_View::kBandageTool].button, "bandage_btn.png"));
    // Released on the wound, the bandage does not fly back.
    EXPECT_FALSE(scene->dragBandage->isVisible());
}

// The colour chosen in the view (or none) is the placed bandage's image.
struct ColourCase {
    const char* name;
    Vec2 press;
    const char* image;
};

void PrintTo(const ColourCase& c, std::ostream* out) {
    *out << c.name;
}

class TongueColourTest : public TongueToolsTest,
                         public ::testing::WithParamInterface<ColourCase> {};

TEST_P(TongueColourTest, ThePlacedBandageTakesTheChosenColour) {
    const ColourCase c = GetParam();
    Tongue_View* scene = startWithTray();
    touch.down(kTray[Tongue_View::kBandageTool]);
    touch.move(kInjury3);
    touch.up(kInjury3);
    EXPECT_EQ(scene->pendingBandage, 3);
    step(0.5f);
    touch.tap(c.press);
    // Nothing changes until the view has closed itself (1.3 s after the choice).
    step(1.25f);
    EXPECT_EQ(scene->pendingBandage, 3);
    EXPECT_TRUE(shows(scene->placedBandages[2], "bandage1.png"));
    step(0.1f);
    EXPECT_EQ(scene->pendingBandage, 0);
    EXPECT_FALSE(bandaidSelectionCheck);
    EXPECT_TRUE(shows(scene->placedBandages[2], c.image));
    EXPECT_FLOAT_EQ(scene->placedBandages[2]->getRotation(), 0.0f);
    EXPECT_AT(scene->dragBandage, kParked.x, kParked.y);
    EXPECT_TRUE(scene->tray.tools[Tongue_View::kBandageTool].menu->isEnabled());
    EXPECT_FALSE(scene->bandageView->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Colours, TongueColourTest,
                         ::testing::Values(ColourCase{"closed", kViewClose, "bandage1.png"},
                                           ColourCase{"colour3", kViewColour3, "bandage3.png"},
                                           ColourCase{"colour7", kViewColour7, "bandage7.png"}),
                         [](const ::testing::TestParamInfo<ColourCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(TongueToolsTest, TheWoundHealsOnTheEleventhSecondAfterItsColour) {
    Tongue_View* scene = startWithTray();
    bandage(kInjury1, kViewColour3);
    ASSERT_TRUE(shows(scene->placedBandages[0], "bandage3.png"));
    step(10.5f);
    EXPECT_EQ(scene->injuries[0]->getOpacity(), 255);
    EXPECT_EQ(timesPlayed("Bandaid Removing.mp3"), 0);
    EXPECT_EQ(scene->bandageTimer1, 10);
    step(1.0f);
    EXPECT_EQ(scene->injuries[0]->getOpacity(), 0);
    EXPECT_EQ(timesPlayed("Bandaid Removing.mp3"), 1);
    EXPECT_EQ((childrenAt<QELParticle>(kInjury1)), 1);
    step(0.6f);
    EXPECT_EQ(scene->placedBandages[0]->getOpacity(), 0);
    // Healed for good: the countdown has stopped.
    step(3.0f);
    EXPECT_EQ(timesPlayed("Bandaid Removing.mp3"), 1);
    EXPECT_EQ(scene->bandageTimer1, 10);
}

TEST_F(TongueToolsTest, TwoBandagesCountDownEachOnItsOwn) {
    Tongue_View* scene = startWithTray();
    bandage(kInjury1, kViewClose);
    step(3.0f);
    bandage(kInjury3, kViewColour7);
    // Bandage 1 got its colour about 5.3 s before bandage 3.
    EXPECT_GT(scene->bandageTimer1, scene->bandageTimer3 + 3);
    step(6.5f);
    EXPECT_EQ(scene->injuries[0]->getOpacity(), 0);
    EXPECT_EQ(scene->injuries[2]->getOpacity(), 255);
    step(5.5f);
    EXPECT_EQ(scene->injuries[2]->getOpacity(), 0);
    EXPECT_EQ(timesPlayed("Bandaid Removing.mp3"), 2);
    EXPECT_TRUE(shows(scene->placedBandages[0], "bandage1.png"));
    EXPECT_TRUE(shows(scene->placedBandages[2], "bandage7.png"));
}

TEST_F(TongueToolsTest, EachWoundTakesOneBandageAndAMissGoesBackToTheTray) {
    Tongue_View* scene = startWithTray();
    bandage(kInjury1, kViewClose);
    const int added = timesPlayed("BandaidAdd.mp3");
    touch.down(kTray[Tongue_View::kBandageTool]);
    touch.move(kInjury1);
    EXPECT_EQ(timesPlayed("BandaidAdd.mp3"), added);
    EXPECT_TRUE(scene->bandageHeld);
    EXPECT_AT(scene->dragBandage, kInjury1.x, kInjury1.y);
    touch.move(kRightEmpty);
    touch.up(kRightEmpty);
    step(0.7f);
    EXPECT_LT((scene->dragBandage->getPosition() - Vec2(705, 91)).length(), 60.0f);
    step(0.1f);
    EXPECT_AT(scene->dragBandage, kParked.x, kParked.y);
    EXPECT_FALSE(scene->dragBandage->isVisible());
    EXPECT_FALSE(scene->bandageHeld);
    EXPECT_TRUE(controlsOffered());
    EXPECT_TRUE(
        buttonShows(scene->tray.tools[Tongue_View::kBandageTool].button, "bandage_btn.png"));
}

TEST_F(TongueToolsTest, AStaleFlagDoesNotAnswerForANewView) {
    Tongue_View* scene = startWithTray();
    // Left up by a colour view whose scene was left before it could read it.
    bandaidSelectionCheck = true;
    touch.down(kTray[Tongue_View::kBandageTool]);
    touch.move(kInjury1);
    touch.up(kInjury1);
    step(0.5f);
    EXPECT_EQ(scene->pendingBandage, 1);
    EXPECT_TRUE(scene->bandageView->isVisible());
    touch.tap(kViewColour7);
    step(1.4f);
    EXPECT_EQ(scene->pendingBandage, 0);
    EXPECT_TRUE(shows(scene->placedBandages[0], "bandage7.png"));
}

// Without a valid patient the rig is absent; every tool and target still plays.
TEST_F(TongueToolsTest, APatientOutsideOneToFourStillPlays) {
    Tongue_View* scene = startWithTray(0);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->rig.pupilL, nullptr);
    touch.tap(scene->tongueForks.germs[1]->getPosition());
    EXPECT_EQ(scene->tongueForks.germState[1], 3);
    touch.down(kFork0Grip);
    touch.move(kFork0Grip + Vec2(0, 95));
    EXPECT_EQ(scene->tongueForks.forkState[0], 2);
    touch.up(kFork0Grip + Vec2(0, 95));
    step(1.0f);
    touch.down(kTray[Tongue_View::kIceTool]);
    touch.move(kPain);
    EXPECT_EQ(scene->painMark->getOpacity(), 252);
    touch.up(kPain);
    step(1.0f);
    touch.down(kTray[Tongue_View::kInjurySprayTool]);
    touch.move(kSprayOnInjury3);
    EXPECT_TRUE(shows(scene->injuries[2], "injury_white3.png"));
    touch.up(kSprayOnInjury3);
    step(1.0f);
    touch.tap(kForehead);
    step(0.1f);
    touch.tap(kForehead);
    step(1.0f);
    EXPECT_TRUE(controlsOffered());
}

// The flinch of a double tap jolts the low water with the mouth; the relax puts it back.
TEST_F(TongueToolsTest, ADoubleTapJoltsOnlyLowWater) {
    Tongue_View* scene = startWithTray();
    touch.tap(kForehead);
    step(0.1f);
    touch.tap(kForehead);
    step(0.35f);
    EXPECT_EQ(timesPlayed("oye.m4a"), 1);
    EXPECT_AT(scene->water, 391, 378);
    EXPECT_AT(scene->rig.lowerTeeth, 390, 392);
    step(0.5f);
    EXPECT_AT(scene->water, 391, 368);
    EXPECT_AT(scene->rig.lowerTeeth, 390, 382);

    raiseWater();
    touch.tap(kForehead);
    step(0.1f);
    touch.tap(kForehead);
    step(0.35f);
    EXPECT_EQ(timesPlayed("oye.m4a"), 2);
    EXPECT_AT(scene->water, 391, 390);
    step(0.5f);
    EXPECT_AT(scene->water, 391, 390);
}

}  // namespace
}  // namespace tongue_test
