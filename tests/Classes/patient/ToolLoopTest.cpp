// The looping sound of every tool whose loop follows its work, in every scene that has one:
// after each move the loop plays when the move worked at least one target and is paused
// otherwise, and resume and pause are sent only when that changes. The loop is armed at the
// pick, starts on the first move that works a target and ends with the stop of every effect
// at the release.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QELImage.h"
#include "Teeth_View.h"
#include "Tongue_View.h"
#include "support/SceneFixture.h"

namespace patient_test {
namespace {

using kiln::Vec2;

constexpr Vec2 kTray[5] = {{225, 91}, {345, 91}, {465, 91}, {584, 91}, {705, 91}};
// Tongue injury scene: the sprayer's and the dryer's finger points over the water, where the
// offered dryer is taken, and a point off every target.
constexpr Vec2 kSprayerOnWater{511, 268};
constexpr Vec2 kDryerOnWater{471, 268};
constexpr Vec2 kDryerGrip{510, 20};
constexpr Vec2 kTongueEmpty{620, 640};

class ToolLoopFixture : public kiln::test::SceneFixture {
protected:
    ToolLoopFixture() : SceneFixture("bg.png", 7) {}

    // The loop's own calls since `from`: its start (playEffect of `file`) and every pause and
    // resume, whatever effect they name.
    std::vector<std::string> loopCallsSince(std::size_t from, const std::string& file) const {
        std::vector<std::string> names;
        const auto& calls = sounds().calls();
        for (std::size_t i = from; i < calls.size(); ++i) {
            const kiln::AudioCall& call = calls[i];
            if ((call.name == "playEffect" && call.file == file) || call.name == "pauseEffect" ||
                call.name == "resumeEffect")
                names.push_back(call.name);
        }
        return names;
    }
    std::size_t mark() const { return sounds().calls().size(); }

public:
    // The scene run with the tray open (a frame drawn, the bag open).
    template <class T>
    T* startWithTray() {
        T* scene = startScene<T>(1);
        step(1.5f);
        return scene;
    }
    // Raises the tongue scene's water with the sprayer and puts the sprayer away again.
    void raiseTongueWater() {
        touch.down(kTray[Tongue_View::kWaterSprayTool]);
        touch.move(kSprayerOnWater);
        step(2.1f);
        touch.up(kSprayerOnWater);
        step(1.0f);
    }
    using SceneFixture::step;
    using SceneFixture::touch;
};

// A target of a tool and the opacity at which the tool has nothing left to do on it.
struct Target {
    QELImage* node;
    int doneOpacity;
};

// A finger point for `tool` at which its probe lies on at least two of `targets`; all of them
// but the first in the list are made done, so that the move works that one target only and
// the targets the work looks at after it are done ones or misses. Where no two targets can be
// reached at once (the drill's cavities lie apart), a point on the first target alone: every
// target after it is a miss.
Vec2 pointOnSeveral(const PatientTool& tool, const std::vector<Target>& targets) {
    const kiln::Size probe = tool.probe->getBoundingBox().size;
    std::optional<Vec2> onFirstAlone;
    for (const Target& first : targets) {
        const kiln::Rect box = first.node->getBoundingBox();
        for (float y = box.minY() - probe.height / 2; y <= box.maxY() + probe.height / 2; y += 2) {
            for (float x = box.minX() - probe.width / 2; x <= box.maxX() + probe.width / 2;
                 x += 2) {
                const kiln::Rect probeBox(x - probe.width / 2, y - probe.height / 2, probe.width,
                                          probe.height);
                std::vector<const Target*> under;
                for (const Target& target : targets) {
                    if (probeBox.intersectsRect(target.node->getBoundingBox()))
                        under.push_back(&target);
                }
                if (under.size() == 1 && under[0] == &targets.front() && !onFirstAlone)
                    onFirstAlone = Vec2(x, y) - tool.probeOffset;
                if (under.size() < 2)
                    continue;
                for (std::size_t k = 1; k < under.size(); ++k)
                    under[k]->node->applyAlpha(static_cast<float>(under[k]->doneOpacity));
                return Vec2(x, y) - tool.probeOffset;
            }
        }
    }
    if (!onFirstAlone)
        ADD_FAILURE() << "no probe position lies on the first target";
    return onFirstAlone.value_or(Vec2());
}

std::vector<Target> overlays(const std::vector<QELImage*>& nodes, int doneOpacity) {
    std::vector<Target> targets;
    for (QELImage* node : nodes)
        targets.push_back({node, doneOpacity});
    return targets;
}

struct LoopCase {
    const char* name;
    const char* loop;
    // Runs the scene, picks the tool and takes hold of it; returns the scene.
    std::function<PatientScene*(ToolLoopFixture&)> pickUp;
    // A finger point where the move works exactly one target (making others done first).
    std::function<Vec2(PatientScene*)> workOne;
    // A finger point where the move works no target.
    Vec2 off;
};

void PrintTo(const LoopCase& c, std::ostream* out) {
    *out << c.name;
}

template <Teeth_View::Tool kTool>
PatientScene* pickTeethTool(ToolLoopFixture& test) {
    PatientScene* scene = test.startWithTray<Teeth_View>();
    test.touch.down(kTray[kTool]);
    return scene;
}

Vec2 teethOverlaysPoint(PatientScene* scene, Teeth_View::Tool tool) {
    auto* teeth = static_cast<Teeth_View*>(scene);
    const bool green = tool == Teeth_View::kGreenTool;
    std::vector<QELImage*> nodes;
    if (green)
        nodes.assign(teeth->greenStains.begin(), teeth->greenStains.end());
    else
        nodes.assign(teeth->cavities.begin(), teeth->cavities.end());
    return pointOnSeveral(scene->tray.tools[tool], overlays(nodes, 0));
}

Vec2 teethBrushPoint(PatientScene* scene) {
    auto* teeth = static_cast<Teeth_View*>(scene);
    std::vector<Target> targets =
        overlays({teeth->yellowStains.begin(), teeth->yellowStains.end()}, 0);
    // The bubbles the brush thickens: done at full opacity.
    for (std::size_t j = 0; j < Teeth_View::kFoamUsed; ++j)
        targets.push_back({teeth->foam[j], 255});
    return pointOnSeveral(scene->tray.tools[Teeth_View::kBrushTool], targets);
}

PatientScene* pickTongueDryer(ToolLoopFixture& test) {
    PatientScene* scene = test.startWithTray<Tongue_View>();
    test.raiseTongueWater();
    test.touch.tap(kTray[Tongue_View::kDryerTool]);
    test.touch.down(kDryerGrip);
    return scene;
}

class ToolLoopTest : public ToolLoopFixture, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(ToolLoopTest, PlaysWhileAMoveWorksATargetAndChangesOnlyWhenThatChanges) {
    const LoopCase& c = GetParam();
    PatientScene* scene = c.pickUp(*this);
    ASSERT_NE(scene, nullptr);

    // Armed by the pick; a move that works nothing neither starts nor pauses it.
    std::size_t from = mark();
    touch.move(c.off);
    EXPECT_EQ(loopCallsSince(from, c.loop), std::vector<std::string>{});
    EXPECT_EQ(timesPlayed(c.loop), 0);

    // A move over several targets of which one is worked starts it; the targets the move
    // misses or finds done send no pause.
    const Vec2 on = c.workOne(scene);
    from = mark();
    touch.move(on);
    EXPECT_EQ(loopCallsSince(from, c.loop), std::vector<std::string>{"playEffect"});
    const unsigned id = effectId(c.loop);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(lastPlayLooped(c.loop));
    EXPECT_TRUE(sounds().isEffectPlaying(id));

    // Working on: nothing more is sent and it keeps playing.
    from = mark();
    for (int k = 0; k < 3; ++k)
        touch.move(on + Vec2(0, static_cast<float>(k % 2)));
    EXPECT_EQ(loopCallsSince(from, c.loop), std::vector<std::string>{});
    EXPECT_TRUE(sounds().isEffectPlaying(id));

    // Off the targets: one pause, however many moves.
    from = mark();
    touch.move(c.off);
    touch.move(c.off + Vec2(1, 0));
    EXPECT_EQ(loopCallsSince(from, c.loop), std::vector<std::string>{"pauseEffect"});
    EXPECT_EQ(sounds().calls().back().id, id);
    EXPECT_TRUE(sounds().isEffectPaused(id));

    // Back on: one resume.
    from = mark();
    touch.move(on);
    touch.move(on + Vec2(0, 1));
    EXPECT_EQ(loopCallsSince(from, c.loop), std::vector<std::string>{"resumeEffect"});
    EXPECT_TRUE(sounds().isEffectPlaying(id));
    EXPECT_EQ(timesPlayed(c.loop), 1);

    // The release stops every effect.
    from = mark();
    touch.up(on);
    EXPECT_GE(timesCalled("stopAllEffects"), 1);
    EXPECT_FALSE(sounds().isEffectPlaying(id));
}

// Finger 1 lands on the forehead, moves and lifts while finger 0 works a target: the tool
// stays with finger 0, works on and its loop plays on; only finger 0's lift lets it go.
TEST_P(ToolLoopTest, ASecondFingerNeitherMovesNorReleasesTheWorkingTool) {
    const LoopCase& c = GetParam();
    PatientScene* scene = c.pickUp(*this);
    ASSERT_NE(scene, nullptr);
    const Vec2 on = c.workOne(scene);
    touch.move(on);
    const unsigned id = effectId(c.loop);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(sounds().isEffectPlaying(id));
    std::vector<kiln::Vec2> sprites;
    for (const PatientTool& tool : scene->tray.tools)
        sprites.push_back(tool.sprite ? tool.sprite->getPosition() : Vec2());

    const std::size_t from = mark();
    const int stops = timesCalled("stopAllEffects");
    const Vec2 forehead(384, 760);
    touch.down(forehead, 1);
    touch.move(forehead + Vec2(60, -40), 1);
    touch.up(forehead + Vec2(60, -40), 1);
    stepFrames(2);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        if (const kiln::Node* sprite = scene->tray.tools[i].sprite) {
            EXPECT_TRUE(kiln::test::near(sprite->getPosition(), sprites[i])) << "tool " << i;
        }
    }
    EXPECT_TRUE(scene->hands.anyHeld());
    EXPECT_EQ(timesCalled("stopAllEffects"), stops);
    EXPECT_EQ(loopCallsSince(from, c.loop), std::vector<std::string>{});
    EXPECT_TRUE(sounds().isEffectPlaying(id));

    // Finger 0 works on in the same loop.
    touch.move(on + Vec2(0, 1));
    EXPECT_EQ(loopCallsSince(from, c.loop), std::vector<std::string>{});
    EXPECT_TRUE(sounds().isEffectPlaying(id));
    touch.up(on + Vec2(0, 1));
    EXPECT_GT(timesCalled("stopAllEffects"), stops);
    EXPECT_FALSE(sounds().isEffectPlaying(id));
}

INSTANTIATE_TEST_SUITE_P(
    EveryFollowingLoop, ToolLoopTest,
    ::testing::Values(LoopCase{"TeethGreenRemover",
                               "teeth polish machine.mp3",
                               pickTeethTool<Teeth_View::kGreenTool>,
                               [](PatientScene* scene) {
                                   return teethOverlaysPoint(scene, Teeth_View::kGreenTool);
                               },
                               {700, 150}},
                      LoopCase{"TeethBrush",
                               "Tooth Brush.m4a",
                               pickTeethTool<Teeth_View::kBrushTool>,
                               teethBrushPoint,
                               {700, 150}},
                      LoopCase{"TeethDrill",
                               "Dril.mp3",
                               pickTeethTool<Teeth_View::kDrillTool>,
                               [](PatientScene* scene) {
                                   return teethOverlaysPoint(scene, Teeth_View::kDrillTool);
                               },
                               {700, 150}},
                      LoopCase{"TongueDryer", "Dryer.mp3", pickTongueDryer,
                               [](PatientScene* /*scene*/) { return kDryerOnWater; },
                               kTongueEmpty}),
    [](const ::testing::TestParamInfo<LoopCase>& param) { return std::string(param.param.name); });

// The shower runs wherever the sprayer is: every move works, so after its start nothing is
// sent, until a move the sprayer refuses (left of its limit) pauses it and the next one
// resumes it.
TEST_F(ToolLoopFixture, TheShowerStartsOnceAndPausesOnlyForARefusedMove) {
    startWithTray<Tongue_View>();
    touch.down(kTray[Tongue_View::kWaterSprayTool]);
    std::size_t from = mark();
    for (const Vec2 point : {kTongueEmpty, kSprayerOnWater, kTongueEmpty, Vec2(300, 300)})
        touch.move(point);
    EXPECT_EQ(loopCallsSince(from, "Shower.mp3"), std::vector<std::string>{"playEffect"});
    const unsigned id = effectId("Shower.mp3");
    EXPECT_TRUE(sounds().isEffectPlaying(id));

    // Left of design x 224 the sprayer freezes.
    from = mark();
    touch.move({224.0f - 1, 600});
    touch.move({224.0f - 2, 600});
    EXPECT_EQ(loopCallsSince(from, "Shower.mp3"), std::vector<std::string>{"pauseEffect"});
    EXPECT_TRUE(sounds().isEffectPaused(id));
    from = mark();
    touch.move({224.0f, 600});
    EXPECT_EQ(loopCallsSince(from, "Shower.mp3"), std::vector<std::string>{"resumeEffect"});
    touch.up({224.0f, 600});
    EXPECT_FALSE(sounds().isEffectPlaying(id));
}

// The remover frozen above its top limit wipes nothing, so its loop pauses there.
TEST_F(ToolLoopFixture, TheFrozenGreenRemoverFallsSilent) {
    auto* scene = startWithTray<Teeth_View>();
    touch.down(kTray[Teeth_View::kGreenTool]);
    const Vec2 on = teethOverlaysPoint(scene, Teeth_View::kGreenTool);
    touch.move(on);
    const unsigned id = effectId("teeth polish machine.mp3");
    ASSERT_NE(id, 0u);
    std::size_t from = mark();
    touch.move({on.x, 767.0f + 10});  // above design y 767
    EXPECT_EQ(loopCallsSince(from, "teeth polish machine.mp3"),
              std::vector<std::string>{"pauseEffect"});
    from = mark();
    touch.move(on);
    EXPECT_EQ(loopCallsSince(from, "teeth polish machine.mp3"),
              std::vector<std::string>{"resumeEffect"});
    touch.up(on);
}

}  // namespace
}  // namespace patient_test
