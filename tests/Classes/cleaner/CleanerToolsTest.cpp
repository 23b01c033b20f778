// The tongue cleaning scene's tray tools: what each pick does, the return to the tray, the
// scraper wearing the coating away, the injection pushed to its spot and the shock wand's
// flinch and shaking.

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "CleanerSceneFixture.h"
#include "QELParticle.h"
#include "support/ParamName.h"

namespace cleaner_test {
namespace {

using kiln::Vec2;

// Shared helpers for the tool tests below. The tests drive the scene through touches alone and
// then read its public state, so these helpers count star bursts among the layer's children and
// replay a scraping gesture.
class CleanerToolsTest : public CleanerSceneTest {
protected:
    // Star bursts on the scene layer (particle systems at z 500) at design point `at`.
    int starBurstsAt(Vec2 at) const {
        // A child counts when it is a particle system, sits at z 500 and stands at the given
        // point. The cast yields null for other nodes, which ends the test before the z order is
        // looked at.
        int n = 0;
        for (kiln::Node* child : m_scene->getChildren()) {
            n += dynamic_cast<QELParticle*>(child) && child->getZOrder() == 500 &&
                         near(child->getPosition(), at)
                     ? 1
                     : 0;
        }
        return n;
    }
    // Takes no position, so it also catches a burst in the wrong place or a second one that
    // starBurstsAt would miss.
    int starBursts() const { return burstsAt(500); }
    // `moves` moves with the scraper's tip on the coating, each a little off the last.
    void scrape(int moves) {
        // The finger's x runs from 324 to 330 and starts over, which keeps the tip within 6 points
        // of the coating's place. The offset restarts at 0 on each call, so scrape(1) followed by
        // scrape(49) sends the same point twice, and both moves are expected to wear the coating.
        // Every x stays below 350, so a release after scraping gets the short flight home.
        for (int k = 0; k < moves; ++k)
            touch.move(kScraperOnCoating + Vec2(static_cast<float>(k % 7), 0));
    }
};

// What pressing each tray button does at once, and what letting go at once undoes.
struct PickCase {
    // Indexes both kTray and tray.tools, so the enumerators must follow the tray order.
    Tongue_Cleaner_View::Tool tool;
    const char* name;
    // A pointer to member, so that one test body can check whichever sprite the case names.
    QELImage* Tongue_Cleaner_View::*sprite;
    // Where the press puts the sprite, which is not the button's centre: the scraper's button is
    // at x 225 and the scraper appears at x 210. It meets the finger on the first move.
    Vec2 placed;
    // The tool's own state field: 1 while it is held and 0 once it is back. The syringe and the
    // can also reach 2 when they are at work, which a bare press must not cause.
    int Tongue_Cleaner_View::*state;
    // The hint the board drops in with; null: the board stays folded.
    const char* hint;
    // True when the pick replaces the calm blink, so the scheduled eye animation is expected to be
    // off while the tool is out.
    bool nervousBlink;
    // The loop the pick starts; null: none.
    const char* loop;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const PickCase& c, std::ostream* out) {
    *out << c.name;
}

// Becomes the suffix of the test's name, so each case's name must be unique and made of letters,
// digits or underscores.
std::string pickName(const ::testing::TestParamInfo<PickCase>& param) {
    return param.param.name;
}

class CleanerPickTest : public CleanerToolsTest, public ::testing::WithParamInterface<PickCase> {};

// Runs one press and release per tool with no move in between, so everything checked after the
// press comes from the pick itself and not from dragging.
TEST_P(CleanerPickTest, ThePressTakesTheToolOutAndLettingGoPutsItBack) {
    const PickCase c = GetParam();
    Tongue_Cleaner_View* scene = startWithTray();
    ASSERT_TRUE(controlsOffered());
    touch.down(kTray[c.tool]);
    EXPECT_EQ(timesPlayed("Click.mp3"), 1);
    EXPECT_TRUE(controlsWithdrawn());
    EXPECT_TRUE(buttonShows(scene->tray.tools[c.tool].button, "blank_button.png"));
    // The dot binds tighter than the pointer-to-member operator, so this reads the case's member
    // pointer first and then applies it to the scene.
    EXPECT_AT(scene->*c.sprite, c.placed.x, c.placed.y);
    // Held by the press itself: the scraper and the wand at once, the syringe and the can
    // because the same touch grabs them where they are put.
    EXPECT_EQ(scene->*c.state, 1);
    EXPECT_EQ(eyeAnimationScheduled(), !c.nervousBlink);
    // Counting all loops, not just the expected one, also catches a loop that the pick should not
    // have started.
    EXPECT_EQ(loopsPlaying(), c.loop ? 1 : 0);
    if (c.loop) {
        EXPECT_TRUE(loopPlaying(c.loop));
    }
    // Gives the hint board time to unfold fully. For a tool without a hint, the same wait shows
    // that the board stays folded rather than opening late.
    step(2.0f);
    if (c.hint) {
        EXPECT_TRUE(shows(scene->hint.banner, c.hint));
        EXPECT_NEAR(scene->hint.banner->getScaleY(), 1.0f, 0.001f);
    } else {
        EXPECT_FLOAT_EQ(scene->hint.banner->getScaleY(), 0.0f);
    }

    // Let go without a move: no return time was set, so it is back at the next frame.
    touch.up(kTray[c.tool]);
    stepFrames(2);
    EXPECT_EQ(scene->*c.state, 0);
    EXPECT_AT(scene->*c.sprite, kParked.x, kParked.y);
    // Compares with the image name stored in the tray entry, so each tool must get its own picture
    // back in place of the blank one.
    EXPECT_TRUE(
        buttonShows(scene->tray.tools[c.tool].button, scene->tray.tools[c.tool].buttonImage));
    EXPECT_TRUE(controlsOffered());
    EXPECT_EQ(loopsPlaying(), 0);
}

INSTANTIATE_TEST_SUITE_P(Tools, CleanerPickTest,
                         ::testing::Values(PickCase{Tongue_Cleaner_View::kScraperTool,
                                                    "scraper",
                                                    &Tongue_Cleaner_View::scraper,
                                                    {210, 91},
                                                    &Tongue_Cleaner_View::scraperHeld,
                                                    "Tongue_CleanHint.png",
                                                    true,
                                                    nullptr},
                                           PickCase{Tongue_Cleaner_View::kInjectionTool,
                                                    "injection",
                                                    &Tongue_Cleaner_View::syringe,
                                                    {350, 91},
                                                    &Tongue_Cleaner_View::injectionState,
                                                    nullptr,
                                                    false,
                                                    nullptr},
                                           PickCase{Tongue_Cleaner_View::kShockTool,
                                                    "shock",
                                                    &Tongue_Cleaner_View::shockWand,
                                                    {490, 91},
                                                    &Tongue_Cleaner_View::shockHeld,
                                                    "Shock_Hint.png",
                                                    false,
                                                    "Electricity_Shock.mp3"},
                                           PickCase{Tongue_Cleaner_View::kSprayTool,
                                                    "spray",
                                                    &Tongue_Cleaner_View::sprayCan,
                                                    {585, 91},
                                                    &Tongue_Cleaner_View::sprayState,
                                                    nullptr,
                                                    false,
                                                    nullptr}),
                         pickName);

// The flight home takes 0.75 s when the finger was last right of x 350, else 0.25 s.
struct ReturnCase {
    // Both the last finger position and the scraper's expected position, because the scraper
    // follows the finger without an offset.
    Vec2 releaseAt;
    // Used twice: as the value returnDuration must hold after the move, and as the clock for the
    // checks just before and just after landing.
    float duration;
};

void PrintTo(const ReturnCase& c, std::ostream* out) {
    *out << "release at x " << c.releaseAt.x;
}

class CleanerReturnTest : public CleanerToolsTest,
                          public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(CleanerReturnTest, TheScraperFliesHomeInTheTimeTheLastMoveChose) {
    const ReturnCase c = GetParam();
    Tongue_Cleaner_View* scene = startWithTray();
    touch.down(kTray[Tongue_Cleaner_View::kScraperTool]);
    touch.move(c.releaseAt);
    EXPECT_AT(scene->scraper, c.releaseAt.x, c.releaseAt.y);
    EXPECT_FLOAT_EQ(scene->returnDuration, c.duration);
    touch.up(c.releaseAt);
    // The calm blink returns at the release, while the tray controls must wait for the landing.
    EXPECT_TRUE(eyeAnimationScheduled());
    step(c.duration - 0.05f);
    // The held flag stays 1 during the flight, so a tool on its way home still counts as out.
    EXPECT_EQ(scene->scraperHeld, 1);
    EXPECT_FALSE(controlsOffered());
    // On its way home.
    const Vec2 home(210, 91);
    EXPECT_LT((scene->scraper->getPosition() - home).length(), (c.releaseAt - home).length());
    step(0.1f);
    EXPECT_EQ(scene->scraperHeld, 0);
    EXPECT_AT(scene->scraper, kParked.x, kParked.y);
    EXPECT_AT(scene->tipProbe, kParked.x, kParked.y);
    EXPECT_TRUE(controlsOffered());
}

// The pair 351 and 350 pins the boundary: x 350 itself still takes the short flight, and the long
// one starts just beyond it.
INSTANTIATE_TEST_SUITE_P(Sides, CleanerReturnTest,
                         ::testing::Values(ReturnCase{{620, 640}, 0.75f},
                                           ReturnCase{{300, 640}, 0.25f},
                                           ReturnCase{{351, 640}, 0.75f},
                                           ReturnCase{{350, 640}, 0.25f}),
                         kiln::test::PrintedName());

// Each scrape takes 5 off an opacity of 255, and 255 / 5 = 51. The test stops at 1, 50 and 51
// scrapes to show that the stars come exactly when the opacity reaches 0.
TEST_F(CleanerToolsTest, FiftyOneScrapesClearTheCoatingWithOneBurstOfStars) {
    Tongue_Cleaner_View* scene = startWithTray();
    touch.down(kTray[Tongue_Cleaner_View::kScraperTool]);
    // Off the coating nothing wears away.
    touch.move(kRightEmpty);
    EXPECT_EQ(scene->coating->getOpacity(), 255);
    EXPECT_EQ(timesPlayed("Sad_Clean_Girl_Boy.mp3"), 0);

    scrape(1);
    // The finger at (324, 217) plus the tip's offset (-50, +100) gives (274, 317), the coating's
    // own position.
    EXPECT_AT(scene->tipProbe, 274, 317);
    EXPECT_EQ(scene->coating->getOpacity(), 250);
    EXPECT_EQ(timesPlayed("Sad_Clean_Girl_Boy.mp3"), 1);
    scrape(49);
    // 50 scrapes so far: 255 - 50 * 5 = 5, one short of clean, so neither stars nor their sound
    // may have come yet.
    EXPECT_EQ(scene->coating->getOpacity(), 5);
    EXPECT_EQ(starBursts(), 0);
    EXPECT_EQ(timesPlayed("Particle.mp3"), 0);
    scrape(1);
    EXPECT_EQ(scene->coating->getOpacity(), 0);
    EXPECT_EQ(starBurstsAt({265, 304}), 1);
    EXPECT_EQ(timesPlayed("Particle.mp3"), 1);
    // Scraping a clean tongue neither wraps the opacity round nor bursts again.
    scrape(20);
    EXPECT_EQ(scene->coating->getOpacity(), 0);
    EXPECT_EQ(starBursts(), 1);
    EXPECT_EQ(timesPlayed("Particle.mp3"), 1);
    EXPECT_EQ(timesPlayed("Sad_Clean_Girl_Boy.mp3"), 1);
    touch.up(kScraperOnCoating);
}

// Five scrapes per pick check both halves of the rule: the sound must not repeat within a pick,
// and it must come again on the next one.
TEST_F(CleanerToolsTest, TheSadSoundComesOnTheFirstScrapeOfEachPick) {
    Tongue_Cleaner_View* scene = startWithTray();
    for (int pick = 1; pick <= 3; ++pick) {
        touch.down(kTray[Tongue_Cleaner_View::kScraperTool]);
        scrape(5);
        touch.up(kScraperOnCoating);
        EXPECT_EQ(timesPlayed("Sad_Clean_Girl_Boy.mp3"), pick);
        EXPECT_EQ(scene->sadPending, 0);
        // The last move was at x 328, so the flight takes 0.25 s. The wait outlasts it, because
        // the next press needs the tray buttons enabled again.
        step(0.4f);
    }
    // The wear adds up over the picks: 15 scrapes take off 75 and leave 180, so putting the
    // scraper back does not restore the coating.
    EXPECT_EQ(scene->coating->getOpacity(), 255 - 15 * 5);
}

TEST_F(CleanerToolsTest, LettingGoOfTheScraperRestartsTheCalmBlink) {
    Tongue_Cleaner_View* scene = startWithTray();
    touch.down(kTray[Tongue_Cleaner_View::kScraperTool]);
    EXPECT_FALSE(eyeAnimationScheduled());
    // The nervous blink runs on the lids while the scraper is out.
    EXPECT_GE(scene->rig.eyelidR->getNumberOfRunningActions(), 1u);
    scrape(3);
    touch.up(kScraperOnCoating);
    EXPECT_TRUE(eyeAnimationScheduled());
    // The nervous blink must be stopped and the lid put back on its first image; otherwise the eye
    // could stay frozen half shut.
    EXPECT_EQ(scene->rig.eyelidR->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(shows(scene->rig.eyelidR, "Char1_EyeAnim1.png"));
    // The board folds up again.
    step(2.0f);
    EXPECT_NEAR(scene->hint.banner->getScaleY(), 0.0f, 0.001f);
    // The calm blink now comes every 2.0 s.
    step(0.05f);
    EXPECT_EQ(scene->rig.eyelidR->getNumberOfRunningActions(), 1u);
}

// Covers the miss: the tip, at finger + (125, -110), ends at (745, 530), far from the target at
// (440, 400), so the state stays 1 and the release sends the syringe home.
TEST_F(CleanerToolsTest, ASyringeLetGoBeforeItsSpotGoesBackToTheTray) {
    Tongue_Cleaner_View* scene = startWithTray();
    touch.down(kTray[Tongue_Cleaner_View::kInjectionTool]);
    EXPECT_AT(scene->injectionHint, 311, 508);
    EXPECT_EQ(scene->injectionHint->getOpacity(), 255);
    EXPECT_AT(scene->targetProbe, 440, 400);
    touch.move(kRightEmpty);
    EXPECT_AT(scene->syringe, kRightEmpty.x, kRightEmpty.y);
    EXPECT_AT(scene->tipProbe, kRightEmpty.x + 125, kRightEmpty.y - 110);
    EXPECT_EQ(scene->injectionState, 1);
    // Sampled just before the release, so the check that follows measures that call alone and not
    // the stops made earlier.
    const int stopsBefore = timesCalled("stopAllEffects");
    touch.up(kRightEmpty);
    EXPECT_EQ(timesCalled("stopAllEffects"), stopsBefore + 1);
    EXPECT_EQ(timesPlayed("ouch_sound.mp3"), 0);
    // The last move was at x 620, right of 350, so the flight takes 0.75 s and is over by now.
    step(0.8f);
    EXPECT_EQ(scene->injectionState, 0);
    EXPECT_AT(scene->syringe, kParked.x, kParked.y);
    EXPECT_TRUE(buttonShows(scene->tray.tools[Tongue_Cleaner_View::kInjectionTool].button,
                            "Injection_btn.png"));
    EXPECT_TRUE(controlsOffered());
    // The hint fades out where it stands.
    step(1.0f);
    // After a miss the hint ends transparent but in place, whereas a hit parks it off screen. The
    // next pick therefore has to restore its opacity as well as its position.
    EXPECT_EQ(scene->injectionHint->getOpacity(), 0);
    EXPECT_AT(scene->injectionHint, 311, 508);
}

// The finger at (315, 510) puts the tip exactly on (440, 400). From then on the injection runs on
// its own clock, and the finger has no more say until it ends.
TEST_F(CleanerToolsTest, TheInjectionAtItsSpotHurtsPlaysAndEndsWithStars) {
    Tongue_Cleaner_View* scene = startWithTray();
    touch.down(kTray[Tongue_Cleaner_View::kInjectionTool]);
    touch.move(kSyringeOnTarget);
    EXPECT_EQ(scene->injectionState, 2);
    EXPECT_TRUE(bothEyesShut());
    EXPECT_EQ(timesPlayed("ouch_sound.mp3"), 1);
    // The syringe leaves the finger and snaps to the place the hint was marking.
    EXPECT_AT(scene->syringe, 311, 508);
    EXPECT_AT(scene->injectionHint, kParked.x, kParked.y);

    // Once injecting, moves and the release leave it where it is.
    touch.move(kRightEmpty);
    EXPECT_AT(scene->syringe, 311, 508);
    touch.up(kRightEmpty);
    step(1.0f);
    EXPECT_EQ(scene->injectionState, 2);
    EXPECT_AT(scene->syringe, 311, 508);
    EXPECT_TRUE(controlsWithdrawn());

    // Ten frames of 0.3 s, then the ending at 3.2 s.
    step(2.05f);
    // 3.05 s after the hit: the ten frames are over at 3.0 s and the ending is due at 3.2 s, so
    // the last image is held and the tool is still in use. The next step, to 3.25 s, crosses the
    // ending.
    EXPECT_TRUE(shows(scene->syringe, "Injection10_Animation.png"));
    EXPECT_EQ(scene->injectionState, 2);
    EXPECT_EQ(starBursts(), 0);
    const int stopsBefore = timesCalled("stopAllEffects");
    step(0.2f);
    EXPECT_EQ(scene->injectionState, 0);
    EXPECT_EQ(starBurstsAt({438, 442}), 1);
    EXPECT_EQ(timesPlayed("Particle.mp3"), 1);
    EXPECT_EQ(timesCalled("stopAllEffects"), stopsBefore + 1);
    EXPECT_TRUE(eyesOpen());
    EXPECT_AT(scene->syringe, kParked.x, kParked.y);
    EXPECT_AT(scene->tipProbe, kParked.x, kParked.y);
    EXPECT_TRUE(controlsOffered());
    EXPECT_TRUE(buttonShows(scene->tray.tools[Tongue_Cleaner_View::kInjectionTool].button,
                            "Injection_btn.png"));

    // It can be given again, from the first frame.
    touch.down(kTray[Tongue_Cleaner_View::kInjectionTool]);
    // The previous injection left the tenth image on the sprite, so the pick has to put the first
    // one back.
    EXPECT_TRUE(shows(scene->syringe, "Injection1_Animation.png"));
    EXPECT_EQ(scene->injectionState, 1);
    EXPECT_EQ(scene->injectionHint->getOpacity(), 255);
    touch.up(kTray[Tongue_Cleaner_View::kInjectionTool]);
}

// Follows one pick through a miss, the first contact and a second contact, to show that the flinch
// comes with the first contact alone.
TEST_F(CleanerToolsTest, TheWandOnTheTongueMakesThePatientFlinchAndShakeOncePerPick) {
    Tongue_Cleaner_View* scene = startWithTray();
    touch.down(kTray[Tongue_Cleaner_View::kShockTool]);
    touch.move(kRightEmpty);
    EXPECT_AT(scene->shockWand, kRightEmpty.x, kRightEmpty.y);
    EXPECT_EQ(scene->shockFired, 0);
    EXPECT_FALSE(bothEyesShut());

    touch.move(kWandOnTongue);
    EXPECT_AT(scene->tipProbe, 300, 330);
    EXPECT_EQ(scene->shockFired, 1);
    EXPECT_TRUE(bothEyesShut());
    // Taken at the moment of the shock, because the jerks are measured from wherever the layers
    // stood then, not from the origin.
    const Vec2 faceAt = scene->rig.faceLayer->getPosition();
    const Vec2 bodyAt = scene->rig.bodyLayer->getPosition();
    // Both layers jerk about where the shock found them: within 1 across and -2..3 up.
    float faceTravel = 0.0f;
    float bodyTravel = 0.0f;
    // Half a second at 60 frames a second. The bounds are checked on every frame, since a jerk
    // that went too far could be back in range by the end.
    for (int frame = 0; frame < 30; ++frame) {
        const Vec2 previousFace = scene->rig.faceLayer->getPosition();
        const Vec2 previousBody = scene->rig.bodyLayer->getPosition();
        stepFrames(1);
        for (kiln::Node* layer : {static_cast<kiln::Node*>(scene->rig.faceLayer),
                                  static_cast<kiln::Node*>(scene->rig.bodyLayer)}) {
            const Vec2 from = layer == scene->rig.faceLayer ? faceAt : bodyAt;
            const Vec2 d = layer->getPosition() - from;
            EXPECT_LE(std::fabs(d.x), 1.001f);
            EXPECT_GE(d.y, -2.001f);
            EXPECT_LE(d.y, 3.001f);
        }
        // Adds up the path frame by frame. A shaking layer keeps coming back, so its distance from
        // the start would stay small even while it moves a lot.
        faceTravel += (scene->rig.faceLayer->getPosition() - previousFace).length();
        bodyTravel += (scene->rig.bodyLayer->getPosition() - previousBody).length();
    }
    EXPECT_GT(faceTravel, 10.0f);
    EXPECT_GT(bodyTravel, 10.0f);
    // The shut eyes have sunk 5 points; a second touch of the tongue would shut them anew.
    EXPECT_AT(scene->rig.eyeClosedR, 472, 584);
    touch.move(kRightEmpty);
    touch.move(kWandOnTongue);
    EXPECT_AT(scene->rig.eyeClosedR, 472, 584);
    EXPECT_TRUE(loopPlaying("Electricity_Shock.mp3"));
    touch.up(kWandOnTongue);
}

// Checks the order of the ending: the face relaxes and the sound stops at the release, the wand
// lands 0.25 s later, and the calmer movement follows from there.
TEST_F(CleanerToolsTest, AfterTheShockThePatientBobsLowerAndTheTongueSwaysTwice) {
    Tongue_Cleaner_View* scene = startWithTray();
    // The baseline for the count of 3 further down: one action has to be added while the two
    // running ones carry on.
    ASSERT_EQ(scene->rig.tongueLayer->getNumberOfRunningActions(), 2u);
    touch.down(kTray[Tongue_Cleaner_View::kShockTool]);
    touch.move(kWandOnTongue);
    step(0.5f);
    touch.move(kWandOnTongue + Vec2(1, 0));
    const int stopsBefore = timesCalled("stopAllEffects");
    touch.up(kWandOnTongue);
    // Relaxed and silent at once; the wand on its way home.
    EXPECT_TRUE(eyesOpen());
    EXPECT_EQ(timesCalled("stopAllEffects"), stopsBefore + 1);
    EXPECT_FALSE(loopPlaying("Electricity_Shock.mp3"));
    EXPECT_TRUE(eyeAnimationScheduled());
    step(0.2f);
    EXPECT_EQ(scene->shockHeld, 1);
    step(0.1f);
    EXPECT_EQ(scene->shockHeld, 0);
    EXPECT_AT(scene->shockWand, kParked.x, kParked.y);
    EXPECT_TRUE(controlsOffered());
    EXPECT_TRUE(
        buttonShows(scene->tray.tools[Tongue_Cleaner_View::kShockTool].button, "shock_btn.png"));
    EXPECT_EQ(scene->rig.tongueLayer->getNumberOfRunningActions(), 3u);

    // Both layers bob from the origin, 3 points high now.
    float bodyHighest = 0.0f;
    float faceHighest = 0.0f;
    float lowest = 0.0f;
    // Three seconds of frames, with the extremes kept, so that the peak is seen wherever in the
    // bob it falls.
    for (int frame = 0; frame < 180; ++frame) {
        stepFrames(1);
        // Any sideways shift left over from the shaking would show here, since the bob moves the
        // layer up and down only.
        EXPECT_FLOAT_EQ(scene->rig.bodyLayer->getPositionX(), 0.0f);
        bodyHighest = std::max(bodyHighest, scene->rig.bodyLayer->getPositionY());
        faceHighest = std::max(faceHighest, scene->rig.faceLayer->getPositionY());
        // Starts from 0, so it records nothing but dips below the origin; the final check allows
        // for rounding alone.
        lowest = std::min(
            {lowest, scene->rig.bodyLayer->getPositionY(), scene->rig.faceLayer->getPositionY()});
    }
    EXPECT_NEAR(bodyHighest, 3.0f, 0.05f);
    EXPECT_NEAR(faceHighest, 3.0f, 0.05f);
    EXPECT_GE(lowest, -0.001f);
}

}  // namespace
}  // namespace cleaner_test
