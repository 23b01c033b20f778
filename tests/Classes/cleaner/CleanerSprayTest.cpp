// The tongue cleaning scene's germ-killer spray and the germ it lets out: aiming, the 3 s of
// spraying, the germ's wandering and its burst when it is tapped.

#include <set>
#include <string>

#include "CleanerSceneFixture.h"
#include "QELParticle.h"
#include "base/Random.h"

namespace cleaner_test {
namespace {

using kiln::Vec2;

// The blast's tint for each germ, by its image ("Move_Germs1.png" to "Move_Germs3.png").
constexpr kiln::Color3B kGermTint[3] = {{125, 159, 220}, {194, 65, 40}, {128, 188, 73}};

class CleanerSprayTest : public CleanerSceneTest {
protected:
    bool germsWander() const {
        return m_scene->isScheduled(&Tongue_Cleaner_View::Germs_Move_Random);
    }
    // Picks the spray, aims it and lets go; the spray is then running.
    void spray() {
        touch.down(kTray[Tongue_Cleaner_View::kSprayTool]);
        touch.move(kCanOnTarget);
        touch.up(kCanOnTarget);
    }
    // A germ out and wandering (after a spray and its 3 s); its index.
    int letAGermOut() {
        spray();
        step(3.1f);
        return wanderingGerm();
    }
};

TEST_F(CleanerSprayTest, ACanLetGoBeforeItIsAimedGoesBackWithItsCloud) {
    Tongue_Cleaner_View* scene = startWithTray();
    touch.down(kTray[Tongue_Cleaner_View::kSprayTool]);
    EXPECT_AT(scene->sprayHint, 418, 339);
    EXPECT_AT(scene->targetProbe, 418, 462);
    touch.move(kRightEmpty);
    EXPECT_AT(scene->sprayCan, kRightEmpty.x, kRightEmpty.y);
    EXPECT_AT(scene->tipProbe, kRightEmpty.x, kRightEmpty.y + 135);
    EXPECT_AT(scene->sprayCloud, kRightEmpty.x, kRightEmpty.y + 140);
    EXPECT_EQ(scene->sprayState, 1);
    touch.up(kRightEmpty);
    EXPECT_AT(scene->sprayCloud, 10000, 100000);
    EXPECT_AT(scene->sprayHint, kParked.x, kParked.y);
    step(0.8f);
    EXPECT_EQ(scene->sprayState, 0);
    EXPECT_AT(scene->sprayCan, kParked.x, kParked.y);
    EXPECT_TRUE(controlsOffered());
    EXPECT_TRUE(buttonShows(scene->tray.tools[Tongue_Cleaner_View::kSprayTool].button,
                            "bugkiller_btn.png"));
    // Nothing was sprayed, so nothing comes out.
    step(4.0f);
    EXPECT_EQ(wanderingGerm(), -1);
    EXPECT_EQ(timesPlayed("Spray.mp3"), 0);
}

TEST_F(CleanerSprayTest, AnAimedCanSpraysForThreeSecondsThenAGermComesOut) {
    Tongue_Cleaner_View* scene = startWithTray();
    touch.down(kTray[Tongue_Cleaner_View::kSprayTool]);
    touch.move(kCanOnTarget);
    EXPECT_EQ(scene->sprayState, 2);
    EXPECT_TRUE(rightEyeShut());
    EXPECT_TRUE(scene->rig.pupilL->isVisible());
    EXPECT_AT(scene->sprayCan, 418, 339);
    EXPECT_AT(scene->sprayCloud, 418, 475);
    EXPECT_TRUE(loopPlaying("Spray.mp3"));
    // Spraying, the can stays put and the release returns nothing.
    touch.move(kRightEmpty);
    EXPECT_AT(scene->sprayCan, 418, 339);
    touch.up(kRightEmpty);
    step(2.9f);
    EXPECT_EQ(scene->sprayState, 2);
    EXPECT_TRUE(controlsWithdrawn());
    EXPECT_EQ(wanderingGerm(), -1);

    step(0.15f);
    EXPECT_EQ(scene->sprayState, 0);
    EXPECT_FALSE(loopPlaying("Spray.mp3"));
    EXPECT_AT(scene->sprayCan, kParked.x, kParked.y);
    EXPECT_AT(scene->sprayHint, kParked.x, kParked.y);
    EXPECT_AT(scene->sprayCloud, 10000, 100000);
    EXPECT_TRUE(eyesOpen());
    EXPECT_TRUE(controlsOffered());
    EXPECT_TRUE(buttonShows(scene->tray.tools[Tongue_Cleaner_View::kSprayTool].button,
                            "bugkiller_btn.png"));

    // One germ, from the mouth, shown at full size and opacity.
    const int g = wanderingGerm();
    ASSERT_GE(g, 0);
    QELImage* germ = scene->germs[static_cast<std::size_t>(g)];
    EXPECT_TRUE(germ->isVisible());
    EXPECT_EQ(germ->getOpacity(), 255);
    EXPECT_FLOAT_EQ(germ->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(germ->getScaleY(), 1.0f);
    EXPECT_TRUE(germsWander());
    // Its jump lands on a design column 0-767 at a height in [200, 700).
    step(1.5f);
    const Vec2 landed = germ->getPosition();
    EXPECT_EQ(germ->getNumberOfRunningActions(), 0u);
    EXPECT_GE(landed.x, 0.0f);
    EXPECT_LT(landed.x, 768.0f);
    EXPECT_FLOAT_EQ(landed.x, std::floor(landed.x));
    EXPECT_GE(landed.y, 200.0f);
    EXPECT_LT(landed.y, 700.0f);
    // Every 2 s it sets off again, for 2 s.
    step(0.6f);
    EXPECT_EQ(germ->getNumberOfRunningActions(), 1u);
    step(2.0f);
    EXPECT_NE(germ->getPosition(), landed);
}

TEST_F(CleanerSprayTest, TheGermLeavesTheMouthInAJump) {
    Tongue_Cleaner_View* scene = startWithTray();
    spray();
    step(3.0f);
    stepFrames(1);
    const int g = wanderingGerm();
    ASSERT_GE(g, 0);
    QELImage* germ = scene->germs[static_cast<std::size_t>(g)];
    // Still (nearly) at the mouth, leaving on a single arc of 1.5 s.
    EXPECT_LT((germ->getPosition() - Vec2(400, 500)).length(), 40.0f);
    EXPECT_EQ(germ->getNumberOfRunningActions(), 1u);
    step(1.45f);
    EXPECT_EQ(germ->getNumberOfRunningActions(), 1u);
    step(0.1f);
    EXPECT_EQ(germ->getNumberOfRunningActions(), 0u);
}

TEST_F(CleanerSprayTest, TappingTheGermBurstsItInItsColourAndStopsTheWandering) {
    Tongue_Cleaner_View* scene = startWithTray();
    const int g = letAGermOut();
    ASSERT_GE(g, 0);
    step(1.0f);
    QELImage* germ = scene->germs[static_cast<std::size_t>(g)];
    const Vec2 at = germ->getPosition();
    touch.tap(at);
    EXPECT_EQ(timesPlayed("GermsMoveKill.mp3"), 1);
    EXPECT_FALSE(germ->isVisible());
    EXPECT_EQ(scene->germAlive[static_cast<std::size_t>(g)], 0);
    EXPECT_FALSE(germsWander());
    EXPECT_AT(scene->blast, at.x, at.y);
    EXPECT_TRUE(shows(germ, "Move_Germs" + std::to_string(g + 1) + ".png"));
    EXPECT_EQ(scene->blast->getColor(), kGermTint[g]);
    // Five blast frames of 0.1 s.
    step(0.45f);
    EXPECT_TRUE(shows(scene->blast, "playarea_gems_blast_5.png"));
    EXPECT_EQ(germ->getOpacity(), 0);

    // The burst germ is gone: a tap where it was hits nothing.
    step(0.5f);
    touch.tap(at);
    EXPECT_EQ(timesPlayed("GermsMoveKill.mp3"), 1);
    step(3.0f);
    EXPECT_EQ(wanderingGerm(), -1);
}

TEST_F(CleanerSprayTest, ASecondSprayWhileAGermWandersLetsNoOtherOut) {
    Tongue_Cleaner_View* scene = startWithTray();
    const int first = letAGermOut();
    ASSERT_GE(first, 0);
    step(1.0f);
    spray();
    EXPECT_EQ(scene->sprayState, 2);
    step(3.1f);
    EXPECT_EQ(scene->sprayState, 0);
    EXPECT_EQ(wanderingGerm(), first);
    // The wandering one was not sent back to the mouth.
    EXPECT_GT(
        (scene->germs[static_cast<std::size_t>(first)]->getPosition() - Vec2(400, 500)).length(),
        0.5f);
}

TEST_F(CleanerSprayTest, AfterABurstTheNextSprayLetsANewGermOut) {
    Tongue_Cleaner_View* scene = startWithTray();
    const int first = letAGermOut();
    ASSERT_GE(first, 0);
    step(1.5f);
    touch.tap(scene->germs[static_cast<std::size_t>(first)]->getPosition());
    step(1.0f);
    const int second = letAGermOut();
    ASSERT_GE(second, 0);
    EXPECT_TRUE(germsWander());
    QELImage* germ = scene->germs[static_cast<std::size_t>(second)];
    // Shown again and opaque, even if it is the one that burst.
    EXPECT_TRUE(germ->isVisible());
    EXPECT_EQ(germ->getOpacity(), 255);
}

// The germ a spray lets out is one of the three, chosen at random: over a few random
// sequences, each germ tapped away before the next spray, every one of them comes out, and
// each bursts in its own colour.
TEST_F(CleanerSprayTest, EachOfTheThreeGermsComesOutUnderSomeRandomSequence) {
    Tongue_Cleaner_View* scene = startWithTray();
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed <= 24 && seen.size() < 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        kiln::Random::seed(seed);
        const int g = letAGermOut();
        ASSERT_GE(g, 0);
        QELImage* germ = scene->germs[static_cast<std::size_t>(g)];
        int shown = -1;
        for (int k = 0; k < 3; ++k)
            if (shows(germ, "Move_Germs" + std::to_string(k + 1) + ".png"))
                shown = k;
        ASSERT_GE(shown, 0);
        seen.insert(shown);
        step(1.5f);
        touch.tap(germ->getPosition());
        EXPECT_EQ(scene->blast->getColor(), kGermTint[shown]);
        step(1.0f);
        ASSERT_EQ(wanderingGerm(), -1);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2})) << "germs 1 to 3 by their images";
}

}  // namespace
}  // namespace cleaner_test
