// The tongue injury scene as its set-up leaves it: the node tree, where everything stands, the
// state it starts from, what runs by itself, and where its navigation leads.

#include <string>
#include <vector>

#include "Level_Screen.h"
#include "QELButton.h"
#include "QELLayer.h"
#include "QELParticle.h"
#include "TongueSceneFixture.h"
#include "Tongue_Cleaner_View.h"

namespace tongue_test {
namespace {

using kiln::Vec2;

// Starts the tongue scene fresh for each test, advances simulated time with step or stepFrames,
// and reads the scene's own members, the images its sprites show and the recorded sounds. Steps
// add up within a test, so each expected value depends on the time passed since start, and moving
// or resizing one step shifts every check after it. Tests that use start see the scene before the
// bag opens; the navigation tests at the end use startWithTray. The parameterised place test
// covers single sprites, while the other tests check groups, timed actions, the gaze and the ways
// out of the scene.
class TongueLayoutTest : public TongueSceneTest {};

TEST_F(TongueLayoutTest, StartsFromTheInitialState) {
    Tongue_View* scene = start();
    // A fatal check, because everything below reads through this pointer.
    ASSERT_NE(scene, nullptr);
    for (std::size_t i = 0; i < TongueForks::kForks; ++i)
        EXPECT_EQ(scene->tongueForks.forkState[i], 0) << i;
    for (std::size_t i = 0; i < TongueForks::kGerms; ++i) {
        EXPECT_EQ(scene->tongueForks.germState[i], 0) << i;
        EXPECT_EQ(scene->tongueForks.germBlasted[i], 0) << i;
    }
    EXPECT_EQ(scene->tongueForks.pullPhase, 0);
    EXPECT_FALSE(scene->tongueForks.forkDragActive);
    EXPECT_EQ(scene->tongueForks.ouchState, 0);
    EXPECT_FALSE(scene->iceHeld || scene->waterSprayHeld || scene->dryerHeld ||
                 scene->injurySprayHeld || scene->bandageHeld);
    EXPECT_FALSE(scene->waterRisePending || scene->waterLowerPending);
    EXPECT_FALSE(scene->showerSoundPending() || scene->dryerSoundPending() ||
                 scene->spraySoundPending());
    EXPECT_FALSE(scene->injury1Bandaged || scene->injury3Bandaged);
    // Holds the number of the wound whose colour view is open, 1 or 3 in the tool tests; 0 means
    // no bandage is waiting for a colour.
    EXPECT_EQ(scene->pendingBandage, 0);
    EXPECT_EQ(scene->bandageTimer1 + scene->bandageTimer3, 0);
    EXPECT_EQ(scene->tray.bagFlag, 1);
    // The same y as the five open tray points in kTray and as the hidden menus at (83, 91).
    EXPECT_FLOAT_EQ(scene->tray.trayY, 91.0f);
    // Zero until the first drag sets it, so a tool tapped before any move is parked again at once
    // instead of flying back over 0.75 s or 0.25 s.
    EXPECT_FLOAT_EQ(scene->returnDuration, 0.0f);
    EXPECT_TRUE(scene->isTouchEnabled());
    // Without keypad input the Back key could not take the player out of the scene, which the
    // leaving test below depends on.
    EXPECT_TRUE(scene->isKeypadEnabled());
}

TEST_F(TongueLayoutTest, TheSceneLayerHoldsBackgroundThreeLayersThenTheControls) {
    Tongue_View* scene = start();
    const auto& children = scene->getChildren();
    // Fatal, since the next lines index the first four children. It is a lower bound because the
    // controls follow them in the same list.
    ASSERT_GE(children.size(), 4u);
    EXPECT_EQ(children[0], scene->rig.background);
    EXPECT_EQ(children[1], scene->rig.bodyLayer);
    EXPECT_EQ(children[2], scene->rig.faceLayer);
    EXPECT_EQ(children[3], scene->rig.tongueLayer);
    EXPECT_AT(scene->rig.tongueLayer, 0, 0);
    // The tongue and what stands on it belong to the swaying layer.
    EXPECT_EQ(scene->rig.tongue->getParent(), scene->rig.tongueLayer);
    // A fork and its skin are separate sprites, so both parents are checked: one hung on another
    // layer would stand still while the tongue turns under it.
    for (std::size_t i = 0; i < TongueForks::kForks; ++i) {
        EXPECT_EQ(scene->tongueForks.forks[i]->getParent(), scene->rig.tongueLayer);
        EXPECT_EQ(scene->tongueForks.forkSkins[i]->getParent(), scene->rig.tongueLayer);
    }
    for (QELImage* germ : scene->tongueForks.germs)
        EXPECT_EQ(germ->getParent(), scene->rig.tongueLayer);
    EXPECT_EQ(scene->tongueForks.blastSprite->getParent(), scene->rig.tongueLayer);
    // The wounds, the mouth, the bandages and the pain mark move with the face.
    for (kiln::Node* node :
         std::vector<kiln::Node*>{scene->injuries[0], scene->water, scene->rig.lowerTeeth,
                                  scene->placedBandages[0], scene->painMark, scene->rig.nose})
        EXPECT_EQ(node->getParent(), scene->rig.faceLayer);
    // The tools are the scene layer's.
    for (kiln::Node* node : std::vector<kiln::Node*>{
             scene->ice, scene->waterSprayer, scene->waterDryer, scene->injurySpray,
             scene->sprayCloud, scene->dragBandage, scene->toolMarker, scene->hint.banner})
        EXPECT_EQ(node->getParent(), scene) << node->typeName();
    // Lower than the 500 of the star bursts and the 700 of the bandage colour view that the tool
    // tests look for.
    EXPECT_EQ(scene->navigation.levelMenu->getZOrder(), 100);
    EXPECT_EQ(scene->navigation.levelButton->getTag(), 1001);
}

// Where the set-up puts the scene's own sprites (design points = window points here).
struct PlaceCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the list and made
    // only of letters, digits and underscores.
    const char* name;
    // A getter instead of a sprite pointer, because the cases are built before any scene exists;
    // the test calls it on the scene it has just started. Only lambdas without captures convert to
    // this type.
    QELImage* (*sprite)(const Tongue_View&);
    Vec2 point;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name on
// failure; otherwise it would dump the struct's raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* out) {
    *out << c.name;
}

// The fixture already brings GoogleTest's Test base, so only the parameter interface is mixed in;
// TestWithParam would add a second one.
class TonguePlaceTest : public TongueSceneTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(TonguePlaceTest, StandsWhereTheSetUpPutsIt) {
    Tongue_View* scene = start();
    QELImage* sprite = GetParam().sprite(*scene);
    // Rig sprites are null when the patient number has no rig, so a missing sprite has to stop the
    // test before its position is read.
    ASSERT_NE(sprite, nullptr);
    EXPECT_AT(sprite, GetParam().point.x, GetParam().point.y);
}

// The tools, spray cloud and marker wait at (200000, -3800000), far off the screen, until first
// used. After a return they are parked at kParked instead, so the two points must not be mixed up.
INSTANTIATE_TEST_SUITE_P(
    Sprites, TonguePlaceTest,
    ::testing::Values(
        PlaceCase{"throat", [](const Tongue_View& v) { return v.rig.throatInner; }, {386, 410}},
        PlaceCase{"tongueBack", [](const Tongue_View& v) { return v.rig.tongueBack; }, {396, 408}},
        PlaceCase{
            "smallTongue", [](const Tongue_View& v) { return v.rig.smallTongue; }, {395, 408}},
        PlaceCase{"water", [](const Tongue_View& v) { return v.water; }, {391, 368}},
        PlaceCase{"upperLip2", [](const Tongue_View& v) { return v.rig.upperLip2; }, {387, 410}},
        PlaceCase{"upperTeeth", [](const Tongue_View& v) { return v.rig.upperTeeth; }, {389, 451}},
        PlaceCase{"upperLip1", [](const Tongue_View& v) { return v.rig.upperLip1; }, {387, 410}},
        PlaceCase{"lowerTeeth", [](const Tongue_View& v) { return v.rig.lowerTeeth; }, {390, 382}},
        PlaceCase{
            "lipsSideView", [](const Tongue_View& v) { return v.rig.lipsSideView; }, {387, 410}},
        PlaceCase{"nose", [](const Tongue_View& v) { return v.rig.nose; }, {385, 510}},
        PlaceCase{"tongue", [](const Tongue_View& v) { return v.rig.tongue; }, {410, 359}},
        PlaceCase{"painMark", [](const Tongue_View& v) { return v.painMark; }, {222, 382}},
        PlaceCase{"hintBanner", [](const Tongue_View& v) { return v.hint.banner; }, {679, 293}},
        PlaceCase{"blast",
                  [](const Tongue_View& v) { return v.tongueForks.blastSprite; },
                  {10000, 100000}},
        PlaceCase{"ice", [](const Tongue_View& v) { return v.ice; }, {200000, -3800000}},
        PlaceCase{
            "sprayer", [](const Tongue_View& v) { return v.waterSprayer; }, {200000, -3800000}},
        PlaceCase{"dryer", [](const Tongue_View& v) { return v.waterDryer; }, {200000, -3800000}},
        PlaceCase{
            "injurySpray", [](const Tongue_View& v) { return v.injurySpray; }, {200000, -3800000}},
        PlaceCase{
            "sprayCloud", [](const Tongue_View& v) { return v.sprayCloud; }, {200000, -3800000}},
        PlaceCase{
            "dragBandage", [](const Tongue_View& v) { return v.dragBandage; }, {200000, -3800000}},
        PlaceCase{"marker", [](const Tongue_View& v) { return v.toolMarker; }, {200000, -3800000}}),
    [](const ::testing::TestParamInfo<PlaceCase>& param) { return std::string(param.param.name); });

TEST_F(TongueLayoutTest, WoundsBandagesAndThePainMark) {
    Tongue_View* scene = start();
    EXPECT_AT(scene->injuries[0], 244, 453);
    EXPECT_AT(scene->injuries[1], 10000, 100000);  // injury 2 never shows
    EXPECT_AT(scene->injuries[2], 492, 412);
    // Each bandage lies slightly off its wound: the first is 4 right of and 9 below injury 1, the
    // third 4 right of and 2 below injury 3. The second shares the third's point.
    const Vec2 bandagePoints[3] = {{248, 444}, {496, 410}, {496, 410}};
    const float bandageRotations[3] = {15, 15, 0};
    for (std::size_t n = 0; n < 3; ++n) {
        QELImage* bandage = scene->placedBandages[n];
        EXPECT_FALSE(bandage->isVisible()) << n;
        EXPECT_AT(bandage, bandagePoints[n].x, bandagePoints[n].y);
        EXPECT_FLOAT_EQ(bandage->getRotation(), bandageRotations[n]) << n;
        // This default image is also what stays on the wound when the colour view is closed
        // without a choice.
        EXPECT_TRUE(shows(bandage, "bandage1.png")) << n;
    }
    // Each ice move over the mark takes 3 off the opacity, so starting at 255 it needs 255 / 3 =
    // 85 moves to vanish, the count the ice test relies on.
    EXPECT_EQ(scene->painMark->getOpacity(), 255);
    EXPECT_FLOAT_EQ(scene->painMark->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(scene->water->getScaleX(), 0.85f);
    EXPECT_FLOAT_EQ(scene->water->getScaleY(), 1.0f);
    // The anchor is on the image's right edge at 0.71 of its height, so the tongue's point (410,
    // 359) is that spot and not the image's centre.
    EXPECT_FLOAT_EQ(scene->rig.tongue->getAnchorPoint().x, 1.0f);
    EXPECT_FLOAT_EQ(scene->rig.tongue->getAnchorPoint().y, 0.71f);
    // The marker carries a held tool's contact point and is never meant to be seen at the start.
    EXPECT_FALSE(scene->toolMarker->isVisible());
    // The hint board is folded up; the Next item is squeezed to 0.8 of its height.
    EXPECT_FLOAT_EQ(scene->hint.banner->getScaleY(), 0.0f);
    EXPECT_TRUE(shows(scene->hint.banner, "Tongue_CleanHint.png"));
    // Must agree with kNext in the fixture, the point the navigation test taps.
    EXPECT_AT(scene->navigation.nextMenu, 696, 390);
    EXPECT_FLOAT_EQ(scene->navigation.nextButton->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(scene->navigation.nextButton->getScaleY(), 0.8f);
}

TEST_F(TongueLayoutTest, ThreeForksStandInTheTongueAndTheFourthIsParked) {
    Tongue_View* scene = start();
    const Vec2 skins[3] = {{197, 324}, {265, 265}, {307, 387}};
    // Each fork stands 1 right of and 10 below its skin, for example (197, 324) and (198, 314).
    const Vec2 forks[3] = {{198, 314}, {266, 255}, {308, 377}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_AT(scene->tongueForks.forkSkins[i], skins[i].x, skins[i].y);
        EXPECT_AT(scene->tongueForks.forks[i], forks[i].x, forks[i].y);
    }
    // The fourth skin and fork are parked at different points, so they are checked separately, yet
    // the loop below still expects them to have the same scales and anchors as the others.
    EXPECT_AT(scene->tongueForks.forkSkins[3], 100000, 1000000);
    EXPECT_AT(scene->tongueForks.forks[3], 10000, 10000);
    for (std::size_t i = 0; i < TongueForks::kForks; ++i) {
        EXPECT_FLOAT_EQ(scene->tongueForks.forkSkins[i]->getScaleX(), 0.8f) << i;
        EXPECT_FLOAT_EQ(scene->tongueForks.forkSkins[i]->getScaleY(), 0.6f) << i;
        EXPECT_FLOAT_EQ(scene->tongueForks.forks[i]->getScaleY(), 1.0f) << i;
        EXPECT_FLOAT_EQ(scene->tongueForks.forks[i]->getAnchorPoint().x, 0.6f) << i;
        // Anchored on its bottom edge, a fork extends upwards from its point; the tool tests grip
        // fork 0 at y 420 although it stands at 314.
        EXPECT_FLOAT_EQ(scene->tongueForks.forks[i]->getAnchorPoint().y, 0.0f) << i;
    }
}

TEST_F(TongueLayoutTest, GermsCrawlPulseAndSoundFromTheStart) {
    Tongue_View* scene = start();
    const Vec2 points[3] = {{216, 308}, {275, 394}, {375, 412}};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_AT(scene->tongueForks.germs[i], points[i].x, points[i].y);
    EXPECT_FLOAT_EQ(scene->tongueForks.germs[2]->getRotation(), 90.0f);
    // The crawling loop runs before any touch.
    const unsigned loop = effectId("GermsMove.mp3");
    // An id of 0 means the sound was not played, so this must hold before the id is looked up.
    ASSERT_NE(loop, 0u);
    EXPECT_TRUE(sounds().effects().at(loop).loop);
    EXPECT_EQ(scene->tongueForks.germSoundId, loop);

    // Half a second in, every germ is at the top of its pulse; the blue one has swayed a
    // quarter of its way to 9 degrees, the green one to 6, the orange one stays turned.
    step(0.5f);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(scene->tongueForks.germs[i]->getScaleX(), 1.2f, 0.001f) << i;
        EXPECT_NEAR(scene->tongueForks.germs[i]->getScaleY(), 1.2f, 0.001f) << i;
    }
    // A quarter of 9 is 2.25, and for the green germ a quarter of 6 is 1.5.
    EXPECT_NEAR(scene->tongueForks.germs[0]->getRotation(), 2.25f, 0.01f);
    EXPECT_NEAR(scene->tongueForks.germs[1]->getRotation(), 1.5f, 0.01f);
    EXPECT_FLOAT_EQ(scene->tongueForks.germs[2]->getRotation(), 90.0f);
    step(0.5f);
    // One second in, the pulse is back at its resting size: up to 1.2 in the first half second,
    // down again in the second.
    EXPECT_NEAR(scene->tongueForks.germs[0]->getScaleX(), 1.0f, 0.001f);
    // The blue germ crawls through its eight frames, 0.4 s each: the third shows at 1.0 s.
    EXPECT_TRUE(shows(scene->tongueForks.germs[0], "playarea_blue_germs_3.png"));
}

TEST_F(TongueLayoutTest, TheTongueSwaysFiveDegreesEachWay) {
    Tongue_View* scene = start();
    // The checks fall on the turning points at 2, 6 and 8 s: 5 degrees out in 2 s, 10 degrees
    // across in 4 s, and back to upright in 2 s.
    step(2.0f);
    EXPECT_NEAR(scene->rig.tongueLayer->getRotation(), 5.0f, 0.01f);
    step(4.0f);
    EXPECT_NEAR(scene->rig.tongueLayer->getRotation(), -5.0f, 0.01f);
    step(2.0f);
    EXPECT_NEAR(scene->rig.tongueLayer->getRotation(), 0.0f, 0.01f);
}

TEST_F(TongueLayoutTest, TheTrayStaysHiddenUntilTheBagOpensItself) {
    Tongue_View* scene = start();
    ASSERT_EQ(scene->tray.toolMenus.size(), 5u);
    // The order must match Tongue_View::Tool, whose values index both the tray's tools and kTray
    // in the tool tests.
    const char* images[5] = {"ice_btn.png", "water_spray_btn.png", "water_dryer_btn.png",
                             "injury_spray_btn.png", "bandage_btn.png"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_FALSE(scene->tray.toolMenus[i]->isVisible()) << i;
        EXPECT_AT(scene->tray.toolMenus[i], 83, 91);
        EXPECT_TRUE(buttonShows(scene->tray.tools[i].button, images[i])) << images[i];
        EXPECT_FLOAT_EQ(scene->tray.tools[i].button->getScale(), 1.0f);
    }
    // The two steps bracket the opening: nothing at 0.45 s, sound and buttons by 0.55 s. One more
    // second lets the buttons finish sliding to their places.
    step(0.45f);
    EXPECT_EQ(timesPlayed("On bag.mp3"), 0);
    EXPECT_FALSE(scene->tray.toolMenus[0]->isVisible());
    step(0.1f);
    EXPECT_EQ(timesPlayed("On bag.mp3"), 1);
    EXPECT_TRUE(scene->tray.toolMenus[0]->isVisible());
    step(1.0f);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_AT(scene->tray.toolMenus[i], kTray[i].x, kTray[i].y);
}

TEST_F(TongueLayoutTest, EyesBlinkEveryThreeSecondsFromTheStart) {
    Tongue_View* scene = start();
    EXPECT_TRUE(shows(scene->rig.eyelidR, "Char1_EyeAnim1.png"));
    // The first blink starts at 3.0 s: its fifth frame (0.05 s each) shows at about 3.2 s.
    step(2.9f);
    EXPECT_TRUE(shows(scene->rig.eyelidR, "Char1_EyeAnim1.png"));
    // Brings the time to 3.22 s, that is 0.22 s into the blink; 0.22 / 0.05 = 4.4, so the fifth
    // frame is up until 3.25 s.
    step(0.32f);
    EXPECT_TRUE(shows(scene->rig.eyelidR, "Char1_EyeAnim5.png"));
    EXPECT_TRUE(shows(scene->rig.eyelidL, "Char1_EyeAnim5.png"));
}

// The rig differences of this scene for patient 2: the right eye white at x 483, and the
// right pupil turning around (472, 589) when a touch begins.
TEST_F(TongueLayoutTest, PatientTwoRightEyeAsThisSceneHasIt) {
    Tongue_View* scene = start(2);
    EXPECT_AT(scene->rig.eyeInnerR, 483, 604);
    // Straight above (472, 589): the pupil goes 8 up from that centre.
    touch.down({472, 900});
    // 589 + 8 = 597. The finger is directly above the centre, so x does not change, and its
    // distance does not matter, only its direction.
    EXPECT_AT(scene->rig.pupilR, 472, 597);
    // On a move the centre is (472, 604) again, radius 8.
    touch.move({472, 900});
    // 604 + 8 = 612, so the same finger point gives a different pupil position once the touch
    // moves.
    EXPECT_AT(scene->rig.pupilR, 472, 612);
    touch.up({472, 900});
}

TEST_F(TongueLayoutTest, PatientFourLooksFurtherOnAMove) {
    Tongue_View* scene = start(4);
    touch.down({279, 900});
    // The centre is (279, 576) in both checks: 576 + 8 = 584 here and 576 + 10 = 586 after the
    // move.
    EXPECT_AT(scene->rig.pupilL, 279, 584);  // radius 8 on touch began
    touch.move({279, 900});
    EXPECT_AT(scene->rig.pupilL, 279, 586);  // radius 10 on touch moved
    touch.up({279, 900});
}

TEST_F(TongueLayoutTest, NextLeadsToTheTongueCleaningScene) {
    startWithTray();
    touch.tap(kNext);
    EXPECT_EQ(timesPlayed("btnpress.mp3"), 1);
    EXPECT_GE(timesCalled("stopAllEffects"), 1);
    // The new scene is looked for only after a frame has run, here and after each other way out.
    stepFrames(1);
    EXPECT_NE(runningLayer<Tongue_Cleaner_View>(), nullptr);
    // Its Back key still leads to the character selection.
    touch.back();
    stepFrames(1);
    EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
}

TEST_F(TongueLayoutTest, LeavingByTheBackKeyEndsTheGermsLoop) {
    startWithTray();
    const unsigned loop = effectId("GermsMove.mp3");
    // Without proof that the loop was playing, finding it silent at the end would show nothing.
    // The id is taken before leaving, while this scene's sound is the one recorded.
    ASSERT_TRUE(sounds().isEffectPlaying(loop));
    touch.back();
    stepFrames(1);
    EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
    EXPECT_FALSE(sounds().isEffectPlaying(loop));
}

TEST_F(TongueLayoutTest, TheLevelButtonLeadsToTheCharacterSelection) {
    startWithTray();
    touch.tap(kLevel);
    stepFrames(1);
    EXPECT_NE(runningLayer<Level_Screen>(), nullptr);
    EXPECT_EQ(timesPlayed("btnpress.mp3"), 1);
}

}  // namespace
}  // namespace tongue_test
