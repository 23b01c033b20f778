// Grid and tile effects on screen: a 64 x 64 sprite of four coloured quadrants (red top-left,
// green top-right, blue bottom-left, white bottom-right) drawn through each effect's mesh
// into a black 128 x 128 target, the sprite's bottom-left corner at (32, 32).

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "actions/GridEffects.h"
#include "actions/TileEffects.h"
#include "scene/Scene.h"

namespace kiln::test {
namespace {

constexpr float kOrigin = 32.0f;
constexpr int kSide = 64;
constexpr int kTarget = 128;

// A point in the sprite's own space and the colour expected there.
struct LocalProbe {
    float x, y;
    Rgba colour;
};

class GridEffectDrawing : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Image image(kSide, kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const bool top = y < kSide / 2, left = x < kSide / 2;
                setPixel(image, x, y, top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite));
            }
        Texture2D* t = texture(image, "test.grid-quadrants");
        t->setAliasTexParameters();
        m_sprite = Sprite::createWithTexture(t);
        m_sprite->setAnchorPoint(Vec2(0, 0));
        m_sprite->setPosition(kOrigin, kOrigin);
    }

    // Starts `effect` on the sprite and draws the frame at fraction t.
    Image frame(GridAction& effect, float t) {
        effect.startWithTarget(m_sprite.get());
        effect.update(t);
        return draw();
    }
    Image draw() { return renderNode(*m_sprite, kTarget, kTarget, kBlack); }

    static Rgba local(const Image& image, float x, float y) {
        return pixelAt(image, kOrigin + x, kOrigin + y);
    }

    RefPtr<Sprite> m_sprite;
};

struct Look {
    const char* name;
    std::function<GridAction*()> make;
    float t;
    std::vector<LocalProbe> probes;
};

std::ostream& operator<<(std::ostream& out, const Look& look) {
    return out << look.name;
}

const Look kLooks[] = {
    // Half a turn about the vertical centre line ends mirrored left to right.
    {"FlipX3DEnd",
     [] { return FlipX3D::create(1.0f); },
     1.0f,
     {{16, 48, kGreen}, {48, 48, kRed}, {16, 16, kWhite}, {48, 16, kBlue}}},
    // Edge-on at the midpoint: only a sliver is left about the centre line.
    {"FlipX3DMiddle",
     [] { return FlipX3D::create(1.0f); },
     0.5f,
     {{8, 48, kBlack}, {56, 16, kBlack}}},
    {"FlipY3DEnd",
     [] { return FlipY3D::create(1.0f); },
     1.0f,
     {{16, 48, kBlue}, {48, 48, kWhite}, {16, 16, kRed}, {48, 16, kGreen}}},
    // Four rows pushed sideways by half the width, alternately right and left.
    {"SplitRowsMiddle",
     [] { return SplitRows::create(1.0f, 4); },
     0.5f,
     {{8, 8, kBlack}, {40, 8, kBlue}, {56, 24, kBlack}, {8, 24, kWhite}}},
    {"SplitColsMiddle",
     [] { return SplitCols::create(1.0f, 4); },
     0.5f,
     {{8, 8, kBlack}, {8, 40, kBlue}, {24, 56, kBlack}, {24, 8, kRed}}},
    // Tile fades toward the top right: the bottom-left tile has gone, the top-right one not.
    {"FadeOutTRTilesMiddle",
     [] {
         return FadeOutTRTiles::create(1.0f, GridSize{4, 4});
     },
     0.5f,
     {{8, 8, kBlack}, {56, 56, kGreen}}},
    {"FadeOutBLTilesMiddle",
     [] {
         return FadeOutBLTiles::create(1.0f, GridSize{4, 4});
     },
     0.5f,
     {{56, 56, kBlack}, {8, 8, kBlue}}},
    {"FadeOutUpTilesMiddle",
     [] {
         return FadeOutUpTiles::create(1.0f, GridSize{4, 4});
     },
     0.5f,
     {{40, 8, kBlack}, {40, 56, kGreen}}},
    {"FadeOutDownTilesMiddle",
     [] {
         return FadeOutDownTiles::create(1.0f, GridSize{4, 4});
     },
     0.5f,
     {{40, 56, kBlack}, {40, 8, kWhite}}},
    {"TurnOffTilesEnd",
     [] {
         return TurnOffTiles::create(1.0f, GridSize{4, 4});
     },
     1.0f,
     {{8, 8, kBlack}, {56, 56, kBlack}, {24, 40, kBlack}}},
    {"TurnOffTilesStart",
     [] {
         return TurnOffTiles::create(1.0f, GridSize{4, 4});
     },
     0.0f,
     {{8, 8, kBlue}, {56, 56, kGreen}, {24, 40, kRed}}},
    // A lens leaves the rim of its circle where it was.
    {"Lens3D",
     [] {
         return Lens3D::create(1.0f, GridSize{16, 16}, Vec2(32, 32), 20.0f);
     },
     0.5f,
     {{2, 62, kRed}, {62, 2, kWhite}}},
};

class GridEffectLooks : public GridEffectDrawing, public ::testing::WithParamInterface<Look> {};

TEST_P(GridEffectLooks, DrawTheNodeThroughTheEffectsMesh) {
    const Look& look = GetParam();
    RefPtr<GridAction> effect{look.make()};
    const Image image = frame(*effect, look.t);
    for (const LocalProbe& p : look.probes)
        EXPECT_EQ(local(image, p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
    // Outside the sprite's square nothing moved in (these effects keep within it).
    EXPECT_EQ(pixelAt(image, 4, 4), kBlack);
    effect->stop();
}

INSTANTIATE_TEST_SUITE_P(Effects, GridEffectLooks, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<Look>& param) {
                             return std::string(param.param.name);
                         });

// Effects whose exact pixels are not worth restating: at the start of the table's fraction
// they must change the picture, keep most of it, and leave it untouched once they stop.
struct Distortion {
    const char* name;
    std::function<GridAction*()> make;
};

const Distortion kDistortions[] = {
    {"Shaky3D",
     [] {
         return Shaky3D::create(1.0f, GridSize{8, 8}, 3, false, 7);
     }},
    {"Waves3D",
     [] {
         return Waves3D::create(1.0f, GridSize{8, 8}, 2, 12.0f);
     }},
    {"Ripple3D",
     [] {
         return Ripple3D::create(1.0f, GridSize{16, 16}, Vec2(48, 48), 48.0f, 2, 30.0f);
     }},
    {"Liquid",
     [] {
         return Liquid::create(1.0f, GridSize{8, 8}, 2, 6.0f);
     }},
    {"Waves",
     [] {
         return Waves::create(1.0f, GridSize{8, 8}, 2, 6.0f, true, true);
     }},
    {"Twirl",
     [] {
         return Twirl::create(1.0f, GridSize{12, 12}, Vec2(32, 32), 1, 2.0f);
     }},
    {"ShakyTiles3D",
     [] {
         return ShakyTiles3D::create(1.0f, GridSize{8, 8}, 3, false, 7);
     }},
    {"ShatteredTiles3D",
     [] {
         return ShatteredTiles3D::create(1.0f, GridSize{8, 8}, 4, false, 7);
     }},
    {"ShuffleTiles",
     [] {
         return ShuffleTiles::create(1.0f, GridSize{4, 4}, 5);
     }},
    {"WavesTiles3D",
     [] {
         return WavesTiles3D::create(1.0f, GridSize{8, 8}, 2, 20.0f);
     }},
    {"JumpTiles3D",
     [] {
         return JumpTiles3D::create(1.0f, GridSize{8, 8}, 1, 20.0f);
     }},
};

std::ostream& operator<<(std::ostream& out, const Distortion& d) {
    return out << d.name;
}

class GridEffectDistortions : public GridEffectDrawing,
                              public ::testing::WithParamInterface<Distortion> {};

int differingPixels(const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixelRGBA(x, y) == b.pixelRGBA(x, y) ? 0 : 1;
    return n;
}

TEST_P(GridEffectDistortions, ChangeThePictureWhileRunningAndNotAfter) {
    const Image plain = draw();
    RefPtr<GridAction> effect{GetParam().make()};
    const Image middle = frame(*effect, 0.25f);
    const int changed = differingPixels(plain, middle);
    EXPECT_GT(changed, 40);
    EXPECT_LT(changed, kTarget * kTarget / 2);
    effect->stop();
    const Image after = draw();
    EXPECT_EQ(differingPixels(plain, after), 0);
}

INSTANTIATE_TEST_SUITE_P(Effects, GridEffectDistortions, ::testing::ValuesIn(kDistortions),
                         [](const ::testing::TestParamInfo<Distortion>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(GridEffectDrawing, ShuffledTilesAtTheEndArePermutedWhole) {
    RefPtr<GridAction> effect(ShuffleTiles::create(1.0f, GridSize{2, 2}, 3));
    const Image image = frame(*effect, 1.0f);
    // Each quadrant shows one whole quadrant of the picture, each picture quadrant once, and
    // not all where they were.
    const Rgba original[4] = {kBlue, kWhite, kRed, kGreen};  // bl, br, tl, tr
    const Vec2 centres[4] = {Vec2(16, 16), Vec2(48, 16), Vec2(16, 48), Vec2(48, 48)};
    std::vector<Rgba> seen;
    int moved = 0;
    for (int q = 0; q < 4; ++q) {
        const Rgba c = local(image, centres[q].x, centres[q].y);
        EXPECT_EQ(local(image, centres[q].x - 12, centres[q].y - 12), c);
        EXPECT_EQ(local(image, centres[q].x + 12, centres[q].y + 12), c);
        seen.push_back(c);
        moved += c == original[q] ? 0 : 1;
    }
    for (const Rgba& c : original)
        EXPECT_EQ(std::count(seen.begin(), seen.end(), c), 1) << c;
    EXPECT_GE(moved, 2);
    effect->stop();
}

TEST_F(GridEffectDrawing, RunsThroughTheDirectorAndDrawsPlainlyAgainWhenDone) {
    Scene* scene = Scene::create();
    scene->addChild(m_sprite.get());
    director()->runWithScene(scene);
    m_sprite->runAction(FlipX3D::create(0.5f));
    step(0.25f);
    // Mid-turn through the director's own frame: edge-on, the sprite's corners are gone.
    Image screen = renderer().readScreen();
    EXPECT_EQ(pixelAt(screen, kOrigin + 4, kOrigin + 60), kBlack);
    EXPECT_EQ(renderer().lastFrameStats().drawCalls, 2u);  // into the grid's buffer, then the mesh
    step(0.5f);
    screen = renderer().readScreen();
    EXPECT_EQ(pixelAt(screen, kOrigin + 4, kOrigin + 60), kRed);
    EXPECT_EQ(pixelAt(screen, kOrigin + 60, kOrigin + 4), kWhite);
    EXPECT_EQ(renderer().lastFrameStats().drawCalls, 1u);
}

}  // namespace
}  // namespace kiln::test
