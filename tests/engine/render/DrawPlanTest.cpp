// The draw plan without GL: which collected quads are drawn, skipped, trimmed, cut into pieces
// or sent with blending off, and when a veil is folded into the quads below it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/RefPtr.h"
#include "render/DrawPlan.h"
#include "storage/Image.h"
#include "storage/Texture2D.h"
#include "support/EngineFixture.h"

namespace kiln {

std::ostream& operator<<(std::ostream& out, const PixelBox& b) {
    return out << "[" << b.x0 << ", " << b.y0 << ") - [" << b.x1 << ", " << b.y1 << ")";
}

namespace test {
namespace {

// Render targets' records as a test sets them; no atlas pages.
class FakeTextures final : public DrawPlan::Textures {
public:
    const TargetPixels* targetPixels(const Texture2D& target) const override {
        const auto found = pixels.find(&target);
        return found == pixels.end() ? nullptr : &found->second;
    }
    bool whiteCorner(unsigned, float&, float&) const override { return false; }
    std::map<const Texture2D*, TargetPixels> pixels;
};

// A 256 x 256 pixel target showing 256 x 256 points, one pixel per point.
DrawPlan::Target pixelTarget(bool screen = true) {
    DrawPlan::Target target;
    target.mapping.worldToClip.a = 2.0f / 256;
    target.mapping.worldToClip.d = 2.0f / 256;
    target.mapping.worldToClip.tx = -1;
    target.mapping.worldToClip.ty = -1;
    target.mapping.viewport = Rect(0, 0, 256, 256);
    target.view = PixelBox{0, 0, 256, 256};
    target.screen = screen;
    return target;
}

// An upright quad over the points `box`, showing a whole texture.
Quad quadOver(const PixelBox& box, Color4B color) {
    const auto x0 = static_cast<float>(box.x0), y0 = static_cast<float>(box.y0);
    const auto x1 = static_cast<float>(box.x1), y1 = static_cast<float>(box.y1);
    Quad q;
    q.bl = QuadVertex{x0, y0, color, 0, 1};
    q.br = QuadVertex{x1, y0, color, 1, 1};
    q.tl = QuadVertex{x0, y1, color, 0, 0};
    q.tr = QuadVertex{x1, y1, color, 1, 0};
    return q;
}

// The pixels a quad covers, from its corners.
PixelBox boxOf(const Quad& quad) {
    Vec2 corners[4];
    quadPixels(quad, pixelTarget().mapping, corners);
    return outerPixels(corners);
}

constexpr Color4B kOpaqueRed{255, 0, 0, 255};
constexpr Color4B kHalfGreen{0, 255, 0, 128};
constexpr Color4B kDim{0, 0, 0, 128};

class DrawPlanTest : public EngineFixture {
protected:
    FakeTextures textures;
    DrawPlan plan{textures};
};

// One collection of colour quads (no texture, "over"), back to front, and what becomes of it.
struct CoverCase {
    const char* name;
    std::vector<std::pair<PixelBox, Color4B>> quads;
    bool mask[4];
    bool screen;
    std::vector<DrawPlan::Fate> fates;
    // The pieces of the quads that are cut, in order.
    std::vector<PixelBox> pieces;
    unsigned skipped;
    double shaded;
};

TEST_F(DrawPlanTest, QuadsUnderOpaqueOnesAreSkippedCutOrDrawnAsTheMaskAndTargetAllow) {
    using F = DrawPlan::Fate;
    const CoverCase cases[] = {
        {"covered: skipped; the large opaque cover drawn with blending off",
         {{{10, 10, 30, 30}, kHalfGreen}, {{0, 0, 200, 200}, kOpaqueRed}},
         {true, true, true, true},
         true,
         {F::kHidden, F::kOpaque},
         {},
         1,
         40000},
        {"partly covered: the part left uncovered is drawn",
         {{{0, 0, 100, 100}, kHalfGreen}, {{0, 0, 100, 50}, kOpaqueRed}},
         {true, true, true, true},
         true,
         {F::kSplit, F::kOpaque},
         {{0, 50, 100, 100}},
         0,
         10000},
        {"partly covered in a render target: drawn whole (cut only on the screen)",
         {{{0, 0, 100, 100}, kHalfGreen}, {{0, 0, 100, 50}, kOpaqueRed}},
         {true, true, true, true},
         false,
         {F::kBlended, F::kOpaque},
         {},
         0,
         15000},
        {"covered with alpha alone written: nothing covers",
         {{{10, 10, 30, 30}, kHalfGreen}, {{0, 0, 200, 200}, kOpaqueRed}},
         {false, false, false, true},
         true,
         {F::kBlended, F::kBlended},
         {},
         0,
         40400},
        {"covered by a translucent quad: drawn",
         {{{10, 10, 30, 30}, kOpaqueRed}, {{0, 0, 200, 200}, kHalfGreen}},
         {true, true, true, true},
         true,
         {F::kBlended, F::kBlended},
         {},
         0,
         40400},
    };
    for (const CoverCase& c : cases) {
        plan.clear();
        DrawPlan::Target target = pixelTarget(c.screen);
        std::copy(std::begin(c.mask), std::end(c.mask), target.colorMask);
        for (const auto& [box, color] : c.quads) {
            const Quad q = quadOver(box, color);
            plan.add(nullptr, 1, BlendFunc{}, &q, 1, target, true);
        }
        plan.decide(target, 0, 2.5);
        std::vector<DrawPlan::Fate> fates;
        std::vector<PixelBox> pieces;
        for (std::size_t i = 0; i < plan.size(); ++i) {
            fates.push_back(plan.fate(i));
            for (std::size_t k = 0; k < plan.pieceCount(i); ++k)
                pieces.push_back(boxOf(plan.piece(i, k)));
        }
        EXPECT_EQ(fates, c.fates) << c.name;
        EXPECT_EQ(pieces, c.pieces) << c.name;
        FrameStats stats;
        plan.build(target, nullptr, stats);
        EXPECT_EQ(stats.quadsSkipped, c.skipped) << c.name;
        EXPECT_NEAR(stats.shadedPixels, c.shaded, 0.01) << c.name;
        EXPECT_FALSE(plan.veil()) << c.name;
    }
}

// An image of 32 x 32 texels, transparent but for the opaque ones in [8, 24) both ways.
Image middleSquare() {
    Image image(32, 32);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            image.setPixelRGBA(x, y, 0x00ff00ffu);
    return image;
}

TEST_F(DrawPlanTest, QuadsAreTrimmedToTheTexelsThatShowOnTheScreenOnly) {
    RefPtr<Texture2D> texture(Texture2D::createWithImage(middleSquare(), "middle"));
    RefPtr<Texture2D> blank(Texture2D::createWithImage(Image(32, 32), "blank"));
    ASSERT_TRUE(texture && blank);
    // Two points per texel: the texels [7, 25) (one of margin) are the points [14, 50).
    const Quad q = quadOver({0, 0, 64, 64}, Color4B{255, 255, 255, 255});
    struct Case {
        const char* name;
        Texture2D* texture;
        BlendFunc blend;
        bool trim;
        bool screen;
        DrawPlan::Fate fate;
        PixelBox box;
    } const cases[] = {
        {"over, on the screen",
         texture.get(),
         BlendFunc{},
         true,
         true,
         DrawPlan::kBlended,
         {14, 14, 50, 50}},
        {"adding",
         texture.get(),
         BlendFunc::additive(),
         true,
         true,
         DrawPlan::kBlended,
         {14, 14, 50, 50}},
        {"not drawing less",
         texture.get(),
         BlendFunc{},
         false,
         true,
         DrawPlan::kBlended,
         {0, 0, 64, 64}},
        {"copying (what is below goes)",
         texture.get(),
         BlendFunc::disable(),
         true,
         true,
         DrawPlan::kBlended,
         {0, 0, 64, 64}},
        {"nothing shows", blank.get(), BlendFunc{}, true, true, DrawPlan::kHidden, {0, 0, 64, 64}},
    };
    for (const Case& c : cases) {
        plan.clear();
        plan.add(c.texture, 1, c.blend, &q, 1, pixelTarget(c.screen), c.trim);
        EXPECT_EQ(plan.fate(0), c.fate) << c.name;
        EXPECT_EQ(boxOf(plan.quad(0)), c.box) << c.name;
    }
}

TEST_F(DrawPlanTest, AVeilIsFoldedIntoWhatIsBelowOnlyOverTheFillBudget) {
    // A screen of opaque red under a dimming veil: two screens shaded when both are drawn.
    const Quad quads[2] = {quadOver({0, 0, 256, 256}, kOpaqueRed),
                           quadOver({0, 0, 256, 256}, kDim)};
    struct Case {
        double shadedBefore;
        double budget;
        bool folded;
    } const cases[] = {{0, 2.5, false}, {0.6 * 65536, 2.5, true}, {0, 1.5, true}, {0, 0, true}};
    for (const Case& c : cases) {
        plan.clear();
        const DrawPlan::Target target = pixelTarget();
        plan.add(nullptr, 1, BlendFunc{}, &quads[0], 1, target, true);
        plan.add(nullptr, 2, BlendFunc{}, &quads[1], 1, target, true);
        plan.decide(target, c.shadedBefore, c.budget);
        FrameStats stats;
        plan.build(target, nullptr, stats);
        const std::string name =
            "budget " + std::to_string(c.budget) + " after " + std::to_string(c.shadedBefore);
        ASSERT_EQ(plan.veil().has_value(), c.folded) << name;
        EXPECT_EQ(plan.fate(1), c.folded ? DrawPlan::kHidden : DrawPlan::kBlended) << name;
        ASSERT_EQ(plan.draws().size(), c.folded ? 1u : 2u) << name;
        EXPECT_EQ(plan.draws()[0].veiled, c.folded) << name;
        EXPECT_NEAR(stats.shadedPixels, c.folded ? 65536 : 131072, 0.01) << name;
        if (c.folded) {
            // Black at alpha 128: no colour of its own, the picture below kept at 127/255.
            EXPECT_FLOAT_EQ(plan.veil()->keep, 1.0f - 128.0f / 255.0f);
            EXPECT_FLOAT_EQ(plan.veil()->color[0], 0.0f);
        }
    }
}

TEST_F(DrawPlanTest, AVeilIsNotFoldedWhereTheScreenIsNotCoveredBelowIt) {
    // Opaque red over half the screen only: the clear colour would show through the veil.
    const Quad quads[2] = {quadOver({0, 0, 256, 128}, kOpaqueRed),
                           quadOver({0, 0, 256, 256}, kDim)};
    const DrawPlan::Target target = pixelTarget();
    plan.add(nullptr, 1, BlendFunc{}, &quads[0], 1, target, true);
    plan.add(nullptr, 2, BlendFunc{}, &quads[1], 1, target, true);
    plan.decide(target, 0, 0);
    EXPECT_FALSE(plan.veil());
    EXPECT_EQ(plan.fate(1), DrawPlan::kBlended);
}

TEST_F(DrawPlanTest, ARenderTargetCoversOnlyWhereItsRecordSaysItIsOpaque) {
    RefPtr<Texture2D> target(Texture2D::createForRenderTarget(100, 100, "target"));
    ASSERT_TRUE(target);
    // The target drawn opaque all over but for a hole; a quad below the hole shows through.
    textures.pixels[target.get()] =
        TargetPixels{{0, 0, 100, 100}, {0, 0, 100, 100}, {40, 40, 60, 60}};
    const Quad shown = quadOver({0, 0, 100, 100}, Color4B{255, 255, 255, 255});
    const Quad underHole = quadOver({45, 45, 55, 55}, kOpaqueRed);
    const Quad underOpaque = quadOver({5, 5, 15, 15}, kOpaqueRed);
    const DrawPlan::Target screen = pixelTarget();
    plan.add(nullptr, 1, BlendFunc{}, &underHole, 1, screen, true);
    plan.add(nullptr, 1, BlendFunc{}, &underOpaque, 1, screen, true);
    plan.add(target.get(), 2, BlendFunc::alphaPremultiplied(), &shown, 1, screen, true);
    plan.decide(screen, 0, 2.5);
    // Under the hole: drawn (as the one piece of it there); under the opaque part: skipped.
    ASSERT_EQ(plan.fate(0), DrawPlan::kSplit);
    ASSERT_EQ(plan.pieceCount(0), 1u);
    EXPECT_EQ(boxOf(plan.piece(0, 0)), (PixelBox{45, 45, 55, 55}));
    EXPECT_EQ(plan.fate(1), DrawPlan::kHidden);
}

TEST_F(DrawPlanTest, DrawingIntoARenderTargetKeepsItsRecordTrue) {
    const Quad q = quadOver({10, 20, 90, 70}, kOpaqueRed);
    DrawPlan::Target target = pixelTarget(false);
    plan.add(nullptr, 1, BlendFunc{}, &q, 1, target, false);
    TargetPixels into;
    FrameStats stats;
    plan.build(target, &into, stats);
    EXPECT_EQ(into.drawn, (PixelBox{10, 20, 90, 70}));
    EXPECT_EQ(into.opaque, (PixelBox{10, 20, 90, 70}));
    EXPECT_TRUE(into.hole.empty());
    // Dropped drawing (a target that cannot be made) leaves the record alone.
    TargetPixels untouched;
    target.discard = true;
    plan.build(target, &untouched, stats);
    EXPECT_TRUE(untouched.drawn.empty());
}

}  // namespace
}  // namespace test
}  // namespace kiln
