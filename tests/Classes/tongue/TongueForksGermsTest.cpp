// The forks pulled out of the tongue by hand, and the germs tapped away.

#include <algorithm>
#include <string>
#include <vector>

#include "QELLayer.h"
#include "TongueSceneFixture.h"
#include "support/ParamName.h"

namespace tongue_test {
namespace {

using kiln::Vec2;

// A point on fork 0's shaft, inside its box and outside every germ's.
constexpr Vec2 kFork0Grip{196, 420};

class TongueForkTest : public TongueSceneTest {
protected:
    // Grabs fork 0 at its grip and moves the finger straight up by `distance`.
    void pullFork0(float distance) {
        touch.down(kFork0Grip);
        touch.move(kFork0Grip + Vec2(0, distance));
    }
};

// The stretch ladder: the skin's and the fork's Y scales for a pull of d points, and whether the
// fork comes out (only beyond the 1.3 row, or at once past 90).
struct LadderCase {
    float d;
    float skinY;
    float forkY;
    bool out;
};

void PrintTo(const LadderCase& c, std::ostream* out) {
    *out << "d " << c.d;
}

class TongueLadderTest : public TongueForkTest, public ::testing::WithParamInterface<LadderCase> {};

TEST_P(TongueLadderTest, OneMoveStretchesTheSkinAndTheFork) {
    const LadderCase c = GetParam();
    Tongue_View* scene = startWithTray();
    pullFork0(c.d);
    EXPECT_FLOAT_EQ(scene->tongueForks.forkSkins[0]->getScaleY(), c.skinY);
    EXPECT_FLOAT_EQ(scene->tongueForks.forks[0]->getScaleY(), c.forkY);
    EXPECT_FLOAT_EQ(scene->tongueForks.forkSkins[0]->getScaleX(),
                    c.d > 90 || c.d < 80 ? 1.0f : 0.8f);
    EXPECT_EQ(scene->tongueForks.forkState[0], c.out ? 2 : 1);
    EXPECT_EQ(scene->tongueForks.pullPhase, c.out ? 2 : 1);
    EXPECT_EQ(timesPlayed("Fork_Removing.m4a"), c.out ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TongueLadderTest,
    ::testing::Values(LadderCase{0, 0.7f, 1.05f, false}, LadderCase{9.9f, 0.8f, 1.1f, false},
                      LadderCase{25, 1.0f, 1.2f, false}, LadderCase{45, 1.2f, 1.3f, false},
                      LadderCase{59.9f, 1.3f, 1.35f, false}, LadderCase{60, 1.35f, 1.4f, true},
                      LadderCase{75, 1.35f, 1.45f, true},
                      // 80-90: no row, the rest shape stays
                      LadderCase{85, 0.6f, 1.0f, false}, LadderCase{90, 0.6f, 1.0f, false},
                      LadderCase{91, 1.31f, 1.5f, true}),
    kiln::test::PrintedName());

TEST_F(TongueForkTest, PullingShutsTheEyesAndCriesOutOncePerGrab) {
    Tongue_View* scene = startWithTray();
    pullFork0(5);
    touch.move(kFork0Grip + Vec2(0, 12));
    EXPECT_EQ(timesPlayed("ouch_boy.m4a"), 1);
    EXPECT_FALSE(scene->rig.pupilR->isVisible());
    EXPECT_FALSE(scene->rig.eyelidL->isVisible());
    EXPECT_AT(scene->rig.eyeClosedR, 472, 589);
    EXPECT_AT(scene->rig.eyeClosedL, 284, 589);
    touch.up(kFork0Grip + Vec2(0, 12));
    // Released before it came out: it springs back and can be pulled again, crying again.
    step(0.25f);
    EXPECT_EQ(scene->tongueForks.forkState[0], 1);
    EXPECT_EQ(scene->tongueForks.pullPhase, 0);
    EXPECT_FALSE(scene->tongueForks.forkDragActive);
    EXPECT_FLOAT_EQ(scene->tongueForks.forkSkins[0]->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(scene->tongueForks.forkSkins[0]->getScaleY(), 0.6f);
    EXPECT_FLOAT_EQ(scene->tongueForks.forks[0]->getScaleY(), 1.0f);
    EXPECT_EQ(scene->tongueForks.forks[0]->getZOrder(), 10);
    EXPECT_TRUE(scene->rig.pupilR->isVisible());
    pullFork0(30);
    EXPECT_EQ(timesPlayed("ouch_boy.m4a"), 2);
    EXPECT_FLOAT_EQ(scene->tongueForks.forkSkins[0]->getScaleY(), 1.1f);
}

// A fork that comes out in the move that first pulls it stops every effect in that move: the
// cry of that same move plays on, through the stop at the touch's end (every touch's end stops
// the effects once the germs are gone), until the next touch ends.
TEST_F(TongueForkTest, TheCryOfAForkPulledOutInOneMoveIsHeard) {
    Tongue_View* scene = startWithTray();
    for (QELImage* germ : scene->tongueForks.germs) {
        touch.tap(germ->getPosition());
        step(0.3f);
    }
    pullFork0(91);
    ASSERT_EQ(scene->tongueForks.forkState[0], 2);
    EXPECT_EQ(timesPlayed("ouch_boy.m4a"), 1);
    EXPECT_TRUE(held("ouch_boy.m4a"));
    EXPECT_TRUE(held("Fork_Removing.m4a"));
    const int stops = timesCalled("stopAllEffects");
    touch.up(kFork0Grip + Vec2(0, 91));
    EXPECT_EQ(timesCalled("stopAllEffects"), stops + 1);
    EXPECT_TRUE(held("ouch_boy.m4a"));
    EXPECT_FALSE(held("Fork_Removing.m4a"));  // the child let go: that stop is theirs
    touch.tap(kForehead);
    EXPECT_FALSE(held("ouch_boy.m4a"));
}

TEST_F(TongueForkTest, ASpringingBackForkWiggles) {
    Tongue_View* scene = startWithTray();
    pullFork0(20);
    touch.up(kFork0Grip + Vec2(0, 20));
    // 5 degrees in 0.2 s, -5 in the next 0.2 s, back to 0 in 0.1 s.
    step(0.1f);
    EXPECT_GT(scene->tongueForks.forks[0]->getRotation(), 1.0f);
    step(0.3f);
    EXPECT_LT(scene->tongueForks.forks[0]->getRotation(), -4.0f);
    step(0.2f);
    EXPECT_FLOAT_EQ(scene->tongueForks.forks[0]->getRotation(), 0.0f);
}

TEST_F(TongueForkTest, ThePulledForkFollowsTheFingerAndIsThrownAway) {
    Tongue_View* scene = startWithTray();
    pullFork0(65);
    ASSERT_EQ(scene->tongueForks.forkState[0], 2);
    QELImage* fork = scene->tongueForks.forks[0];
    EXPECT_AT(fork, kFork0Grip.x, kFork0Grip.y + 65);
    EXPECT_FLOAT_EQ(fork->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(fork->getAnchorPoint().y, 0.5f);
    EXPECT_EQ(fork->getZOrder(), 500);
    const Vec2 carry(520, 640);
    touch.move(carry);
    step(0.5f);
    EXPECT_AT(fork, carry.x, carry.y);
    // It keeps the stretch it had when it came out; the skin folds away.
    EXPECT_FLOAT_EQ(fork->getScaleY(), 1.4f);
    EXPECT_FLOAT_EQ(scene->tongueForks.forkSkins[0]->getScaleY(), 0.0f);

    touch.up(carry);
    EXPECT_EQ(scene->tongueForks.forkState[0], 3);
    EXPECT_EQ(scene->tongueForks.pullPhase, 0);
    EXPECT_EQ(fork->getZOrder(), 10);
    step(1.0f);
    EXPECT_NEAR(fork->getPositionX(), carry.x, 0.01f);
    EXPECT_LT(fork->getPositionY(), carry.y);
    EXPECT_NE(fork->getRotation(), 0.0f);
    EXPECT_TRUE(fork->isVisible());
    step(1.6f);
    EXPECT_AT(fork, carry.x, -50);
    EXPECT_FALSE(fork->isVisible());
    EXPECT_NEAR(fork->getScale(), 0.4f, 0.001f);
}

TEST_F(TongueForkTest, AThrownForkCannotBeCaughtWhileItFalls) {
    Tongue_View* scene = startWithTray();
    pullFork0(95);
    const Vec2 carry(520, 640);
    touch.move(carry);
    touch.up(carry);
    step(0.5f);
    const Vec2 falling = scene->tongueForks.forks[0]->getPosition();
    touch.down(falling);
    EXPECT_FALSE(scene->tongueForks.forkDragActive);
    EXPECT_EQ(scene->tongueForks.forkState[0], 3);
    touch.move(falling + Vec2(0, 100));
    EXPECT_FLOAT_EQ(scene->tongueForks.forkSkins[0]->getScaleY(), 0.0f);
    touch.up(falling + Vec2(0, 100));
}

TEST_F(TongueForkTest, TheNextForkCanBePulledAfterAThrow) {
    Tongue_View* scene = startWithTray();
    pullFork0(95);
    touch.up(kFork0Grip + Vec2(0, 95));
    step(2.6f);
    const Vec2 grip1 = centreOf(scene->tongueForks.forks[1]);
    touch.down(grip1);
    EXPECT_EQ(scene->tongueForks.pullIndex, 1u);
    EXPECT_EQ(scene->tongueForks.forkState[1], 1);
    touch.move(grip1 + Vec2(100, 0));
    EXPECT_EQ(scene->tongueForks.forkState[1], 2);
    touch.up(grip1 + Vec2(100, 0));
    EXPECT_EQ(scene->tongueForks.forkState[1], 3);
}

TEST_F(TongueForkTest, ForksWiggleAtRandomExceptTheCarriedOne) {
    Tongue_View* scene = startWithTray();
    // Fork 0 is pulled out and held still for the whole time.
    pullFork0(95);
    ASSERT_EQ(scene->tongueForks.forkState[0], 2);
    float rest[TongueForks::kForks];
    for (std::size_t i = 0; i < TongueForks::kForks; ++i)
        rest[i] = scene->tongueForks.forks[i]->getRotation();
    bool wiggled[TongueForks::kForks] = {};
    for (int frame = 0; frame < 60 * 30; ++frame) {
        stepFrames(1);
        for (std::size_t i = 0; i < TongueForks::kForks; ++i)
            wiggled[i] = wiggled[i] || scene->tongueForks.forks[i]->getRotation() != rest[i];
    }
    EXPECT_FALSE(wiggled[0]);
    EXPECT_TRUE(wiggled[1]);
    EXPECT_TRUE(wiggled[2]);
    EXPECT_FALSE(wiggled[3]);
    touch.up(kFork0Grip + Vec2(0, 95));
}

// Each germ: where a tap lands on it, its blast tint.
struct GermCase {
    std::size_t index;
    const char* name;
    kiln::Color3B tint;
};

void PrintTo(const GermCase& c, std::ostream* out) {
    *out << c.name;
}

class TongueGermTest : public TongueSceneTest, public ::testing::WithParamInterface<GermCase> {};

TEST_P(TongueGermTest, ATapBlastsTheGermInItsColour) {
    const GermCase c = GetParam();
    Tongue_View* scene = startWithTray();
    QELImage* germ = scene->tongueForks.germs[c.index];
    const Vec2 at = germ->getPosition();
    const unsigned crawl = effectId("GermsMove.mp3");
    touch.down(at);
    EXPECT_EQ(scene->tongueForks.germState[c.index], 3);
    EXPECT_EQ(scene->tongueForks.germBlasted[c.index], 1);
    EXPECT_EQ(timesPlayed("GermsMoveKill.mp3"), 1);
    EXPECT_FALSE(sounds().isEffectPlaying(crawl));
    // The patient screws up the right eye.
    EXPECT_AT(scene->rig.eyeClosedR, 472, 589);
    EXPECT_EQ(scene->tongueForks.blastSprite->getColor(), c.tint);
    EXPECT_AT(scene->tongueForks.blastSprite, at.x, at.y);
    touch.up(at);
    step(0.25f);
    EXPECT_EQ(germ->getOpacity(), 0);
    EXPECT_TRUE(shows(scene->tongueForks.blastSprite, "playarea_gems_blast_3.png"));
    step(0.5f);
    // The last frame stays where the germ was.
    EXPECT_TRUE(shows(scene->tongueForks.blastSprite, "playarea_gems_blast_5.png"));
    EXPECT_AT(scene->tongueForks.blastSprite, at.x, at.y);
    // The others live on.
    for (std::size_t i = 0; i < TongueForks::kGerms; ++i) {
        if (i != c.index) {
            EXPECT_EQ(scene->tongueForks.germState[i], 0) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Germs, TongueGermTest,
                         ::testing::Values(GermCase{0, "blue", {164, 118, 201}},
                                           GermCase{1, "green", {132, 154, 38}},
                                           GermCase{2, "orange", {216, 142, 0}}),
                         [](const ::testing::TestParamInfo<GermCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(TongueForkTest, ATapOnALivingGermNeverGrabsTheForkUnderIt) {
    Tongue_View* scene = startWithTray();
    // A point in both the blue germ's box and fork 0's.
    const kiln::Rect germBox = scene->tongueForks.germs[0]->getBoundingBox();
    const kiln::Rect forkBox = scene->tongueForks.forks[0]->getBoundingBox();
    const Vec2 both(
        (std::max(germBox.minX(), forkBox.minX()) + std::min(germBox.maxX(), forkBox.maxX())) / 2,
        (std::max(germBox.minY(), forkBox.minY()) + std::min(germBox.maxY(), forkBox.maxY())) / 2);
    ASSERT_TRUE(germBox.containsPoint(both) && forkBox.containsPoint(both));
    touch.down(both);
    EXPECT_EQ(scene->tongueForks.germState[0], 3);
    EXPECT_FALSE(scene->tongueForks.forkDragActive);
    EXPECT_EQ(scene->tongueForks.forkState[0], 0);
    touch.up(both);
    step(0.5f);
    // Tapping the destroyed germ again blasts nothing; now the fork is grabbed.
    touch.down(both);
    EXPECT_EQ(timesPlayed("GermsMoveKill.mp3"), 1);
    EXPECT_TRUE(scene->tongueForks.forkDragActive);
    EXPECT_EQ(scene->tongueForks.forkState[0], 1);
    touch.up(both);
}

TEST_F(TongueForkTest, OnceAllGermsAreGoneEveryTouchEndSilencesTheEffects) {
    Tongue_View* scene = startWithTray();
    touch.tap(kForehead);
    const int before = timesCalled("stopAllEffects");
    touch.tap(kForehead);
    EXPECT_EQ(timesCalled("stopAllEffects"), before);
    for (QELImage* germ : scene->tongueForks.germs) {
        touch.tap(germ->getPosition());
        step(0.3f);
    }
    const int blasted = timesCalled("stopAllEffects");
    touch.tap(kForehead);
    EXPECT_EQ(timesCalled("stopAllEffects"), blasted + 1);
}

}  // namespace
}  // namespace tongue_test
