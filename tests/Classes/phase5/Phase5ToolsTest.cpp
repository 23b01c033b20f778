// The fifth treatment scene's four tools: choosing, one drag, wearing targets away (under the
// spotlight where the tool needs it), the group rewards and the return to the bag.

#include <array>
#include <string>

#include <ostream>

#include "Phase5Fixture.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"

namespace phase5_test {
namespace {

using Tools = Phase5Test;

struct ToolCase {
    const char* name;
    // Also the index of the tool's entry in the tray and in kToolPoint, so the three have to keep
    // the same order.
    Scene5::Tool tool;
    // Pointers to members let the table exist before any scene does. Each test applies them to the
    // scene it has just started.
    QELImage* Scene5::*sprite;
    bool Scene5::*active;
    const char* button;
    const char* hint;
    // The loop that starts on the button ("" when it starts on a move).
    const char* loopOnButton;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing case instead
// of its raw bytes, so it must stay in the namespace of the type.
void PrintTo(const ToolCase& c, std::ostream* os) {
    *os << c.name;
}

// The first column becomes the end of the test's name, where GoogleTest accepts only letters,
// digits and underscores.
const ToolCase kToolCases[] = {
    {"laser", Scene5::kLaser, &Scene5::laser, &Scene5::laserActive, "BTN_Laser.png",
     "Hint_Laser1.png", ""},
    {"drill", Scene5::kBugDrill, &Scene5::bugDrill, &Scene5::drillActive, "BTN_BugDrill.png",
     "Hint_BugDrill.png", ""},
    {"stick", Scene5::kCottonStick, &Scene5::cottonStick, &Scene5::stickActive,
     "BTN_CottonStick.png", "Hint_CottonStick.png", "Electricity_CottonStick.mp3"},
    {"tube", Scene5::kTube, &Scene5::tube, &Scene5::tubeActive, "BTN_Tube.png", "Hint_Tube.png",
     "ToungClener_Sound.m4a"},
};

class EachTool : public Phase5Test, public ::testing::WithParamInterface<ToolCase> {};

// Follows one tool through its whole round: pressed, dragged, let go, flown home, and its button
// restored. The steps depend on each other's elapsed time, so a changed duration in one place
// shifts the checks after it.
TEST_P(EachTool, ServesForOneDragAndGoesBackToItsButton) {
    const ToolCase& c = GetParam();
    Scene5* scene = startWithTools();
    QELImage* sprite = scene->*c.sprite;
    QELButtonImage* button = scene->tray.tools[c.tool].button;
    const kiln::Vec2 home = kToolPoint[c.tool];
    sounds().clearCalls();

    pressTool(c.tool);
    EXPECT_TRUE(scene->*c.active);
    EXPECT_EQ(timesPlayed("Click.mp3"), 1);
    if (*c.loopOnButton) {
        EXPECT_TRUE(looping(c.loopOnButton));
    }
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_AT(sprite, home.x, home.y);
    // While the tool is out its button wears a blank picture, so the tool seems to have been
    // lifted off it. The real picture returns only once the tool is home.
    EXPECT_EQ(textureOf(button->getNormalImage()), "blank_button.png");
    EXPECT_EQ(textureOf(scene->hintBanner), c.hint);
    // Two seconds let the hint unroll fully, Next shrink to nothing in X and the tool reach full
    // size.
    step(2.0f);
    EXPECT_FLOAT_EQ(scene->hintBanner->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(scene->navigation.nextButton->getScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.0f);

    const kiln::Vec2 away(300, 640);
    touch.move(away);
    // The laser is left out because its Y is held at 500 or below: this finger at (300, 640) would
    // leave it at (300, 500).
    if (c.tool != Scene5::kLaser) {
        EXPECT_AT(sprite, away.x, away.y);
    }
    // The bag is locked during the drag and stays so until the tool is home, as closing it would
    // take away the button the tool returns to.
    EXPECT_FALSE(scene->bag.closedButton->isEnabled());
    touch.up(away);
    EXPECT_FALSE(scene->*c.active);
    EXPECT_EQ(playingEffects(), 0);

    // The return is caught from both sides: at 0.4 s the tool is still visible and the button
    // blank, and at 0.4 + 0.15 = 0.55 s both have changed back.
    step(0.4f);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_EQ(textureOf(button->getNormalImage()), "blank_button.png");
    step(0.15f);
    EXPECT_AT(sprite, home.x, home.y);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(textureOf(button->getNormalImage()), c.button);
    EXPECT_EQ(textureOf(button->getSelectedImage()), c.button);
    EXPECT_TRUE(scene->bag.closedButton->isEnabled());
    EXPECT_TRUE(scene->bag.openButton->isEnabled());
    step(2.0f);
    EXPECT_FLOAT_EQ(scene->hintBanner->getScaleY(), 0.0f);
    // After the first touch end Next is scaled uniformly, no longer (sx, 0.8 sy).
    EXPECT_FLOAT_EQ(scene->navigation.nextButton->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(scene->navigation.nextButton->getScaleY(), 1.0f);
}

TEST_P(EachTool, IsPutBackEvenWhenTheFingerNeverMoved) {
    const ToolCase& c = GetParam();
    Scene5* scene = startWithTools();
    pressTool(c.tool);
    // The touch ends on the button itself without a single move, so the return must hang on the
    // touch's end and not on a drag having begun.
    touch.up(kToolPoint[c.tool]);
    EXPECT_FALSE(scene->*c.active);
    step(0.6f);
    EXPECT_FALSE((scene->*c.sprite)->isVisible());
    EXPECT_EQ(textureOf(scene->tray.tools[c.tool].button->getNormalImage()), c.button);
}

INSTANTIATE_TEST_SUITE_P(Phase5, EachTool, ::testing::ValuesIn(kToolCases),
                         [](const auto& test) { return std::string(test.param.name); });

// A target under its tool fades by 3 a move: 85 moves reach 0, the 86th removes it.
struct WearCase {
    const char* name;
    Scene5::Tool tool;
    // Accessors rather than member pointers, since the groups are arrays of different lengths and
    // each row needs one element from its own.
    QELImage* (*target)(Scene5*);
    bool (*done)(const Scene5*);
    const char* particle;
};

void PrintTo(const WearCase& c, std::ostream* os) {
    *os << c.name;
}

// The laser has no row, because it works without the spotlight; its own test below covers that.
const WearCase kWearCases[] = {
    {"bug", Scene5::kBugDrill, [](Scene5* s) { return s->bugs[2]; },
     [](const Scene5* s) { return s->bugDone[2]; }, "starsExplosion.plist"},
    {"dust", Scene5::kCottonStick, [](Scene5* s) { return s->dustSpots[2]; },
     [](const Scene5* s) { return s->dustDone[2]; }, "Dirt_Clining_Particals.plist"},
    {"wound", Scene5::kTube, [](Scene5* s) { return s->laserWounds[1]; },
     [](const Scene5* s) { return s->woundDone[1]; }, "Dirt_Clining_Particals.plist"},
};

class EachTarget : public Phase5Test, public ::testing::WithParamInterface<WearCase> {};

TEST_P(EachTarget, FadesUnderTheSpotlightAndGoesOnTheNextMove) {
    const WearCase& c = GetParam();
    Scene5* scene = startWithTools();
    QELImage* target = c.target(scene);
    // The same point serves three times: the spotlight is put there, the tool is moved there, and
    // the burst is looked for there.
    const kiln::Vec2 at = target->getPosition();
    shineOn(at);
    pressTool(c.tool);
    // One move takes 255 down to 252, and the 84 after it take off 84 * 3 = 252 more, which leaves
    // exactly 0.
    moveTimes(at, 1);
    EXPECT_EQ(target->getOpacity(), 252);
    moveTimes(at, 84);
    EXPECT_EQ(target->getOpacity(), 0);
    // Reaching 0 is not yet removal. The target counts as done, and bursts, only when a further
    // move finds it already faded.
    EXPECT_FALSE(c.done(scene));
    EXPECT_EQ(burstsAt(c.particle, at), 0);
    moveTimes(at, 1);
    EXPECT_TRUE(c.done(scene));
    EXPECT_EQ(burstsAt(c.particle, at), 1);
    // Moves over a removed target must neither burst again nor push its opacity past 0.
    moveTimes(at, 5);
    EXPECT_EQ(burstsAt(c.particle, at), 1);
    EXPECT_EQ(target->getOpacity(), 0);
}

TEST_P(EachTarget, OutsideTheSpotlightCannotBeRemoved) {
    const WearCase& c = GetParam();
    Scene5* scene = startWithTools();
    QELImage* target = c.target(scene);
    // The middle of the screen, x 384, decides which side the light goes to. The dust spot at x
    // 333 sends it to (700, 900), and the wound at x 675 sends it to (40, 900).
    const kiln::Vec2 at = target->getPosition();
    // The rim is far from the target: the tool covers it in the dark.
    shineOn(at.x < 384 ? kiln::Vec2(700, 900) : kiln::Vec2(40, 900));
    pressTool(c.tool);
    // A hundred moves are more than the 86 that remove a lit target, so an opacity of 255 shows
    // that darkness alone protected it.
    moveTimes(at, 100);
    EXPECT_EQ(target->getOpacity(), 255);
    EXPECT_FALSE(c.done(scene));
}

INSTANTIATE_TEST_SUITE_P(Phase5, EachTarget, ::testing::ValuesIn(kWearCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Where the finger puts the laser's light on `point`.
kiln::Vec2 laserFingerFor(kiln::Vec2 point) {
    // The light stands 85 to the right of the laser and 145 above it. For the pimple at (232, 370)
    // the finger goes to (147, 225), well under the laser's limit of 500.
    return point - kiln::Vec2(85, 145);
}

TEST_F(Tools, LaserWorksInTheDarkThroughItsLight) {
    Scene5* scene = startWithTools();
    // Parks the spotlight near the lower left corner, far from the pimple at (232, 370), so only
    // the laser's own light can be doing the work.
    shineOn({40, 40});
    const kiln::Vec2 pimple = scene->pimples[1]->getPosition();
    pressTool(Scene5::kLaser);
    moveTimes(laserFingerFor(pimple), 86);
    EXPECT_TRUE(scene->pimpleDone[1]);
    EXPECT_EQ(burstsAt("Pimple_Remove_Paticals.plist", pimple), 1);
    EXPECT_FALSE(scene->pimpleDone[0] || scene->pimpleDone[2]);
    EXPECT_AT(scene->laserLight, pimple.x, pimple.y);
}

TEST_F(Tools, LaserAboveFiveHundredIsPinnedAndSilent) {
    Scene5* scene = startWithTools();
    pressTool(Scene5::kLaser);
    EXPECT_TRUE(scene->laserSoundPending);
    // X follows the finger while Y stops at 500. The light keeps its offset from the held laser,
    // not from the finger: 200 + 85 = 285 and 500 + 145 = 645.
    touch.move({200, 700});
    EXPECT_AT(scene->laser, 200, 500);
    EXPECT_AT(scene->laserLight, 285, 645);
    EXPECT_FALSE(looping("Laser.m4a"));
    // 501 and 500 pin down the limit. The sound waits until a move comes at 500 or lower, and 500
    // itself counts as allowed.
    touch.move({220, 501});
    EXPECT_FALSE(looping("Laser.m4a"));
    touch.move({220, 500});
    EXPECT_AT(scene->laser, 220, 500);
    EXPECT_AT(scene->laserLight, 305, 645);
    EXPECT_TRUE(looping("Laser.m4a"));
    // A second move within the range must not start the loop again.
    touch.move({230, 300});
    EXPECT_EQ(timesPlayed("Laser.m4a"), 1);
    touch.up({230, 300});
    EXPECT_FALSE(looping("Laser.m4a"));
    EXPECT_FALSE(scene->laserLight->isVisible());
    EXPECT_AT(scene->laserLight, kToolParking.x, kToolParking.y);
}

TEST_F(Tools, LaserLightShowsHalfASecondAfterTheButtonAndFlickers) {
    Scene5* scene = startWithTools();
    pressTool(Scene5::kLaser);
    // Lets go before the half second is over. The light that was still due must be called off, or
    // it would appear after the laser had gone home.
    touch.up(kToolPoint[Scene5::kLaser]);
    step(1.0f);
    ASSERT_FALSE(scene->laserLight->isVisible());

    pressTool(Scene5::kLaser);
    // The wait is counted from this second press: nothing at 0.45 s, and the light is there at
    // 0.55 s.
    step(0.45f);
    EXPECT_FALSE(scene->laserLight->isVisible());
    step(0.1f);
    EXPECT_TRUE(scene->laserLight->isVisible());
    // The picture's name is kept so that the flicker shows up as a different frame 0.1 s later.
    const std::string frame = textureOf(scene->laserLight);
    step(0.1f);
    EXPECT_NE(textureOf(scene->laserLight), frame);
}

TEST_F(Tools, DrillLoopStartsOnTheFirstMove) {
    Scene5* scene = startWithTools();
    pressTool(Scene5::kBugDrill);
    EXPECT_FALSE(looping("Dril.mp3"));
    EXPECT_EQ(scene->bugDrill->getOpacity(), 255);
    touch.move({300, 300});
    EXPECT_TRUE(looping("Dril.mp3"));
    touch.move({310, 300});
    EXPECT_EQ(timesPlayed("Dril.mp3"), 1);
    // The drill turns while it is out.
    std::string first = textureOf(scene->bugDrill);
    step(0.25f);
    EXPECT_NE(textureOf(scene->bugDrill), first);
}

// Removes every target of a group with its tool, one after the other under the spotlight.
template <std::size_t N>
void clearGroup(Phase5Test* test, kiln::test::TouchDriver& touch, Scene5::Tool tool,
                const std::array<QELImage*, N>& targets, void (*shine)(Phase5Test*, kiln::Vec2)) {
    // The whole group is cleared in one touch, because lifting the finger would send the tool back
    // to its button.
    touch.down(kToolPoint[tool]);
    kiln::Vec2 last;
    for (QELImage* target : targets) {
        // The laser is aimed through its light, so the finger is set off from the target. The
        // other tools go straight onto it.
        last =
            tool == Scene5::kLaser ? laserFingerFor(target->getPosition()) : target->getPosition();
        shine(test, target->getPosition());
        // 85 moves fade the target from 255 to 0, and one more removes it.
        for (int i = 0; i < 86; ++i)
            touch.move(last);
    }
    touch.up(last);
}

class Rewards : public Phase5Test {
protected:
    // Static, so that it converts to the plain function pointer clearGroup takes. The cast holds
    // only when `test` really is a Rewards, as it is when a test of this fixture passes `this`.
    static void shine(Phase5Test* test, kiln::Vec2 at) { static_cast<Rewards*>(test)->shineOn(at); }
    // Hands the frames needed for the tool to fly home and the button to come back.
    void settle() { step(1.2f); }
};

TEST_F(Rewards, EachGroupIsRewardedOnceInAnyOrder) {
    Scene5* scene = startWithTools();
    int thanks = 0;
    // Counts up before comparing, so each call demands exactly one more of both sounds than the
    // last. A missing reward and a doubled one both fail.
    auto expectReward = [&](const char* group) {
        SCOPED_TRACE(group);
        ++thanks;
        EXPECT_EQ(timesPlayed("Thank_You.mp3"), thanks);
        EXPECT_EQ(timesPlayed("Smile_Clean_Girl_Boy.mp3"), thanks);
    };

    // The bugs are left to a test of their own below, since they thank the player twice and would
    // upset this running count.
    clearGroup(this, touch, Scene5::kTube, scene->laserWounds, &shine);
    EXPECT_TRUE(scene->woundRewardGiven);
    expectReward("wounds");
    // The tool has to be home and its button restored before the next one is chosen.
    settle();
    clearGroup(this, touch, Scene5::kLaser, scene->pimples, &shine);
    EXPECT_TRUE(scene->pimpleRewardGiven);
    expectReward("pimples");
    settle();
    clearGroup(this, touch, Scene5::kCottonStick, scene->dustSpots, &shine);
    EXPECT_TRUE(scene->dustRewardGiven);
    expectReward("dust");
    settle();

    // Using the tools again over the cleared targets gives nothing more.
    clearGroup(this, touch, Scene5::kTube, scene->laserWounds, &shine);
    settle();
    clearGroup(this, touch, Scene5::kCottonStick, scene->dustSpots, &shine);
    settle();
    EXPECT_EQ(timesPlayed("Thank_You.mp3"), thanks);
}

TEST_F(Rewards, RewardBurstAppearsAtTheSpotlight) {
    Scene5* scene = startWithTools();
    clearGroup(this, touch, Scene5::kCottonStick, scene->dustSpots, &shine);
    // Read after the clearing, when the light rests on the last dust spot. The spots themselves
    // burst with another effect, so the single star burst counted here is the reward.
    const kiln::Vec2 rim = scene->spotlight.spotRim->getPosition();
    EXPECT_EQ(burstsAt("starsExplosion.plist", rim), 1);
}

TEST_F(Rewards, BugsGiveASecondBurstWhenTheDrillIsBack) {
    Scene5* scene = startWithTools();
    touch.down(kToolPoint[Scene5::kBugDrill]);
    kiln::Vec2 at;
    for (QELImage* bug : scene->bugs) {
        at = bug->getPosition();
        shineOn(at);
        moveTimes(at, 86);
    }
    EXPECT_TRUE(scene->bugRewardGiven);
    // The reward itself is given in the move that removes the last bug. This flag holds the second
    // burst back until the drill is home.
    EXPECT_TRUE(scene->bugRewardPending);
    EXPECT_EQ(timesPlayed("Thank_You.mp3"), 1);
    // Four tinted bursts, one per bug, and the reward burst at the rim (standing on bug 4).
    EXPECT_EQ(bursts("starsExplosion.plist"), 5);
    for (std::size_t j = 0; j < Scene5::kBugs; ++j) {
        SCOPED_TRACE(j);
        const kiln::Color3B rgb = kBugBurstColour[j];
        bool found = false;
        // Goes through every burst instead of stopping at the first one in place, because at bug 4
        // the reward burst stands on the same point as the bug's own.
        for (kiln::Node* child : scene->getChildren()) {
            const auto* burst = dynamic_cast<const kiln::ParticleSystem*>(child);
            if (!burst || !near(child->getPosition(), scene->bugs[j]->getPosition()))
                continue;
            const kiln::Color4F start = burst->getEmitter().config().startColor;
            // The emitter holds colours as fractions of 1. Neighbouring byte values are 1/255,
            // about 0.0039, apart, so a tolerance of 0.0001 absorbs rounding without mixing up two
            // tints.
            if (std::fabs(start.r - static_cast<float>(rgb.r) / 255.0f) < 1e-4f &&
                std::fabs(start.g - static_cast<float>(rgb.g) / 255.0f) < 1e-4f &&
                std::fabs(start.b - static_cast<float>(rgb.b) / 255.0f) < 1e-4f && start.a == 1.0f)
                found = true;
        }
        EXPECT_TRUE(found) << "no burst in bug " << j + 1 << "'s colour";
    }

    // The reward earned in the move goes on through the stops of the touch's end.
    const unsigned firstThanks = effectId("Thank_You.mp3");
    touch.up(at);
    // The end of the touch silences the drill's loop but must let the two reward sounds play on.
    EXPECT_TRUE(held("Thank_You.mp3"));
    EXPECT_TRUE(held("Smile_Clean_Girl_Boy.mp3"));
    EXPECT_FALSE(looping("Dril.mp3"));
    const kiln::Vec2 rest = kToolPoint[Scene5::kBugDrill];
    EXPECT_EQ(burstsAt("starsExplosion.plist", rest), 0);
    step(1.05f);
    EXPECT_FALSE(scene->bugRewardPending);
    EXPECT_EQ(burstsAt("starsExplosion.plist", rest), 1);
    // Its two sounds are heard in place of the first reward's: the stop of every effect as
    // the drill is back spares them.
    EXPECT_EQ(timesPlayed("Thank_You.mp3"), 2);
    EXPECT_NE(effectId("Thank_You.mp3"), firstThanks);
    EXPECT_EQ(sounds().effects().count(firstThanks), 0u);  // replaced, not doubled
    EXPECT_TRUE(held("Thank_You.mp3"));
    EXPECT_TRUE(held("Smile_Clean_Girl_Boy.mp3"));

    // Once only; the next touch's stops end what was spared.
    touch.down(rest);
    moveTimes(at, 3);
    touch.up(at);
    step(1.05f);
    EXPECT_EQ(burstsAt("starsExplosion.plist", rest), 1);
    EXPECT_EQ(timesPlayed("Thank_You.mp3"), 2);
    EXPECT_EQ(playingEffects(), 0);
}

TEST_F(Tools, SecondToolButtonWhileOneIsChosenMovesBoth) {
    Scene5* scene = startWithTools();
    pressTool(Scene5::kCottonStick);
    // A second finger on the tube's button: both tools follow the finger then.
    touch.down(kToolPoint[Scene5::kTube], 1);
    EXPECT_TRUE(scene->stickActive && scene->tubeActive);
    // This is the first finger's move. Every chosen tool goes to the point of the move, whichever
    // finger chose it.
    touch.move({400, 400});
    EXPECT_AT(scene->cottonStick, 400, 400);
    EXPECT_AT(scene->tube, 400, 400);
    // One touch end releases both tools, even though the second finger has not been lifted.
    touch.up({400, 400});
    EXPECT_FALSE(scene->stickActive || scene->tubeActive);
}

TEST_F(Tools, CancelledTouchPutsTheToolBack) {
    Scene5* scene = startWithTools();
    pressTool(Scene5::kTube);
    touch.move({400, 400});
    ASSERT_TRUE(looping("ToungClener_Sound.m4a"));
    // A touch taken away by the system has to end the drag just as a lifted finger does: flag
    // cleared, loop stopped, button restored.
    touch.cancel({400, 400});
    EXPECT_FALSE(scene->tubeActive);
    EXPECT_FALSE(looping("ToungClener_Sound.m4a"));
    step(0.6f);
    EXPECT_EQ(textureOf(scene->tray.tools[Scene5::kTube].button->getNormalImage()), "BTN_Tube.png");
}

}  // namespace
}  // namespace phase5_test

namespace phase5_test {
namespace {

TEST_F(Tools, ChoosingAToolAgainCancelsItsPendingReturn) {
    Scene5* scene = startWithTools();
    pressTool(Scene5::kCottonStick);
    // Starts the return, which would have the button back about half a second later.
    touch.up(kToolPoint[Scene5::kCottonStick]);
    step(0.2f);
    // Chosen again before the button came back: the old return must not end the new drag.
    pressTool(Scene5::kCottonStick);
    ASSERT_TRUE(looping("Electricity_CottonStick.mp3"));
    // Now 0.2 + 0.5 = 0.7 s after the first lift, past the moment when the old return would have
    // hidden the tool, stopped its loop and restored the button.
    step(0.5f);
    EXPECT_TRUE(scene->stickActive);
    EXPECT_TRUE(looping("Electricity_CottonStick.mp3"));
    EXPECT_EQ(textureOf(scene->tray.tools[Scene5::kCottonStick].button->getNormalImage()),
              "blank_button.png");
    EXPECT_TRUE(scene->cottonStick->isVisible());
    touch.up(kToolPoint[Scene5::kCottonStick]);
    // The second drag gets a full return of its own, so calling off the first one has not blocked
    // later ones.
    step(0.6f);
    EXPECT_EQ(textureOf(scene->tray.tools[Scene5::kCottonStick].button->getNormalImage()),
              "BTN_CottonStick.png");
}

}  // namespace
}  // namespace phase5_test
