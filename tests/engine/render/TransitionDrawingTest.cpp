// The 34 scene transitions on screen: each starts showing the outgoing scene, looks as its
// kind says part-way through, and ends handing over to the incoming scene, which then fills
// the screen. The outgoing scene is red with four green markers near its edges (so that a
// slide, which moves the outgoing scene too, is told apart from a move-in), the incoming one
// blue, the screen behind both black.

#include <memory>
#include <vector>

#include "RenderFixture.h"
#include "director/Transition.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"

namespace kiln::test {
namespace {

constexpr float kW = 768.0f, kH = 1024.0f;
constexpr float kMarker = 64.0f;
// Centres of the outgoing scene's markers (bottom, top, left, right).
const Vec2 kMarkers[4] = {Vec2(384, 82), Vec2(384, 942), Vec2(61, 512), Vec2(707, 512)};

// A point given as fractions of the window, and the colour expected there.
struct Probe {
    float fx, fy;
    Rgba colour;
    int tolerance = 0;
};

struct Midway {
    TransitionKind kind;
    float progress;
    std::vector<Probe> probes;
};

std::ostream& operator<<(std::ostream& out, const Midway& m) {
    return out << transitionKindName(m.kind) << " at " << m.progress;
}

constexpr Rgba R = kRed, B = kBlue, G = kGreen, K = kBlack;

// Expected looks, worked out from each kind's geometry (window 768 x 1024).
const Midway kMidways[] = {
    {TransitionKind::CrossFade, 0.5f, {{0.5f, 0.3f, {128, 0, 127, 255}, 3}}},
    {TransitionKind::Fade, 0.25f, {{0.5f, 0.3f, {127, 0, 0, 255}, 3}}},
    {TransitionKind::Fade, 0.75f, {{0.5f, 0.3f, {0, 0, 127, 255}, 3}}},
    // Tile fades: the tiles that go first show the incoming scene under them.
    {TransitionKind::FadeBLTiles, 0.5f, {{0.9f, 0.9f, B}, {0.1f, 0.1f, R}}},
    {TransitionKind::FadeDownTiles, 0.5f, {{0.25f, 0.9f, B}, {0.25f, 0.1f, R}}},
    {TransitionKind::FadeTRTiles, 0.5f, {{0.1f, 0.1f, B}, {0.9f, 0.9f, R}}},
    {TransitionKind::FadeUpTiles, 0.5f, {{0.25f, 0.1f, B}, {0.25f, 0.9f, R}}},
    // Flips: the turning scene, seen in perspective, leaves black beside its far edge.
    {TransitionKind::FlipAngular,
     0.25f,
     {{0.5f, 0.5f, R}, {0.125f, 0.125f, K}, {0.875f, 0.875f, R}}},
    {TransitionKind::FlipAngular,
     0.75f,
     {{0.5f, 0.5f, B}, {0.875f, 0.875f, K}, {0.125f, 0.125f, B}}},
    {TransitionKind::FlipX,
     0.25f,
     {{0.5f, 0.5f, R}, {0.125f, 0.5f, K}, {0.875f, 0.3f, R}, {0.5f, 0.97f, R}}},
    {TransitionKind::FlipX, 0.75f, {{0.5f, 0.5f, B}, {0.125f, 0.5f, B}, {0.875f, 0.5f, K}}},
    {TransitionKind::FlipY, 0.25f, {{0.5f, 0.5f, R}, {0.5f, 0.125f, K}, {0.5f, 0.875f, R}}},
    {TransitionKind::JumpZoom, 0.25f, {{0.5f, 0.5f, R}, {0.125f, 0.125f, K}}},
    {TransitionKind::JumpZoom, 0.75f, {{0.5f, 0.5f, B}, {0.125f, 0.125f, K}}},
    // Move-ins: the outgoing scene stays where it is.
    {TransitionKind::MoveInB, 0.5f, {{0.5f, 0.125f, B}, {0.5f, 0.787f, R}, {0.5f, 0.875f, R}}},
    {TransitionKind::MoveInL, 0.5f, {{0.125f, 0.5f, B}, {0.787f, 0.5f, R}}},
    {TransitionKind::MoveInR, 0.5f, {{0.875f, 0.5f, B}, {0.213f, 0.5f, R}}},
    {TransitionKind::MoveInT, 0.5f, {{0.5f, 0.875f, B}, {0.5f, 0.213f, R}}},
    // Page turn: the left part still lies flat, the right part has rolled away.
    {TransitionKind::PageTurn, 0.5f, {{0.125f, 0.5f, R}, {0.875f, 0.5f, B}}},
    {TransitionKind::Progress, 0.5f, {{0.5f, 0.75f, B}, {0.5f, 0.25f, R}}},
    {TransitionKind::ProgressHorizontal, 0.5f, {{0.25f, 0.5f, B}, {0.75f, 0.5f, R}}},
    {TransitionKind::ProgressInOut, 0.5f, {{0.5f, 0.5f, B}, {0.125f, 0.125f, R}}},
    {TransitionKind::ProgressOutIn, 0.5f, {{0.5f, 0.5f, R}, {0.125f, 0.125f, B}}},
    {TransitionKind::ProgressRadialCCW,
     0.25f,
     {{0.125f, 0.875f, B}, {0.875f, 0.875f, R}, {0.125f, 0.125f, R}}},
    {TransitionKind::ProgressRadialCW,
     0.25f,
     {{0.875f, 0.875f, B}, {0.125f, 0.875f, R}, {0.875f, 0.125f, R}}},
    {TransitionKind::ProgressVertical, 0.5f, {{0.5f, 0.25f, B}, {0.5f, 0.75f, R}}},
    {TransitionKind::RotoZoom, 0.25f, {{0.5f, 0.5f, R}, {0.125f, 0.125f, K}}},
    {TransitionKind::RotoZoom, 0.75f, {{0.5f, 0.5f, B}, {0.125f, 0.125f, K}}},
    {TransitionKind::ShrinkGrow, 0.5f, {{0.5f, 0.5f, B}, {0.125f, 0.125f, K}}},
    // Slides: the outgoing scene (and its marker) is pushed out by the incoming one.
    {TransitionKind::SlideInB, 0.5f, {{0.5f, 0.125f, B}, {0.5f, 0.787f, G}}},
    {TransitionKind::SlideInL, 0.5f, {{0.125f, 0.5f, B}, {0.787f, 0.5f, G}}},
    {TransitionKind::SlideInR, 0.5f, {{0.875f, 0.5f, B}, {0.213f, 0.5f, G}}},
    {TransitionKind::SlideInT, 0.5f, {{0.5f, 0.875f, B}, {0.5f, 0.213f, G}}},
    // Splits: three strips pushed apart alternately, black in the gaps.
    {TransitionKind::SplitCols,
     0.25f,
     {{0.1667f, 0.0625f, K}, {0.5f, 0.0625f, R}, {0.5f, 0.9375f, K}}},
    {TransitionKind::SplitCols, 0.75f, {{0.1667f, 0.0625f, K}, {0.5f, 0.0625f, B}}},
    {TransitionKind::SplitRows,
     0.25f,
     {{0.0625f, 0.1667f, K}, {0.9375f, 0.5f, K}, {0.5f, 0.5f, R}}},
    {TransitionKind::ZoomFlipAngular, 0.25f, {{0.5f, 0.5f, R}, {0.125f, 0.125f, K}}},
    {TransitionKind::ZoomFlipX,
     0.25f,
     {{0.5f, 0.5f, R}, {0.125f, 0.5f, K}, {0.8f, 0.4f, R}, {0.5f, 0.97f, K}}},
    {TransitionKind::ZoomFlipX, 0.75f, {{0.5f, 0.5f, B}, {0.875f, 0.5f, K}}},
    {TransitionKind::ZoomFlipY,
     0.25f,
     {{0.5f, 0.5f, R}, {0.5f, 0.125f, K}, {0.5f, 0.875f, R}, {0.97f, 0.5f, K}}},
};

class TransitionDrawing : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_out = Scene::create();
        m_out->addChild(LayerColor::create(Color4B{255, 0, 0, 255}));
        for (const Vec2& centre : kMarkers) {
            LayerColor* marker = LayerColor::create(Color4B{0, 255, 0, 255}, kMarker, kMarker);
            marker->setPosition(centre - Vec2(kMarker * 0.5f, kMarker * 0.5f));
            m_out->addChild(marker);
        }
        m_in = Scene::create();
        m_in->addChild(LayerColor::create(Color4B{0, 0, 255, 255}));
        director()->runWithScene(m_out.get());
        stepFrames(1);
    }

    // Starts a one-second transition of `kind` to the blue scene; it runs from the next
    // frame on.
    TransitionScene* start(TransitionKind kind) {
        m_transition = TransitionScene::create(kind, 1.0f, m_in.get());
        director()->replaceScene(m_transition.get());
        stepFrames(1);
        EXPECT_EQ(director()->getRunningScene(), m_transition.get());
        return m_transition.get();
    }

    // The screen with the transition drawn at `progress`.
    Image frameAt(float progress) {
        m_transition->setProgress(progress);
        renderer().beginFrame();
        m_transition->visit(renderer(), AffineTransform::identity());
        renderer().endFrame();
        return renderer().readScreen();
    }

    RefPtr<Scene> m_out, m_in;
    RefPtr<TransitionScene> m_transition;
};

Rgba at(const Image& screen, float fx, float fy) {
    return pixelAt(screen, fx * kW, fy * kH);
}

// Points of a 4 x 4 grid over the window, clear of the markers and of the centre.
std::vector<Vec2> gridPoints() {
    std::vector<Vec2> points;
    for (float fy : {0.125f, 0.375f, 0.625f, 0.875f})
        for (float fx : {0.125f, 0.375f, 0.625f, 0.875f})
            points.emplace_back(fx, fy);
    return points;
}

class TransitionKinds : public TransitionDrawing, public ::testing::WithParamInterface<int> {};

TEST_P(TransitionKinds, StartsOnTheOutgoingSceneAndHandsOverToTheIncomingOne) {
    const auto kind = static_cast<TransitionKind>(GetParam());
    start(kind);
    const Image first = frameAt(0.0f);
    for (const Vec2& p : gridPoints())
        EXPECT_EQ(at(first, p.x, p.y), kRed) << "at (" << p.x << ", " << p.y << ")";
    EXPECT_EQ(at(first, 0.5f, 0.08f), kGreen);

    // Drawn by the director from here on: the duration runs out and the blue scene takes
    // over, filling the screen.
    step(1.1f);
    EXPECT_EQ(director()->getRunningScene(), m_in.get());
    EXPECT_TRUE(m_in->isRunning());
    const Image last = renderer().readScreen();
    for (const Vec2& p : gridPoints())
        EXPECT_EQ(at(last, p.x, p.y), kBlue) << "at (" << p.x << ", " << p.y << ")";
    EXPECT_EQ(at(last, 0.5f, 0.08f), kBlue);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, TransitionKinds, ::testing::Range(0, kTransitionKindCount),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::string(
                                 transitionKindName(static_cast<TransitionKind>(param.param)));
                         });

class TransitionMidway : public TransitionDrawing, public ::testing::WithParamInterface<Midway> {};

TEST_P(TransitionMidway, LooksAsItsKindSays) {
    const Midway& m = GetParam();
    start(m.kind);
    const Image screen = frameAt(m.progress);
    for (const Probe& p : m.probes) {
        const Rgba got = at(screen, p.fx, p.fy);
        EXPECT_TRUE(got.near(p.colour, p.tolerance))
            << "at (" << p.fx << ", " << p.fy << "): " << got << ", expected " << p.colour;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TransitionMidway, ::testing::ValuesIn(kMidways),
                         [](const ::testing::TestParamInfo<Midway>& param) {
                             return std::string(transitionKindName(param.param.kind)) + "At" +
                                    std::to_string(static_cast<int>(param.param.progress * 100));
                         });

TEST_F(TransitionDrawing, EveryKindIsCoveredByALookCase) {
    std::vector<bool> covered(kTransitionKindCount, false);
    for (const Midway& m : kMidways)
        covered[static_cast<std::size_t>(m.kind)] = true;
    covered[static_cast<std::size_t>(TransitionKind::TurnOffTiles)] = true;  // below
    for (int k = 0; k < kTransitionKindCount; ++k)
        EXPECT_TRUE(covered[static_cast<std::size_t>(k)])
            << transitionKindName(static_cast<TransitionKind>(k));
}

TEST_F(TransitionDrawing, TurnOffTilesSwitchesOffHalfTheTilesScatteredAtTheMidpoint) {
    TransitionScene* t = start(TransitionKind::TurnOffTiles);
    const int columns = t->getTileColumns(), rows = t->getTileRows();
    ASSERT_GT(columns * rows, 16);
    const Image screen = frameAt(0.5f);
    int off = 0, offInLeftHalf = 0, offInBottomHalf = 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const float x = (static_cast<float>(column) + 0.5f) * kW / static_cast<float>(columns);
            const float y = (static_cast<float>(row) + 0.5f) * kH / static_cast<float>(rows);
            const Rgba got = pixelAt(screen, x, y);
            const bool shown = t->getTileVisibility(column, row) > 0.0f;
            // Tile centres clear of the markers show the outgoing scene or the incoming one.
            if (got == kGreen)
                continue;
            EXPECT_EQ(got, shown ? kRed : kBlue) << "tile " << column << ", " << row;
            if (!shown) {
                ++off;
                offInLeftHalf += x < kW * 0.5f ? 1 : 0;
                offInBottomHalf += y < kH * 0.5f ? 1 : 0;
            }
        }
    }
    EXPECT_NEAR(off, columns * rows / 2, 2);
    // Scattered, not swept: both halves lose tiles.
    EXPECT_GT(offInLeftHalf, off / 4);
    EXPECT_LT(offInLeftHalf, off * 3 / 4);
    EXPECT_GT(offInBottomHalf, off / 4);
    EXPECT_LT(offInBottomHalf, off * 3 / 4);
}

TEST_F(TransitionDrawing, FramesOfARunningTransitionAreCountedInTheStatistics) {
    start(TransitionKind::CrossFade);
    step(0.5f);
    const FrameStats stats = renderer().lastFrameStats();
    // Both scenes: the incoming one plainly, the outgoing one through its buffer.
    EXPECT_GE(stats.drawCalls, 3u);
    EXPECT_GE(stats.quads, 7u);
    const Image screen = renderer().readScreen();
    const Rgba mixed = at(screen, 0.5f, 0.3f);
    EXPECT_GT(mixed.r, 40);
    EXPECT_GT(mixed.b, 40);
}

}  // namespace
}  // namespace kiln::test
