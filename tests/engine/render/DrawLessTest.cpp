// Drawing less: what a texture covers, the quad geometry behind trimming and covering, the
// pixels shaded in the frame statistics, and that a scene looks the same with the renderer
// drawing less as with it drawing everything.

#include <cmath>
#include <optional>
#include <vector>

#include "RenderFixture.h"
#include "base/AutoreleasePool.h"
#include "render/QuadGeometry.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "support/PixelDifference.h"

namespace kiln::test {
namespace {

// An image of `width` x `height` from rows of characters: '.' transparent, 'o' opaque red,
// '+' half-transparent green.
Image imageFrom(const std::vector<const char*>& rows) {
    const int height = static_cast<int>(rows.size());
    const int width = height ? static_cast<int>(std::strlen(rows[0])) : 0;
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][x];
            setPixel(image, x, y, c == 'o' ? kRed : c == '+' ? Rgba{0, 255, 0, 128} : kClear);
        }
    return image;
}

// A 32 x 32 soft disc centred at (15.5, `centreY`): opaque within 6 texels of its centre,
// fading out to transparent at `outer`, its colours changing across it.
Image softDisc(float centreY, float outer) {
    Image disc(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float d =
                std::hypot(static_cast<float>(x) - 15.5f, static_cast<float>(y) - centreY);
            const int a = d < 6       ? 255
                          : d < outer ? static_cast<int>(255 * (outer - d) / (outer - 6))
                                      : 0;
            setPixel(disc, x, y, Rgba{x * 8, 255 - y * 8, 128, a});
        }
    return disc;
}

bool intersectionEmpty(const PixelBox& a, const PixelBox& b) {
    return std::max(a.x0, b.x0) >= std::min(a.x1, b.x1) ||
           std::max(a.y0, b.y0) >= std::min(a.y1, b.y1);
}

// Textures made here are autoreleased; no director drains the pool between tests.
class TextureCoverageTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::instance().drain(); }
};

TEST_F(TextureCoverageTest, VisibleBoundsAndTheLargestOpaqueRectangle) {
    struct Case {
        const char* name;
        std::vector<const char*> rows;
        TexelRect visible, opaque;
    };
    const Case cases[] = {
        {"all transparent", {"...", "..."}, {}, {}},
        {"all opaque", {"ooo", "ooo"}, {0, 0, 3, 2}, {0, 0, 3, 2}},
        {"translucent only", {"....", ".++.", "...."}, {1, 1, 2, 1}, {}},
        {"opaque core in a translucent ring",
         {"......", ".++++.", ".+oo+.", ".+oo+.", ".++++.", "......"},
         {1, 1, 4, 4},
         {2, 2, 2, 2}},
        // The widest run is not the largest rectangle: the 2 x 3 block below wins.
        {"largest, not widest",
         {"ooooo.", ".oo...", ".oo...", ".oo..."},
         {0, 0, 5, 4},
         {1, 0, 2, 4}},
        {"a single opaque texel in a corner", {"...", "...", "..o"}, {2, 2, 1, 1}, {2, 2, 1, 1}},
    };
    for (const Case& c : cases) {
        Texture2D* texture = Texture2D::createWithImage(imageFrom(c.rows), c.name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->visibleBounds(), c.visible) << c.name;
        EXPECT_EQ(texture->opaqueRect(), c.opaque) << c.name;
    }
}

TEST_F(TextureCoverageTest, NewPixelsAreLookedAtAgain) {
    Texture2D* texture = Texture2D::createWithImage(imageFrom({"oo", "oo"}), "changing");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->opaqueRect(), (TexelRect{0, 0, 2, 2}));
    texture->setImage(imageFrom({"..", ".+"}));
    EXPECT_EQ(texture->visibleBounds(), (TexelRect{1, 1, 1, 1}));
    EXPECT_TRUE(texture->opaqueRect().empty());
}

// A 128 x 128 image, opaque in a tall middle column (x 32 to 96, every row) and in a base
// below it (rows from `baseFrom` down, every column), transparent elsewhere: a narrow top on a
// wide base, as a body is.
Image topOnBase(int baseFrom) {
    Image image(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            setPixel(image, x, y, (x >= 32 && x < 96) || y >= baseFrom ? kRed : kClear);
    return image;
}

TEST_F(TextureCoverageTest, OpaqueRectanglesBesideTheLargestWhileTheyAreWorthIt) {
    struct Case {
        const char* name;
        Image image;
        std::vector<TexelRect> rects;
    };
    const Case cases[] = {
        {"nothing opaque", imageFrom({"++", "++"}), {}},
        {"one rectangle", imageFrom({"....", ".oo.", ".oo."}), {{1, 1, 2, 2}}},
        // The middle column, then the base's two sides (32 x 48 each), left first.
        {"a top on a wide base",
         topOnBase(80),
         {{32, 0, 64, 128}, {0, 80, 32, 48}, {96, 80, 32, 48}}},
        // The base's sides are 32 x 8: too small to be worth a covering rectangle.
        {"a thin base", topOnBase(120), {{32, 0, 64, 128}}},
    };
    for (const Case& c : cases) {
        Texture2D* texture = Texture2D::createWithImage(c.image, c.name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->opaqueRects(), c.rects) << c.name;
        EXPECT_EQ(texture->opaqueRect(), c.rects.empty() ? TexelRect{} : c.rects[0]) << c.name;
    }
}

TEST_F(TextureCoverageTest, AnImageOfOneColourAllOverSaysWhichColour) {
    Texture2D* wash = Texture2D::createWithImage(solidImage(3, 2, Rgba{20, 20, 50, 150}), "wash");
    ASSERT_NE(wash, nullptr);
    const std::optional<Color4B> color = wash->uniformColor();
    ASSERT_TRUE(color.has_value());
    EXPECT_EQ(*color, (Color4B{20, 20, 50, 150}));
    // One texel of another colour, or of the same colour with another alpha: not one colour.
    for (const Rgba other : {Rgba{20, 21, 50, 150}, Rgba{20, 20, 50, 151}}) {
        Image image = solidImage(3, 2, Rgba{20, 20, 50, 150});
        setPixel(image, 2, 1, other);
        Texture2D* mixed = Texture2D::createWithImage(image, "mixed");
        ASSERT_NE(mixed, nullptr);
        EXPECT_FALSE(mixed->uniformColor().has_value()) << other;
    }
    Texture2D* target = Texture2D::createForRenderTarget(4, 4, "target");
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(target->uniformColor().has_value());
}

Quad rotated(const Quad& q, float degrees, Vec2 centre) {
    const float r = degrees * 3.14159265f / 180.0f;
    auto turn = [&](QuadVertex v) {
        const float dx = v.x - centre.x, dy = v.y - centre.y;
        v.x = centre.x + dx * std::cos(r) - dy * std::sin(r);
        v.y = centre.y + dx * std::sin(r) + dy * std::cos(r);
        return v;
    };
    return {turn(q.bl), turn(q.br), turn(q.tl), turn(q.tr)};
}

TEST(QuadGeometryTest, AreasAreClippedToTheTarget) {
    const Rect screen(0, 0, 100, 100);
    const PixelMapping onePerPoint{AffineTransform{0.02f, 0, 0, 0.02f, -1, -1}, screen};
    struct Case {
        const char* name;
        Quad quad;
        double area;
    };
    const Case cases[] = {
        {"inside", uprightQuad(10, 10, 20, 30), 600.0},
        {"half off the left edge", uprightQuad(-10, 0, 20, 10), 100.0},
        {"wholly outside", uprightQuad(200, 0, 20, 10), 0.0},
        {"larger than the target", uprightQuad(-50, -50, 300, 300), 10000.0},
        {"turned 45 degrees inside", rotated(uprightQuad(40, 40, 20, 20), 45, {50, 50}), 400.0},
    };
    for (const Case& c : cases) {
        Vec2 corners[4];
        quadPixels(c.quad, onePerPoint, corners);
        EXPECT_NEAR(clippedArea(corners, screen), c.area, 0.01) << c.name;
    }
}

TEST(QuadGeometryTest, InnerPixelsOnlyForRectanglesAlongThePixelAxes) {
    const PixelMapping onePerPoint{AffineTransform{0.02f, 0, 0, 0.02f, -1, -1},
                                   Rect(0, 0, 100, 100)};
    Vec2 corners[4];
    quadPixels(uprightQuad(10.5f, 10, 20, 20.5f), onePerPoint, corners);
    const PixelBox inner = innerPixels(corners);
    EXPECT_EQ(inner.x0, 11);
    EXPECT_EQ(inner.x1, 30);
    EXPECT_EQ(inner.y0, 10);
    EXPECT_EQ(inner.y1, 30);
    const PixelBox outer = outerPixels(corners);
    EXPECT_EQ(outer.x0, 10);
    EXPECT_EQ(outer.x1, 31);
    EXPECT_EQ(outer.y1, 31);

    quadPixels(rotated(uprightQuad(10, 10, 20, 20), 10, {20, 20}), onePerPoint, corners);
    EXPECT_TRUE(innerPixels(corners).empty());
    // A quarter turn lies along the axes again.
    quadPixels(rotated(uprightQuad(10, 10, 20, 20), 90, {20, 20}), onePerPoint, corners);
    EXPECT_EQ(innerPixels(corners).area(), 400);
}

TEST(QuadGeometryTest, TheRangeShowingATexelRectangleFollowsFlipsAndTurns) {
    // A 10 x 10 texture; the texels [2, 6] x [0, 10] (left to right, top to bottom).
    Quad q = uprightQuad(0, 0, 100, 100);
    QuadRange r;
    ASSERT_TRUE(isRegularQuad(q));
    ASSERT_TRUE(rangeShowing(q, 10, 10, 2, 0, 6, 10, r));
    EXPECT_NEAR(r.s0, 0.2f, 1e-6f);
    EXPECT_NEAR(r.s1, 0.6f, 1e-6f);
    EXPECT_FALSE(r.whole());
    const Quad part = subQuad(q, r);
    EXPECT_NEAR(part.bl.x, 20.0f, 1e-4f);
    EXPECT_NEAR(part.tr.x, 60.0f, 1e-4f);
    EXPECT_NEAR(part.bl.u, 0.2f, 1e-6f);
    EXPECT_NEAR(part.tr.u, 0.6f, 1e-6f);

    // Flipped horizontally: the same texels are now on the right.
    std::swap(q.bl.u, q.br.u);
    std::swap(q.tl.u, q.tr.u);
    ASSERT_TRUE(rangeShowing(q, 10, 10, 2, 0, 6, 10, r));
    EXPECT_NEAR(r.s0, 0.4f, 1e-6f);
    EXPECT_NEAR(r.s1, 0.8f, 1e-6f);

    // A frame turned in its sheet: u runs along the left edge.
    Quad turned = uprightQuad(0, 0, 100, 100);
    turned.bl.u = 0, turned.bl.v = 0;
    turned.br.u = 0, turned.br.v = 1;
    turned.tl.u = 1, turned.tl.v = 0;
    turned.tr.u = 1, turned.tr.v = 1;
    ASSERT_TRUE(isRegularQuad(turned));
    ASSERT_TRUE(rangeShowing(turned, 10, 10, 2, 0, 6, 10, r));
    EXPECT_NEAR(r.t0, 0.2f, 1e-6f);
    EXPECT_NEAR(r.t1, 0.6f, 1e-6f);
    EXPECT_TRUE(r.s0 <= 0 && r.s1 >= 1);

    EXPECT_FALSE(rangeShowing(uprightQuad(0, 0, 10, 10), 10, 10, 20, 20, 30, 30, r));
    Quad skewed = uprightQuad(0, 0, 10, 10);
    skewed.tr.x += 3;
    EXPECT_FALSE(isRegularQuad(skewed));
}

TEST(QuadGeometryTest, PiecesOutsideSeveralHolesLeaveOnlyWhatNoneCovers) {
    const PixelMapping onePerPoint{AffineTransform{0.02f, 0, 0, 0.02f, -1, -1},
                                   Rect(0, 0, 100, 100)};
    // A quad of 80 x 60 pixels from (10.5, 20), texture coordinates 0 to 1 across it.
    const Quad quad = uprightQuad(10.5f, 20, 80, 60);
    struct Case {
        const char* name;
        std::vector<PixelBox> holes;
        int capacity;
        int pieces;
        double area;  // what the pieces cover
    };
    const Case cases[] = {
        {"no hole", {}, 16, 1, 4800.0},
        {"one hole inside", {{30, 30, 50, 50}}, 16, 4, 4800.0 - 400.0},
        // The second cuts the piece right of the first in two.
        {"two holes side by side", {{30, 30, 50, 50}, {50, 30, 70, 50}}, 16, 4, 4800.0 - 800.0},
        // Overlapping holes: the second cuts only what the first left.
        {"two overlapping holes",
         {{30, 30, 50, 50}, {40, 40, 60, 60}},
         16,
         7,
         4800.0 - 400.0 - 300.0},
        {"a hole over the whole quad", {{0, 0, 100, 100}}, 16, 0, 0.0},
        {"a hole beside the quad", {{95, 0, 100, 100}}, 16, 1, 4800.0},
        // Four pieces at most: the second hole would make more, so it is passed over.
        {"too many pieces", {{30, 30, 50, 50}, {60, 30, 70, 50}}, 4, 4, 4800.0 - 400.0},
    };
    for (const Case& c : cases) {
        Quad pieces[16];
        const int count = piecesOutside(quad, onePerPoint, c.holes.data(),
                                        static_cast<int>(c.holes.size()), pieces, c.capacity);
        ASSERT_EQ(count, c.pieces) << c.name;
        double area = 0;
        for (int k = 0; k < count; ++k) {
            Vec2 corners[4];
            quadPixels(pieces[k], onePerPoint, corners);
            area += clippedArea(corners, onePerPoint.viewport);
            // Each piece shows what the whole quad showed there.
            EXPECT_NEAR(pieces[k].bl.u, (pieces[k].bl.x - 10.5f) / 80.0f, 1e-6f) << c.name;
            EXPECT_NEAR(pieces[k].tr.v, 1.0f - (pieces[k].tr.y - 20.0f) / 60.0f, 1e-6f) << c.name;
            // The whole pixels inside it (its edges on the holes' borders, within rounding).
            const PixelBox box = innerPixels(corners);
            const std::size_t passedOver = c.capacity < 16 ? 1 : 0;
            for (std::size_t h = 0; h + passedOver < c.holes.size(); ++h)
                EXPECT_TRUE(intersectionEmpty(box, c.holes[h])) << c.name << " piece " << k;
        }
        EXPECT_NEAR(area, c.area, 0.01) << c.name;
    }
    Quad pieces[4];
    const PixelBox hole{30, 30, 50, 50};
    EXPECT_EQ(piecesOutside(rotated(quad, 10, {50, 50}), onePerPoint, &hole, 1, pieces, 4), -1);
}

class DrawLessTest : public RenderFixture {
protected:
    // The pixels shaded here are the draw plan's: the static layer (StaticLayerTest) stays
    // off, or a scene drawn over and over would come from it.
    void SetUp() override {
        RenderFixture::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            renderer().setKeepsStaticLayer(false);
    }
    void TearDown() override {
        // A test skipped for want of GL has no renderer to set back.
        if (!IsSkipped()) {
            renderer().setDrawLess(true);
            renderer().setKeepsStaticLayer(true);
        }
        RenderFixture::TearDown();
    }

    FrameStats drawFrame(Node& node) {
        renderer().beginFrame();
        node.visit(renderer(), AffineTransform::identity());
        renderer().endFrame();
        return renderer().lastFrameStats();
    }

    // The screen after drawing `scene` twice (so the second frame has nothing to upload), with
    // the renderer drawing less or not, and that frame's statistics.
    Image screenOf(Node& scene, bool drawLess, FrameStats* stats) {
        renderer().setDrawLess(drawLess);
        drawFrame(scene);
        *stats = drawFrame(scene);
        return renderer().readScreen();
    }
};

TEST_F(DrawLessTest, ShadedPixelsAreTheVisibleAreaOfEveryQuad) {
    renderer().setDrawLess(false);
    Texture2D* white = solidTexture(4, 4, kWhite, "test.white");
    Scene* scene = Scene::create();
    Sprite* inside = Sprite::createWithTexture(white);
    inside->setScale(25.0f);  // 100 x 100
    inside->setPosition(200, 200);
    Sprite* halfOff = Sprite::createWithTexture(white);
    halfOff->setScale(10.0f);  // 40 x 40, half of it left of the screen
    halfOff->setPosition(0, 500);
    scene->addChild(inside);
    scene->addChild(halfOff);
    drawFrame(*scene);
    const FrameStats stats = drawFrame(*scene);
    EXPECT_NEAR(stats.shadedPixels, 10000.0 + 800.0, 1.0);
    EXPECT_DOUBLE_EQ(stats.screenPixels, 768.0 * 1024.0);
    EXPECT_NEAR(stats.shadedScreens(), 10800.0 / (768.0 * 1024.0), 1e-9);
}

TEST_F(DrawLessTest, WhatOpaqueSpritesCoverLaterIsNotDrawn) {
    Texture2D* red = solidTexture(8, 8, kRed, "test.red");
    Texture2D* faint = solidTexture(8, 8, Rgba{0, 0, 255, 100}, "test.faint");
    Scene* scene = Scene::create();
    auto add = [&](Texture2D* texture, float scale, Vec2 at, float rotation = 0) {
        Sprite* s = Sprite::createWithTexture(texture);
        s->setScale(scale);
        s->setPosition(at.x, at.y);
        s->setRotation(rotation);
        scene->addChild(s);
        return s;
    };
    add(faint, 4.0f, {300, 300});        // under the square: hidden
    add(red, 4.0f, {310, 310});          // under the square: hidden
    add(red, 4.0f, {100, 100});          // uncovered
    add(red, 30.0f, {320, 320});         // the opaque square, 240 x 240
    add(faint, 4.0f, {320, 320});        // over it: drawn
    add(red, 30.0f, {600, 800}, 20.0f);  // turned: covers nothing
    add(red, 2.0f, {600, 800});          // drawn first, under the turned one: still drawn
    scene->reorderChild(scene->getChildren().back(), -1);

    FrameStats all, less;
    const Image plain = screenOf(*scene, false, &all);
    const Image fewer = screenOf(*scene, true, &less);
    EXPECT_EQ(all.quadsSkipped, 0u);
    EXPECT_EQ(less.quadsSkipped, 2u);
    EXPECT_EQ(less.quads, all.quads);
    EXPECT_LT(less.shadedPixels, all.shadedPixels - 2 * 32 * 32 + 1);
    ASSERT_EQ(plain.byteSize(), fewer.byteSize());
    EXPECT_EQ(std::memcmp(plain.data(), fewer.data(), plain.byteSize()), 0);
}

TEST_F(DrawLessTest, APartlyCoveredQuadIsDrawnAroundWhatCoversIt) {
    // A soft background under an opaque panel that covers its middle, with the panel at odd
    // scales and places so the pieces' borders fall between pixel centres and on them.
    Image soft(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            setPixel(soft, x, y, Rgba{x * 16, y * 16, 200, 120 + x * 8});
    Texture2D* background = texture(soft, "test.soft");
    Texture2D* red = solidTexture(8, 8, kRed, "test.red");
    struct Case {
        float panelScale;
        Vec2 panelAt;
    };
    for (const Case& c :
         {Case{40.0f, {384, 512}}, Case{33.3f, {300.5f, 610.25f}}, Case{52.0f, {100, 200}}}) {
        Scene* scene = Scene::create();
        Sprite* under = Sprite::createWithTexture(background);
        under->setScale(40.0f);  // 640 x 640
        under->setPosition(384, 512);
        scene->addChild(under);
        Sprite* panel = Sprite::createWithTexture(red);
        panel->setScale(c.panelScale);
        panel->setPosition(c.panelAt.x, c.panelAt.y);
        scene->addChild(panel);
        FrameStats all, less;
        const Image plain = screenOf(*scene, false, &all);
        const Image fewer = screenOf(*scene, true, &less);
        // The background's pixels under the panel, which is opaque to its edges (filtering
        // past them reads its edge texels again), widened to whole pixels, are not shaded.
        const double half = 4.0 * static_cast<double>(c.panelScale);
        const double x0 = std::max(64.0, std::ceil(static_cast<double>(c.panelAt.x) - half));
        const double x1 = std::min(704.0, std::floor(static_cast<double>(c.panelAt.x) + half));
        const double y0 = std::max(192.0, std::ceil(static_cast<double>(c.panelAt.y) - half));
        const double y1 = std::min(832.0, std::floor(static_cast<double>(c.panelAt.y) + half));
        EXPECT_NEAR(less.shadedPixels, all.shadedPixels - (x1 - x0) * (y1 - y0), 2.0)
            << c.panelScale;
        EXPECT_EQ(less.quadsSkipped, 0u);
        ASSERT_EQ(plain.byteSize(), fewer.byteSize());
        const int worst = worstDifference(plain, fewer);
        EXPECT_LE(worst, 1) << c.panelScale;
    }
}

TEST_F(DrawLessTest, AQuadIsDrawnAroundEveryOpaqueRectangleOfWhatCoversIt) {
    // The soft background of 640 x 640 under a sprite of a narrow top on a wide base (128 x
    // 128 texels at 4 pixels each, from (128, 256)): hidden are the pixels under the middle
    // column and under both sides of the base, each half a texel in from its edges but where
    // it reaches the image's edge (filtering past it reads the edge texels again).
    Image soft(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            setPixel(soft, x, y, Rgba{x * 16, y * 16, 200, 120 + x * 8});
    Scene* scene = Scene::create();
    Sprite* under = Sprite::createWithTexture(texture(soft, "test.soft"));
    under->setScale(40.0f);
    under->setPosition(384, 512);
    scene->addChild(under);
    Sprite* body = Sprite::createWithTexture(texture(topOnBase(80), "test.body"));
    body->setScale(4.0f);
    body->setPosition(384, 512);
    scene->addChild(body);
    FrameStats all, less;
    const Image plain = screenOf(*scene, false, &all);
    const Image fewer = screenOf(*scene, true, &less);
    const double column = (510.0 - 258.0) * (768.0 - 256.0);
    const double side = (254.0 - 128.0) * (446.0 - 256.0);
    EXPECT_NEAR(less.shadedPixels, all.shadedPixels - column - 2 * side, 2.0);
    ASSERT_EQ(plain.byteSize(), fewer.byteSize());
    const int worst = worstDifference(plain, fewer);
    EXPECT_LE(worst, 1);
}

TEST_F(DrawLessTest, ARenderTextureShowsOnlyWhatWasDrawnIntoIt) {
    // A window-sized render texture shown over a backdrop, holding: nothing; one small sprite
    // (drawn in two passes, the second without a clear); everything, after an opaque clear.
    Texture2D* soft = texture(imageFrom({"....", ".oo.", ".o+.", "...."}), "test.soft");
    struct Case {
        const char* name;
        int sprites;       // sprites drawn into it, 30 x 30 each
        bool opaqueClear;  // cleared to opaque grey instead of transparent
        // Pixels shaded drawing less: the backdrop and what the texture's quad shows; an
        // opaque texture hides the backdrop but for a ring of one pixel (where filtering at
        // the texture's edge reads outside it).
        double lessShaded;
        bool through = false;
    };
    for (const Case& c :
         {Case{"empty", 0, false, 768.0 * 1024.0},
          Case{"two sprites", 2, false, 768.0 * 1024.0 + 132.0 * 32.0},
          Case{"opaque clear", 0, true, 768.0 * 1024.0 + (768.0 * 1024.0 - 766.0 * 1022.0)},
          Case{"two sprites through another", 2, false, 768.0 * 1024.0 + 134.0 * 34.0, true},
          // Opaque but for the mask's hole (400 x 400, and a pixel around it): the backdrop
          // shows only in the hole and in a ring of two pixels around the screen's edge.
          Case{"opaque, a hole cut", 0, true,
               768.0 * 1024.0 + 402.0 * 402.0 + (768.0 * 1024.0 - 764.0 * 1020.0), true}}) {
        RenderTexture* target = RenderTexture::create(768, 1024);
        ASSERT_NE(target, nullptr);
        const float grey = c.opaqueClear ? 0.5f : 0.0f;
        target->beginWithClear(grey, grey, grey, c.opaqueClear ? 1.0f : 0.0f);
        target->end();
        for (int i = 0; i < c.sprites; ++i) {
            Sprite* s = Sprite::createWithTexture(soft);
            s->setScale(7.5f);
            s->setPosition(200.0f + 100.0f * static_cast<float>(i), 300.0f);
            target->begin();
            target->visitNode(s);
            target->end();
        }
        // Shown through a second window-sized render texture it was drawn into, with a
        // mask cut into that one (a zero source factor adds nothing), as the sprite mask does.
        RenderTexture* shown = target;
        if (c.through) {
            shown = RenderTexture::create(768, 1024);
            ASSERT_NE(shown, nullptr);
            target->setPosition(384, 512);
            Sprite* mask = Sprite::createWithTexture(soft);
            mask->setScale(100.0f);
            mask->setPosition(384, 512);
            mask->setBlendFunc(BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
            shown->beginWithClear(0, 0, 0, 0);
            shown->visitNode(target);
            renderer().setColorMask(false, false, false, true);
            shown->visitNode(mask);
            renderer().setColorMask(true, true, true, true);
            shown->end();
        }
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B{40, 60, 80, 255}));
        shown->setPosition(384, 512);
        scene->addChild(shown);
        FrameStats all, less;
        const Image plain = screenOf(*scene, false, &all);
        const Image fewer = screenOf(*scene, true, &less);
        // Drawn in full: the backdrop and the texture's window-sized quad.
        EXPECT_NEAR(all.shadedPixels, 2 * 768.0 * 1024.0, 1.0) << c.name;
        // Drawing less: the backdrop, and of the texture's quad only what holds drawing (the
        // box around the two sprites with a pixel of margin, and one more through the second
        // texture).
        EXPECT_NEAR(less.shadedPixels, c.lessShaded, 2.0) << c.name;
        ASSERT_EQ(plain.byteSize(), fewer.byteSize());
        const int worst = worstDifference(plain, fewer);
        EXPECT_LE(worst, 1) << c.name;
    }
}

TEST_F(DrawLessTest, AnOpaqueImageReachingTheScreensEdgesHidesWhatIsUnderItThere) {
    // 96 x 128 texels at 8 pixels each: the whole screen. Filtering past the image's edges
    // reads its edge texels again, so it covers the screen to its last row and column.
    Texture2D* wall = solidTexture(96, 128, kBlue, "test.wall");
    Texture2D* red = solidTexture(8, 8, kRed, "test.red");
    Scene* scene = Scene::create();
    for (const Vec2 corner : {Vec2{4, 4}, Vec2{764, 1020}}) {
        Sprite* under = Sprite::createWithTexture(red);
        under->setPosition(corner.x, corner.y);
        scene->addChild(under);
    }
    Sprite* over = Sprite::createWithTexture(wall);
    over->setScale(8.0f);
    over->setPosition(384, 512);
    scene->addChild(over);
    FrameStats all, less;
    const Image plain = screenOf(*scene, false, &all);
    const Image fewer = screenOf(*scene, true, &less);
    EXPECT_EQ(less.quadsSkipped, 2u);
    ASSERT_EQ(plain.byteSize(), fewer.byteSize());
    EXPECT_EQ(std::memcmp(plain.data(), fewer.data(), plain.byteSize()), 0);
}

// A scene under a veil: an opaque backdrop over the whole screen (or, with `gap`, all but
// its top rows), soft discs and an opaque square on it, then one translucent colour over the
// whole screen (a colour layer, or with `washImage` an image of one colour), then a sprite
// over the veil.
struct VeilScene {
    bool washImage = false;
    bool gap = false;
    bool additiveBelow = false;
    float veilRotation = 0;
};

TEST_F(DrawLessTest, AVeilOverTheWholeScreenIsFoldedIntoWhatIsBelowIt) {
    const auto sceneUnderAVeil = [](const VeilScene& how) {
        Texture2D* soft = texture(softDisc(15.5f, 15.0f), "test.veil.disc");
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B{200, 180, 90, 255}, 768, how.gap ? 1000 : 1024));
        for (int k = 0; k < 6; ++k) {
            Sprite* s = Sprite::createWithTexture(soft);
            s->setScale(3.0f + static_cast<float>(k) * 1.7f);
            s->setPosition(90.0f + static_cast<float>(k) * 117.0f,
                           150.0f + static_cast<float>(k) * 140.0f);
            s->setOpacity(static_cast<std::uint8_t>(255 - k * 30));
            if (how.additiveBelow && k == 3)
                s->setBlendFunc(BlendFunc::additive());
            scene->addChild(s);
        }
        Sprite* square = Sprite::createWithTexture(solidTexture(8, 8, kRed, "test.red"));
        square->setScale(20.0f);
        square->setPosition(500, 300);
        scene->addChild(square);
        Node* veil = nullptr;
        if (how.washImage) {
            Sprite* wash = Sprite::createWithTexture(
                solidTexture(4, 4, Rgba{20, 20, 50, 150}, "test.veil.wash"));
            wash->setScaleX(192.0f);
            wash->setScaleY(256.0f);
            wash->setPosition(384, 512);
            veil = wash;
        } else {
            veil = LayerColor::create(Color4B{20, 20, 50, 150});
        }
        veil->setRotation(how.veilRotation);
        scene->addChild(veil);
        Sprite* above = Sprite::createWithTexture(soft);
        above->setScale(8.0f);
        above->setPosition(384, 700);
        scene->addChild(above);
        return scene;
    };
    const double screen = 768.0 * 1024.0;
    struct Case {
        const char* name;
        VeilScene scene;
        double budget;
        bool folded;
    };
    const Case cases[] = {
        {"a colour layer", {}, 0.0, true},
        {"an image of one colour", {.washImage = true}, 0.0, true},
        // Within the fill budget (the frame shades some 2.5 screens) the veil is drawn.
        {"a frame within its budget", {}, 3.0, false},
        {"the clear colour showing through a gap", {.gap = true}, 0.0, false},
        {"an additive sprite below", {.additiveBelow = true}, 0.0, false},
        {"a turned veil", {.veilRotation = 10.0f}, 0.0, false},
    };
    for (const Case& c : cases) {
        Scene* scene = sceneUnderAVeil(c.scene);
        // Drawing less, with no fill budget to speak of (the veil drawn) and with the case's.
        renderer().setFillBudget(1e9);
        FrameStats drawn, asCase;
        const Image veiled = screenOf(*scene, true, &drawn);
        renderer().setFillBudget(c.budget);
        const Image image = screenOf(*scene, true, &asCase);
        renderer().setFillBudget(2.5);
        ASSERT_EQ(veiled.byteSize(), image.byteSize());
        if (!c.folded) {
            EXPECT_EQ(asCase.shadedPixels, drawn.shadedPixels) << c.name;
            EXPECT_EQ(std::memcmp(veiled.data(), image.data(), image.byteSize()), 0) << c.name;
            continue;
        }
        // Folded, the veil's screen is not shaded, and every pixel is within rounding.
        EXPECT_NEAR(asCase.shadedPixels, drawn.shadedPixels - screen, 1.0) << c.name;
        const int worst = worstDifference(veiled, image);
        EXPECT_LE(worst, 2) << c.name;
        // The backdrop seen through the veil: the veil's colour "over" it.
        const Rgba backdrop = pixelAt(image, 20, 980);
        const auto over = [](int below, int veil) {
            return static_cast<int>(std::lround(veil * 150.0 / 255.0 + below * 105.0 / 255.0));
        };
        EXPECT_TRUE(backdrop.near(Rgba{over(200, 20), over(180, 20), over(90, 50), 255}, 1))
            << c.name << " " << backdrop;
    }
}

TEST_F(DrawLessTest, TheSamePixelsWithTrimmedMarginsAndOpaqueQuadsUnblended) {
    // A 32 x 32 texture: a soft disc with an opaque middle on a transparent margin.
    Texture2D* soft = texture(softDisc(13.5f, 10.0f), "test.disc");
    Texture2D* linear = texture(imageFrom({"....", ".oo.", ".oo.", "...."}), "test.framed");
    Texture2D* nearest = texture(imageFrom({"....", ".oo.", ".o+.", "...."}), "test.nearest");
    nearest->setAliasTexParameters();
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{40, 60, 80, 255}));
    float x = 40;
    for (Texture2D* t : {soft, linear, nearest}) {
        for (float scale : {1.0f, 3.3f, 11.0f}) {
            for (float rotation : {0.0f, 33.0f}) {
                Sprite* s = Sprite::createWithTexture(t);
                s->setScale(scale);
                s->setRotation(rotation);
                s->setFlipX(rotation > 0);
                s->setPosition(x, 150 + 230 * scale / 3);
                x = x > 700 ? 40 : x + 61;
                scene->addChild(s);
            }
        }
    }
    Sprite* tinted = Sprite::createWithTexture(linear);
    tinted->setScale(40);
    tinted->setPosition(384, 800);
    tinted->setOpacity(200);
    scene->addChild(tinted);
    Sprite* additive = Sprite::createWithTexture(soft);
    additive->setScale(6);
    additive->setPosition(384, 400);
    additive->setBlendFunc(BlendFunc::additive());
    scene->addChild(additive);

    FrameStats all, less;
    const Image plain = screenOf(*scene, false, &all);
    const Image fewer = screenOf(*scene, true, &less);
    // The upright discs lose their transparent margins (the largest alone some 60,000 pixels).
    EXPECT_LT(less.shadedPixels, all.shadedPixels - 50000);
    ASSERT_EQ(plain.byteSize(), fewer.byteSize());
    const int worst = worstDifference(plain, fewer);
    EXPECT_LE(worst, 1);
}

}  // namespace
}  // namespace kiln::test
