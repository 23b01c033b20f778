// The teeth scene's five tools: picks, grabs, drags, wipes, rewards, eye reactions, releases.

#include <string>
#include <vector>

#include "PatientSceneFixture.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELLayer.h"
#include "QELMoveMenu.h"
#include "QELParticle.h"
#include "scene/Sprite.h"
#include "storage/TextureCache.h"

namespace patient_test {
namespace {

using kiln::Vec2;

// Plays the five tools of the teeth scene through simulated touches and checks sprites, held
// flags, particles and recorded sound calls. A touch down on a tray slot picks a tool, moves drag
// it and carry an invisible probe that decides what it touches, and the release sends it home.
// Tests that share a flow take a table of cases, one per tool, and the helpers map a tool to its
// sprite and flag by its tray index. The scene must be started before the probe or crumb helpers
// are used, since they read the fixture's current scene. Time is stepped at 60 frames a second, so
// frame counts stand for exact delays.
class TeethToolsTest : public PatientSceneTest {
protected:
    // Calls recorded from now on.
    std::vector<std::string> callsSince(std::size_t from) const {
        std::vector<std::string> names;
        // Callers save the number of calls before an action and pass it here, which leaves just
        // the calls that action made. With a mark of 4 and six calls recorded, the names at 4 and
        // 5 come back.
        const auto& calls = m_sceneSounds().calls();
        for (std::size_t i = from; i < calls.size(); ++i)
            names.push_back(calls[i].name);
        return names;
    }
    const kiln::AudioRecorder& m_sceneSounds() const {
        // The recorder getter is not const, so the cast lets const helpers reach it; they only
        // read through the const reference returned here.
        return const_cast<TeethToolsTest*>(this)->sounds();
    }
    kiln::Size probeSize() const { return m_scene->toolProbe->getContentSize(); }
    // The sprite a tool's pick brings out, and the tool's held flag, in tray order.
    static QELImage* toolSprite(Teeth_View* scene, Teeth_View::Tool tool) {
        // The tool value is used directly as the index, so this order must follow the enumerators;
        // the flag table below has the same constraint.
        QELImage* const sprites[] = {scene->greenRemover, scene->tissue, scene->brush, scene->drill,
                                     scene->heldBraces};
        return sprites[tool];
    }
    static int toolHeld(const Teeth_View* scene, Teeth_View::Tool tool) {
        // The braces have a state instead of a plain flag: 0 in the tray, 1 held and 2 fitted. A
        // value of 1 therefore means held for all five tools.
        const int flags[] = {scene->greenHeld, scene->tissueHeld, scene->brushHeld,
                             scene->drillHeld, scene->bracesState};
        return flags[tool];
    }
    // Crumbs thrown so far (sprites on the scene layer at z 7).
    int crumbs() const {
        int n = 0;
        // Only direct children of the scene are counted. Crumbs remain children after they are
        // thrown, so the number keeps growing with each contact.
        for (kiln::Node* child : m_scene->getChildren())
            n += child->getZOrder() == 7 ? 1 : 0;
        return n;
    }
};

// A tool is picked by the touch that lands on its tray button and follows that touch at once.
struct PickCase {
    Teeth_View::Tool tool;
    const char* name;
    Vec2 offset;  // sprite position minus touch position while dragged
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in its
// messages instead of raw bytes.
void PrintTo(const PickCase& c, std::ostream* out) {
    *out << c.name;
}

class TeethPickTest : public TeethToolsTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(TeethPickTest, PickedByTheSameTouchAndDraggedAtOnce) {
    const PickCase c = GetParam();
    Teeth_View* scene = startTeethWithTray();
    EXPECT_EQ(toolHeld(scene, c.tool), 0);
    touch.down(kTray[c.tool]);
    // The flag is already set while the finger is still down, so picking does not wait for a
    // release and the same touch can go on to drag.
    EXPECT_EQ(toolHeld(scene, c.tool), 1);
    EXPECT_EQ(timesPlayed("Click.mp3"), 1);
    const Vec2 to(600, 250);
    touch.move(to);
    // The sprite follows at a fixed offset from the finger. For the green tool a touch at (600,
    // 250) puts the sprite at (570, -250); for the others both coincide.
    EXPECT_AT(toolSprite(scene, c.tool), to.x + c.offset.x, to.y + c.offset.y);
    // A second move shows that the offset stays constant and does not build up from one move to
    // the next.
    touch.move(to + Vec2(-40, 30));
    EXPECT_AT(toolSprite(scene, c.tool), to.x - 40 + c.offset.x, to.y + 30 + c.offset.y);
}

INSTANTIATE_TEST_SUITE_P(Tools, TeethPickTest,
                         ::testing::Values(PickCase{Teeth_View::kGreenTool, "Green", {-30, -500}},
                                           PickCase{Teeth_View::kTissueTool, "Tissue", {0, 0}},
                                           PickCase{Teeth_View::kBrushTool, "Brush", {0, 0}},
                                           PickCase{Teeth_View::kDrillTool, "Drill", {0, 0}},
                                           PickCase{Teeth_View::kBracesTool, "Braces", {0, 0}}),
                         [](const ::testing::TestParamInfo<PickCase>& param) {
                             // The name becomes part of the test's name, where GoogleTest allows
                             // only letters, digits and underscores and wants each one unique.
                             return std::string(param.param.name);
                         });

TEST_F(TeethToolsTest, TouchesOffEveryToolChangeNothingButTheGaze) {
    Teeth_View* scene = startTeethWithTray();
    touch.down({600, 600});
    touch.move({650, 650});
    touch.up({650, 650});
    step(1.0f);
    // None of the five values goes below zero in play, so a sum of zero means that no tool was
    // picked.
    EXPECT_EQ(scene->greenHeld + scene->tissueHeld + scene->brushHeld + scene->drillHeld +
                  scene->bracesState,
              0);
    EXPECT_EQ(timesPlayed("Click.mp3"), 0);
    // The Next button is hidden while a tool is out, so its being visible is a second sign that
    // nothing was picked.
    EXPECT_TRUE(scene->navigation.nextButton->isVisible());
}

// The green remover and the drill wear their overlays away, 5 per contact, 51 contacts each;
// the reward bursts once at (381, 415) when the last one is gone.
struct WipeCase {
    Teeth_View::Tool tool;
    const char* name;
    // Probe position minus touch position. The tests aim the tip at a point by subtracting this
    // from it to get the finger position.
    Vec2 probeOffset;
    const char* loop;
};

void PrintTo(const WipeCase& c, std::ostream* out) {
    *out << c.name;
}

class TeethWipeTest : public TeethToolsTest, public ::testing::WithParamInterface<WipeCase> {
protected:
    std::vector<QELImage*> overlays(Teeth_View* scene) const {
        // The tool decides which overlays it can wear away: green stains for the remover, cavities
        // for the drill.
        if (GetParam().tool == Teeth_View::kGreenTool)
            return {scene->greenStains.begin(), scene->greenStains.end()};
        return {scene->cavities.begin(), scene->cavities.end()};
    }
};

TEST_P(TeethWipeTest, EachOverlayTakes51ContactsAndTheRewardFiresOnce) {
    const WipeCase c = GetParam();
    Teeth_View* scene = startTeethWithTray();
    touch.down(kTray[c.tool]);
    const std::vector<QELImage*> targets = overlays(scene);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // The tip must touch this overlay and no other in the list, or neighbours would fade too
        // and the exact opacity checks would fail.
        const Vec2 tip = soloPoint(targets[i], targets, probeSize());
        const Vec2 finger = tip - c.probeOffset;
        for (int contact = 1; contact <= 51; ++contact) {
            touch.move(finger);
            // Opacity falls by 5 for each move that touches, even if the finger stays on the same
            // spot: 250 after the first contact, 0 after the 51st.
            ASSERT_EQ(targets[i]->getOpacity(), 255 - 5 * contact) << "overlay " << i;
            // Only overlays still to come are checked here; the earlier ones are already at zero.
            for (std::size_t j = i + 1; j < targets.size(); ++j)
                ASSERT_EQ(targets[j]->getOpacity(), 255) << "overlay " << j;
            // The reward belongs to the whole set. It must be absent up to contact 50 on the last
            // overlay and appear exactly on contact 51.
            const bool last = i + 1 == targets.size() && contact == 51;
            ASSERT_EQ(childrenAt<QELParticle>({381, 415}), last ? 1 : 0)
                << "overlay " << i << " contact " << contact;
        }
    }
    // One crumb per contact.
    EXPECT_EQ(crumbs(), static_cast<int>(51 * targets.size()));
    // Later contacts find nothing to wipe and add no reward.
    for (QELImage* target : targets) {
        // Touching an overlay that is already at zero must leave it there, and must neither throw
        // a crumb nor fire the reward again.
        touch.move(soloPoint(target, targets, probeSize()) - c.probeOffset);
        EXPECT_EQ(target->getOpacity(), 0);
    }
    EXPECT_EQ(childrenAt<QELParticle>({381, 415}), 1);
    EXPECT_EQ(crumbs(), static_cast<int>(51 * targets.size()));
    // The loop is started once for the whole pick, not once for each overlay.
    EXPECT_EQ(timesPlayed(c.loop), 1);
}

TEST_P(TeethWipeTest, TheFirstWipeStartsTheLoopAndLaterWipesSendNothing) {
    const WipeCase c = GetParam();
    Teeth_View* scene = startTeethWithTray();
    touch.down(kTray[c.tool]);
    const std::vector<QELImage*> targets = overlays(scene);

    // A move over nothing sends nothing: the loop has not started yet.
    std::size_t mark = sounds().calls().size();
    // The tool is held but its tip is far from the overlays, which separates picking the tool from
    // starting its sound.
    touch.move({700, 150});
    EXPECT_EQ(callsSince(mark), std::vector<std::string>{});
    EXPECT_EQ(timesPlayed(c.loop), 0);

    // The first contact with overlay 0 starts the loop; the overlays the tip misses do not
    // pause it.
    const Vec2 finger = soloPoint(targets[0], targets, probeSize()) - c.probeOffset;
    mark = sounds().calls().size();
    touch.move(finger);
    // Comparing the whole list also rules out extra calls, such as a pause sent for an overlay the
    // tip does not reach.
    EXPECT_EQ(callsSince(mark), std::vector<std::string>{"playEffect"});
    const kiln::AudioCall& start = sounds().calls()[mark];
    EXPECT_EQ(start.file, c.loop);
    EXPECT_TRUE(start.loop);

    // Later contacts find it playing and send nothing.
    mark = sounds().calls().size();
    touch.move(finger);
    EXPECT_EQ(callsSince(mark), std::vector<std::string>{});
    // Two contacts at 5 each bring 255 down to 245, so the silence just checked was not caused by
    // a missed wipe.
    EXPECT_EQ(targets[0]->getOpacity(), 245);
    EXPECT_TRUE(sounds().isEffectPlaying(start.id));

    // The release stops every effect.
    mark = sounds().calls().size();
    // The finger lifts with the loop still playing, and a single call that stops everything is
    // expected instead of a stop for this one sound.
    touch.up(finger);
    EXPECT_EQ(callsSince(mark), std::vector<std::string>{"stopAllEffects"});
}

TEST_P(TeethWipeTest, AnEyeUnderTheTipClosesATenthLaterAndOpensAtOnceWhenItLeaves) {
    const WipeCase c = GetParam();
    Teeth_View* scene = startTeethWithTray();
    touch.down(kTray[c.tool]);
    // Groups the parts that change together when an eye shuts: three are hidden, and the closed
    // image is moved onto the eye's centre.
    struct Eye {
        QELImage* pupil;
        QELImage* inner;
        QELImage* lid;
        QELImage* closed;
        Vec2 centre;
    };
    const Eye eyes[] = {{scene->rig.pupilL,
                         scene->rig.eyeInnerL,
                         scene->rig.eyelidL,
                         scene->rig.eyeClosedL,
                         {284, 589}},
                        {scene->rig.pupilR,
                         scene->rig.eyeInnerR,
                         scene->rig.eyelidR,
                         scene->rig.eyeClosedR,
                         {472, 589}}};
    for (const Eye& eye : eyes) {
        // The tip, not the finger, must land on the eye. For the green tool the finger goes to
        // (274, 509) so that the probe reaches (284, 589).
        touch.move(eye.centre - c.probeOffset);
        // Five frames are about 0.083 s, just short of the tenth of a second; the single frame
        // stepped below completes it.
        stepFrames(5);
        EXPECT_TRUE(eye.pupil->isVisible());
        EXPECT_TRUE(eye.inner->isVisible());
        stepFrames(1);
        EXPECT_FALSE(eye.pupil->isVisible());
        EXPECT_FALSE(eye.inner->isVisible());
        EXPECT_FALSE(eye.lid->isVisible());
        EXPECT_AT(eye.closed, eye.centre.x, eye.centre.y);
        // The other eye stays open.
        for (const Eye& other : eyes) {
            if (&other != &eye) {
                EXPECT_TRUE(other.pupil->isVisible());
            }
        }
        // No time is stepped between this move and the checks, so the eye has to open inside the
        // move itself.
        touch.move({700, 150});
        EXPECT_TRUE(eye.pupil->isVisible());
        EXPECT_TRUE(eye.inner->isVisible());
        EXPECT_TRUE(eye.lid->isVisible());
        // The closed image is not hidden but parked far outside the screen, so its position tells
        // whether the eye is shut.
        EXPECT_AT(eye.closed, 430000.0f, 647000.0f);
        // Longer than the closing delay, so a closing left over from this eye would take effect
        // before the next one is tested.
        step(0.2f);
    }
}

TEST_P(TeethWipeTest, ReleasingTheToolOpensTheEyesForGood) {
    const WipeCase c = GetParam();
    Teeth_View* scene = startTeethWithTray();
    // An eye shut by the tip, and the other about to shut when the finger lifts.
    touch.down(kTray[c.tool]);
    touch.move(Vec2(284, 589) - c.probeOffset);
    // Twice the closing delay, so the left eye is certainly shut before the tip moves on.
    step(0.2f);
    ASSERT_FALSE(scene->rig.pupilL->isVisible());
    touch.move(Vec2(472, 589) - c.probeOffset);
    // Two frames are about 0.033 s. The right eye's closing is still pending when the finger
    // lifts.
    stepFrames(2);
    touch.up(Vec2(472, 589) - c.probeOffset);
    // Long enough for the pending closing to fire if the release had not cancelled it; the checks
    // below would then find the right eye shut.
    step(0.5f);
    for (QELImage* part : {scene->rig.pupilL, scene->rig.pupilR, scene->rig.eyeInnerL,
                           scene->rig.eyeInnerR, scene->rig.eyelidL, scene->rig.eyelidR})
        EXPECT_TRUE(part->isVisible());
    EXPECT_AT(scene->rig.eyeClosedL, 430000.0f, 647000.0f);
    EXPECT_AT(scene->rig.eyeClosedR, 430000.0f, 647000.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, TeethWipeTest,
    ::testing::Values(
        WipeCase{Teeth_View::kGreenTool, "GreenRemover", {10, 80}, "teeth polish machine.mp3"},
        WipeCase{Teeth_View::kDrillTool, "Drill", {60, 65}, "Dril.mp3"}),
    [](const ::testing::TestParamInfo<WipeCase>& param) { return std::string(param.param.name); });

TEST_F(TeethToolsTest, GreenRemoverFreezesAboveDesignY767) {
    Teeth_View* scene = startTeethWithTray();
    touch.down(kTray[Teeth_View::kGreenTool]);
    // The highest touch that still moves the tool: the sprite lands at (400 - 30, 767 - 500) and
    // the probe at (400 + 10, 767 + 80).
    touch.move({400, 767});
    EXPECT_AT(scene->greenRemover, 370.0f, 267.0f);
    EXPECT_AT(scene->toolProbe, 410.0f, 847.0f);
    // One unit higher, and the whole move is ignored: even the change in x from 400 to 420 is
    // dropped, for sprite and probe alike.
    touch.move({420, 768});
    EXPECT_AT(scene->greenRemover, 370.0f, 267.0f);
    EXPECT_AT(scene->toolProbe, 410.0f, 847.0f);
    touch.move({300, 900});
    EXPECT_AT(scene->greenRemover, 370.0f, 267.0f);
    // Nothing of the move ran: the eye under the frozen tip is not handled either.
    touch.move({274, 509});
    // Back below the limit the tool follows again without a new pick, jumping straight to the
    // finger's offset position.
    EXPECT_AT(scene->greenRemover, 244.0f, 9.0f);
}

TEST_F(TeethToolsTest, DrillIsTheOnlySoundWhileDrilling) {
    Teeth_View* scene = startTeethWithTray();
    touch.down(kTray[Teeth_View::kDrillTool]);
    const std::vector<QELImage*> cavities(scene->cavities.begin(), scene->cavities.end());
    const Vec2 finger = soloPoint(cavities[3], cavities, probeSize()) - Vec2(60, 65);
    for (int i = 0; i < 10; ++i)
        touch.move(finger);
    // Every effect started since recording began is checked, so the click and the bag sound, which
    // do not come from drilling, are allowed beside the drill's loop.
    for (const kiln::AudioCall& call : sounds().calls()) {
        if (call.name == "playEffect") {
            EXPECT_TRUE(call.file == "Click.mp3" || call.file == "On bag.mp3" ||
                        call.file == "Dril.mp3")
                << call.file;
        }
    }
    EXPECT_EQ(timesPlayed("Dril.mp3"), 1);
    // The drill blinks nervously and fast while it is out.
    EXPECT_EQ(scene->rig.eyelidR->getNumberOfRunningActions(), 1u);
}

TEST_F(TeethToolsTest, TissueSneezesAndFlinchesOncePerPick) {
    Teeth_View* scene = startTeethWithTray();
    const Vec2 nose(385, 510);
    // Sound counts and bursts add up over the test, so in each round the expected totals grow with
    // the pick number. The second round shows that a new pick arms the reactions again.
    for (int pick = 1; pick <= 2; ++pick) {
        touch.down(kTray[Teeth_View::kTissueTool]);
        ASSERT_EQ(scene->tissueHeld, 1);
        touch.move({385, 300});
        EXPECT_EQ(timesPlayed("tissue.mp3"), pick - 1);  // armed, not started off the nose
        touch.move(nose);
        EXPECT_EQ(timesPlayed("Sneeze.m4a"), pick);
        EXPECT_EQ(timesPlayed("tissue.mp3"), pick);
        // Here the pupils vanish within the move itself, without the delay that the wiping tools
        // have over an eye.
        EXPECT_FALSE(scene->rig.pupilL->isVisible());
        stepFrames(6);
        // The flinch puts the closed eye at y 584, slightly lower than the 589 used when a tool
        // tip shuts it.
        EXPECT_AT(scene->rig.eyeClosedR, 472.0f, 584.0f);
        // Later contacts of the same pick: no sneeze, no new flinch, no new loop.
        touch.move(nose + Vec2(4, 2));
        stepFrames(1);
        EXPECT_EQ(timesPlayed("Sneeze.m4a"), pick);
        EXPECT_EQ(timesPlayed("tissue.mp3"), pick);
        EXPECT_AT(scene->rig.eyeClosedR, 472.0f, 584.0f);

        // Only the first call after the release is compared, since further sounds may follow it;
        // stopping the effects must come before them.
        const std::size_t mark = sounds().calls().size();
        touch.up(nose + Vec2(4, 2));
        EXPECT_EQ(sounds().calls()[mark].name, "stopAllEffects");
        // The release relaxes the patient and, over the drop, bursts at the nose.
        EXPECT_TRUE(scene->rig.pupilL->isVisible());
        // The burst from the first pick is still a child of its parent in the second round, so the
        // count equals the pick number.
        EXPECT_EQ(childrenAt<QELParticle>({385, 510}), pick);
        step(1.0f);  // the last move was right of x 350
        EXPECT_EQ(scene->tissueHeld, 0);
    }
}

TEST_F(TeethToolsTest, NoseDropGrowsAfterSixSecondsAndWobblesEvery9Point4) {
    Teeth_View* scene = startTeeth();
    // Frames count from the start of the scene, 60 to a second: 360 is 6 s and 564 is 9.4 s. The
    // second cycle repeats the same offsets, so 924 is 564 + 360 and 1056 is 564 + 492, but the
    // drop keeps its full size during the wait instead of growing from zero.
    const struct {
        int frame;
        float scaleX, scaleY;
    } timeline[] = {{0, 1.0f, 0.0f},    {360, 1.0f, 0.0f}, {420, 1.0f, 0.5f}, {480, 1.0f, 1.0f},
                    {492, 1.0f, 1.2f},  {504, 1.0f, 1.0f}, {516, 1.0f, 1.2f}, {528, 1.1f, 1.1f},
                    {540, 1.1f, 1.1f},  {552, 1.2f, 1.2f}, {564, 1.0f, 1.0f}, {924, 1.0f, 1.0f},
                    {1056, 1.0f, 1.2f}, {1128, 1.0f, 1.0f}};
    int at = 0;
    for (const auto& point : timeline) {
        // Entries hold absolute frames, so only the difference from the previous one is stepped;
        // from 360 to 420 that is 60 frames.
        stepFrames(point.frame - at);
        at = point.frame;
        EXPECT_NEAR(scene->noseDrop->getScaleX(), point.scaleX, 1e-4f) << "frame " << at;
        EXPECT_NEAR(scene->noseDrop->getScaleY(), point.scaleY, 1e-4f) << "frame " << at;
    }
}

TEST_F(TeethToolsTest, WipingTheNoseRestartsTheDripCycle) {
    Teeth_View* scene = startTeethWithTray();
    step(6.5f);  // 8 s: the drop is fully grown
    ASSERT_NEAR(scene->noseDrop->getScaleY(), 1.0f, 1e-3f);
    touch.down(kTray[Teeth_View::kTissueTool]);
    touch.move({385, 510});
    // The contact flattens the drop in both directions at once, while a fresh scene starts with
    // only its height at zero.
    EXPECT_FLOAT_EQ(scene->noseDrop->getScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(scene->noseDrop->getScaleY(), 0.0f);
    touch.up({385, 510});
    // Just short of the six-second wait, so the drop must still be flat. The 2.1 s that follow
    // bring the total to 8 s, when growth is complete.
    step(5.9f);
    EXPECT_FLOAT_EQ(scene->noseDrop->getScaleY(), 0.0f);
    step(2.1f);
    EXPECT_NEAR(scene->noseDrop->getScaleX(), 1.0f, 1e-4f);
    EXPECT_NEAR(scene->noseDrop->getScaleY(), 1.0f, 1e-4f);
}

TEST_F(TeethToolsTest, BracesFitOnOneOverlapWithToothZeroAndComeOffAtTheNextPick) {
    Teeth_View* scene = startTeethWithTray();
    touch.down(kTray[Teeth_View::kBracesTool]);
    EXPECT_EQ(scene->bracesState, 1);
    // Right after the pick the braces stand on their tray position; they join the finger only with
    // the first move.
    EXPECT_AT(scene->heldBraces, 699.0f, 91.0f);
    touch.move({600, 250});  // not yet on the teeth
    EXPECT_EQ(scene->bracesState, 1);
    touch.move({333, 429});
    // One move is enough to fit them. The held sprite is parked off screen and a separate fitted
    // sprite appears at a fixed place, whatever the finger's exact position.
    EXPECT_EQ(scene->bracesState, 2);
    EXPECT_AT(scene->fittedBraces, 390.0f, 401.0f);
    EXPECT_AT(scene->heldBraces, 10000.0f, 100000.0f);
    ASSERT_NE(scene->bracesSparkle, nullptr);
    EXPECT_AT(scene->bracesSparkle, 390.0f, 401.0f);
    // The tray comes back without a release, after the return time (0.55 s here).
    stepFrames(32);
    // 32 frames are about 0.533 s, still inside the return time; the 33rd reaches 0.55 s and ends
    // it.
    EXPECT_FALSE(scene->navigation.nextButton->isVisible());
    stepFrames(1);
    EXPECT_EQ(scene->bracesState, 0);
    EXPECT_TRUE(scene->navigation.nextButton->isVisible());
    // The finger lifts only after the tray has taken the tool back, so this late release must not
    // move the fitted braces.
    touch.up({333, 429});
    step(1.0f);
    EXPECT_AT(scene->fittedBraces, 390.0f, 401.0f);
    step(2.0f);
    // By now the hint banner has folded up to zero height.
    EXPECT_FLOAT_EQ(scene->hint.banner->getScaleY(), 0.0f);

    // The next pick takes them off again.
    touch.down(kTray[Teeth_View::kBracesTool]);
    // The state goes back to held at once, and the fitted sprite leaves the teeth in the same
    // touch.
    EXPECT_EQ(scene->bracesState, 1);
    EXPECT_AT(scene->fittedBraces, 699000.0f, 91000.0f);
    // Released without fitting: they fly back to the tray.
    touch.move({600, 250});
    // A release right of x 350 means a one-second flight, which the following step covers exactly
    // before both sprites are parked.
    touch.up({600, 250});
    step(1.0f);
    EXPECT_EQ(scene->bracesState, 0);
    EXPECT_AT(scene->heldBraces, 100000.0f, 100000.0f);
    EXPECT_AT(scene->fittedBraces, 100000.0f, 100000.0f);
}

TEST_F(TeethToolsTest, BrushScrubsTheYellowStainsBuildsFoamAndBurstsOnce) {
    Teeth_View* scene = startTeethWithTray();
    touch.down(kTray[Teeth_View::kBrushTool]);
    ASSERT_EQ(scene->brushHeld, 1);
    // The pick alone does not create the foam particle; it exists only after the brush has worked.
    EXPECT_EQ(scene->foamParticle, nullptr);
    const std::vector<QELImage*> stains(scene->yellowStains.begin(), scene->yellowStains.end());
    // The brush's probe sits this far from the finger, so the finger goes to the wanted tip
    // position minus this offset.
    const Vec2 offset(30, 70);
    int foamed = 0;
    for (std::size_t i = 0; i < stains.size(); ++i) {
        const Vec2 finger = soloPoint(stains[i], stains, probeSize()) - offset;
        for (int contact = 1; contact <= 51; ++contact) {
            touch.move(finger);
            ASSERT_EQ(stains[i]->getOpacity(), 255 - 5 * contact) << "stain " << i;
        }
        // The total is added up after each stain, so one bubble may be counted several times. Only
        // a result above zero matters, as proof that foam appeared before it was parked.
        for (std::size_t j = 0; j < Teeth_View::kFoamUsed; ++j)
            foamed += scene->foam[j]->getOpacity() > 0 ? 1 : 0;
        if (i + 1 < stains.size()) {
            // The value stays at 1 while stains remain and turns to 2 when the last one is gone,
            // together with the burst.
            EXPECT_EQ(scene->brushDone, 1);
            EXPECT_EQ(childrenAt<QELParticle>({381, 450}), 0);
        }
    }
    ASSERT_NE(scene->foamParticle, nullptr);
    EXPECT_EQ(scene->foamParticle->getParent(), static_cast<kiln::Node*>(scene->rig.faceLayer));
    EXPECT_GT(foamed, 0);
    EXPECT_EQ(scene->brushDone, 2);
    EXPECT_EQ(childrenAt<QELParticle>({381, 450}), 1);
    // Finishing the last stain moves all used bubbles off screen in the same move, with no release
    // needed.
    for (std::size_t j = 0; j < Teeth_View::kFoamUsed; ++j) {
        EXPECT_AT(scene->foam[j], 100000.0f, 1000000.0f);
    }
    EXPECT_EQ(timesPlayed("Tooth Brush.m4a"), 1);
    // A clean tooth brushed again: the foam is parked again, no second burst.
    touch.move(soloPoint(stains[0], stains, probeSize()) - offset);
    EXPECT_EQ(childrenAt<QELParticle>({381, 450}), 1);
    // The release point is right of x 350, so the flight takes one second and the step below just
    // completes it.
    touch.up({500, 500});
    step(1.0f);
    EXPECT_EQ(scene->brushHeld, 0);
    EXPECT_AT(scene->foamParticle, 100000.0f, 100000.0f);

    // The next pick brings the foam back, transparent, to its places.
    touch.down(kTray[Teeth_View::kBrushTool]);
    // Bubbles parked by the finished round must return to their places with opacity and scale
    // reset, or the next brushing would have no foam to build.
    EXPECT_AT(scene->foam[0], 328.0f, 441.0f);
    EXPECT_EQ(scene->foam[0]->getOpacity(), 0);
    EXPECT_FLOAT_EQ(scene->foam[9]->getScaleX(), 0.3f);
}

TEST_F(TeethToolsTest, FoamThickensUnderTheBrushUpTo255) {
    Teeth_View* scene = startTeethWithTray();
    touch.down(kTray[Teeth_View::kBrushTool]);
    QELImage* bubble = scene->foam[7];  // (388, 395), the largest
    const Vec2 finger = bubble->getPosition() - Vec2(30, 70);
    // At 5 per contact the bubble reaches 255 on contact 51. The 52nd would make 260, so it shows
    // that the value is held at its maximum.
    for (int contact = 1; contact <= 52; ++contact)
        touch.move(finger);
    EXPECT_EQ(bubble->getOpacity(), 255);
}

TEST_F(TeethToolsTest, PicksArmOnlyTheirOwnLoopAndTheGreenPickBlinksNervously) {
    Teeth_View* scene = startTeethWithTray();
    touch.down(kTray[Teeth_View::kGreenTool]);
    // A pick only marks the loop as pending; the first working contact starts it. The other three
    // must stay unmarked, or a tool could start a sound that is not its own.
    EXPECT_TRUE(scene->loops.sounds[Teeth_View::kPolishLoop].soundPending);
    EXPECT_FALSE(scene->loops.sounds[Teeth_View::kTissueLoop].soundPending);
    EXPECT_FALSE(scene->loops.sounds[Teeth_View::kBrushLoop].soundPending);
    EXPECT_FALSE(scene->loops.sounds[Teeth_View::kDrillLoop].soundPending);
    EXPECT_EQ(scene->rig.eyelidL->getNumberOfRunningActions(), 1u);
    // Picking the remover also clears the foam from the mouth, although the brush has not been
    // used.
    EXPECT_AT(scene->foam[0], 100000.0f, 1000000.0f);
    touch.up(kTray[Teeth_View::kGreenTool]);
    // The release: the lids are reset and blink every 2.0 s from now on.
    EXPECT_EQ(scene->rig.eyelidL->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(scene->isScheduled(&PatientScene::function_EyeAnimation));
    // Stepping one full interval makes the scheduled blink fire, so an action is running on the
    // lid again.
    step(2.0f);
    EXPECT_EQ(scene->rig.eyelidL->getNumberOfRunningActions(), 1u);
}

}  // namespace
}  // namespace patient_test

namespace patient_test {
namespace {

// Each tool's pick shows its hint and blanks its slot; its return shows its button again.
struct ToolImages {
    Teeth_View::Tool tool;
    const char* button;
    const char* hint;
};

void PrintTo(const ToolImages& c, std::ostream* out) {
    *out << c.button;
}

class TeethToolImagesTest : public TeethToolsTest,
                            public ::testing::WithParamInterface<ToolImages> {
protected:
    // A node that is not a sprite, or a null one, gives a null texture here instead of an invalid
    // cast.
    static const kiln::Texture2D* texture(const kiln::Node* node) {
        const auto* sprite = dynamic_cast<const kiln::Sprite*>(node);
        return sprite ? sprite->getTexture() : nullptr;
    }
    static const kiln::Texture2D* cached(const char* file) {
        // The cache hands back the same texture for the same file, so comparing pointers is enough
        // to tell which image a sprite shows.
        return kiln::TextureCache::getInstance()->addImage(file);
    }
};

TEST_P(TeethToolImagesTest, PickShowsTheHintAndTheReturnTheButton) {
    const ToolImages c = GetParam();
    Teeth_View* scene = startTeethWithTray();
    QELButtonImage* button = scene->tray.tools[c.tool].button;
    EXPECT_EQ(texture(button->getNormalImage()), cached(c.button));
    touch.down(kTray[c.tool]);
    EXPECT_EQ(texture(scene->hint.banner), cached(c.hint));
    // Both button states are blanked, so the empty slot does not show the tool again when it is
    // pressed.
    EXPECT_EQ(texture(button->getNormalImage()), cached("blank_button.png"));
    EXPECT_EQ(texture(button->getSelectedImage()), cached("blank_button.png"));
    touch.move({600, 250});
    touch.up({600, 250});
    // The tool was dropped at x 600, so it needs a full second to fly home; only then does its
    // slot get its images back.
    step(1.0f);
    EXPECT_EQ(texture(button->getNormalImage()), cached(c.button));
    EXPECT_EQ(texture(button->getSelectedImage()), cached(c.button));
    // The slot's menu has to accept touches again, or the tool could be used only once.
    EXPECT_TRUE(scene->tray.toolMenus[c.tool]->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Tools, TeethToolImagesTest,
    ::testing::Values(ToolImages{Teeth_View::kGreenTool, "green_teeth_remover_btn.png",
                                 "green_hint.png"},
                      ToolImages{Teeth_View::kTissueTool, "tissue_btn.png", "tissue_hint.png"},
                      ToolImages{Teeth_View::kBrushTool, "brush_btn.png", "brush_hint.png"},
                      ToolImages{Teeth_View::kDrillTool, "dril_btn.png", "drill_hint.png"},
                      ToolImages{Teeth_View::kBracesTool, "braces_btn.png", "braces_hint.png"}),
    [](const ::testing::TestParamInfo<ToolImages>& param) {
        std::string name = param.param.hint;
        // Keeps the part before the first underscore, so "green_hint.png" gives the test name
        // "green".
        return name.substr(0, name.find('_'));
    });

}  // namespace
}  // namespace patient_test

namespace patient_test {
namespace {

// Each tool: where its pick puts it, the jelly wobble of its button and sprite, and the flight
// home from a release right of x 350 (1.0 s, straight to its start point), after which the
// tray takes it back.
struct FlightCase {
    Teeth_View::Tool tool;
    const char* name;
    // Sprite position right after the pick, and also where the flight after the release ends.
    Vec2 home;
    Vec2 offset;  // sprite position minus touch position while dragged
};

void PrintTo(const FlightCase& c, std::ostream* out) {
    *out << c.name;
}

class TeethFlightTest : public TeethToolsTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(TeethFlightTest, PickPlacesAndWobblesTheToolAndTheReleaseFliesItHome) {
    const FlightCase c = GetParam();
    Teeth_View* scene = startTeethWithTray();
    QELImage* tool = toolSprite(scene, c.tool);
    QELButtonImage* button = scene->tray.tools[c.tool].button;
    touch.down(kTray[c.tool]);
    // No move has been sent yet, so this is the position set by the pick and not one derived from
    // the finger.
    EXPECT_AT(tool, c.home.x, c.home.y);
    // Squashed to (0.9, 1) in the first 0.1 s, then stretched, then back to 1.
    stepFrames(6);
    EXPECT_NEAR(tool->getScaleX(), 0.9f, 1e-4f);
    EXPECT_NEAR(tool->getScaleY(), 1.0f, 1e-4f);
    EXPECT_NEAR(button->getScaleX(), 0.9f, 1e-4f);
    EXPECT_NEAR(button->getScaleY(), 1.0f, 1e-4f);
    // The second tenth of a second brings the opposite squash: full width and 0.9 of the height.
    // Six more frames finish the wobble, so it cannot disturb the drag.
    stepFrames(6);
    EXPECT_NEAR(tool->getScaleX(), 1.0f, 1e-4f);
    EXPECT_NEAR(tool->getScaleY(), 0.9f, 1e-4f);
    stepFrames(6);

    const Vec2 finger(600, 250);
    touch.move(finger);
    touch.up(finger);
    EXPECT_FLOAT_EQ(scene->returnDuration, 1.0f);
    // The flight starts from the sprite, not from the finger. For the green tool that is (570,
    // -250), and halfway to its home at (200, -380) it must be at (385, -315).
    const Vec2 from = finger + c.offset;
    stepFrames(30);  // half way, in a straight line
    EXPECT_TRUE(near(tool->getPosition(), (from + c.home) * 0.5f, 0.05f))
        << "at (" << tool->getPositionX() << ", " << tool->getPositionY() << ")";
    stepFrames(29);
    // One frame before the end a sixtieth of the way is left, about 6.5 units on the green tool's
    // path, so a margin of 15 is enough.
    EXPECT_TRUE(near(tool->getPosition(), c.home, 15.0f));
    // The tool still counts as held during the whole flight; the flag falls only when it lands.
    EXPECT_EQ(toolHeld(scene, c.tool), 1);
    stepFrames(1);  // 1.0 s: home, and the tray takes it back
    EXPECT_EQ(toolHeld(scene, c.tool), 0);
    // Once landed, the sprite leaves its home position for a parking point off screen, and the
    // tray button stands in for it again.
    EXPECT_AT(tool, 100000.0f, 100000.0f);
    EXPECT_TRUE(scene->navigation.nextButton->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Tools, TeethFlightTest,
    ::testing::Values(FlightCase{Teeth_View::kGreenTool, "Green", {200, -380}, {-30, -500}},
                      FlightCase{Teeth_View::kTissueTool, "Tissue", {350, 91}, {0, 0}},
                      FlightCase{Teeth_View::kBrushTool, "Brush", {465, 91}, {0, 0}},
                      FlightCase{Teeth_View::kDrillTool, "Drill", {580, 91}, {0, 0}},
                      FlightCase{Teeth_View::kBracesTool, "Braces", {699, 91}, {0, 0}}),
    [](const ::testing::TestParamInfo<FlightCase>& param) {
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace patient_test

namespace patient_test {
namespace {

// The brush's loop, like the remover's, starts with the first scrub and then plays on while
// each scrub works a stain or a bubble: no call for the stains and bubbles the tip misses. Each
// bubble under the tip thickens by 5.
TEST_F(TeethToolsTest, BrushLoopStartsWithTheFirstScrubAndPlaysOn) {
    Teeth_View* scene = startTeethWithTray();
    touch.down(kTray[Teeth_View::kBrushTool]);
    const Vec2 offset(30, 70);
    const std::vector<QELImage*> stains(scene->yellowStains.begin(), scene->yellowStains.end());
    QELImage* stain = stains[5];
    const Vec2 tip = soloPoint(stain, stains, probeSize());
    // The probe's box, rebuilt around its centre: half the width and height are subtracted to get
    // the corner. It predicts which bubbles the scrub will reach.
    const kiln::Rect tipBox(tip.x - probeSize().width / 2, tip.y - probeSize().height / 2,
                            probeSize().width, probeSize().height);
    // The first scrub starts the loop; later ones find it playing.
    auto expectedCalls = [](bool firstScrub) {
        return firstScrub ? std::vector<std::string>{"playEffect"} : std::vector<std::string>{};
    };
    int bubblesUnder = 0;
    for (std::size_t j = 0; j < Teeth_View::kFoamUsed; ++j)
        bubblesUnder += tipBox.intersectsRect(scene->foam[j]->getBoundingBox()) ? 1 : 0;
    // At least one bubble must be under the tip and at least one outside it, so that the loop
    // below really tests both outcomes.
    ASSERT_GT(bubblesUnder, 0);
    ASSERT_LT(bubblesUnder, static_cast<int>(Teeth_View::kFoamUsed));

    for (int scrub = 1; scrub <= 3; ++scrub) {
        const std::size_t mark = sounds().calls().size();
        touch.move(tip - offset);
        // The list must be empty from the second scrub on, although the tip misses some of the
        // stains and bubbles each time.
        EXPECT_EQ(callsSince(mark), expectedCalls(scrub == 1)) << "scrub " << scrub;
        // Three scrubs on one spot take the stain to 250, 245 and 240, while each bubble under the
        // tip goes to 5, 10 and 15.
        EXPECT_EQ(stain->getOpacity(), 255 - 5 * scrub);
        for (std::size_t j = 0; j < Teeth_View::kFoamUsed; ++j) {
            const bool under = tipBox.intersectsRect(scene->foam[j]->getBoundingBox());
            EXPECT_EQ(scene->foam[j]->getOpacity(), under ? 5 * scrub : 0) << "bubble " << j;
        }
    }
    EXPECT_EQ(timesPlayed("Tooth Brush.m4a"), 1);
}

}  // namespace
}  // namespace patient_test
