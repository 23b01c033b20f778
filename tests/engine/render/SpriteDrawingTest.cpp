// Sprites land where their transform puts them and carry their opacity and tint.

#include <functional>
#include <vector>

#include "RenderFixture.h"
#include "scene/LayerColor.h"

namespace kiln::test {
namespace {

// A point of the target, y growing upwards, and the exact colour expected there. Values ending in
// .5 name the middle of a pixel: 27.5 is the last pixel before a sprite edge at 28, so a sprite
// one pixel too wide shows up.
struct Probe {
    float x, y;
    Rgba expected;
};

// One change to the centred sprite and the points that prove it. setUp runs after the sprite is
// placed at (32, 32), so a case states just what differs from that.
struct PlacementCase {
    const char* name;
    std::function<void(Sprite&)> setUp;
    std::vector<Probe> probes;
};

class SpritePlacementTest : public RenderFixture,
                            public ::testing::WithParamInterface<PlacementCase> {};

// The 8 x 8 quadrant sprite at (32, 32) in a 64 x 64 target covers 28..36 on both axes
// unless the case moves it.
TEST_P(SpritePlacementTest, QuadrantsLandWhereTheTransformPutsThem) {
    // The "Centred" row gives the unturned layout: red top left, green top right, blue bottom
    // left, white bottom right. Four different colours let a turn be told apart from a flip.
    Sprite* sprite = Sprite::createWithTexture(quadrantTexture());
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(32, 32);
    GetParam().setUp(*sprite);
    const Image image = renderNode(*sprite, 64, 64);
    ASSERT_EQ(image.width(), 64);
    for (const Probe& p : GetParam().probes) {
        EXPECT_EQ(pixelAt(image, p.x, p.y), p.expected) << "at (" << p.x << ", " << p.y << ")";
    }
}

// Extents behind the probes: anchor (0, 0) moves the square to 32..40 and anchor (1, 1) to 24..32.
// Scale 2 grows it about its centre to 24..40, and scale (3, 1) gives 20..44 by 28..36. Positive
// rotation is clockwise, so at 90 degrees red goes from the top left to the top right.
const PlacementCase kPlacementCases[] = {
    {"Centred",
     [](Sprite&) {},
     {{29, 35, kRed},
      {35, 35, kGreen},
      {29, 29, kBlue},
      {35, 29, kWhite},
      {27.5f, 32, kClear},
      {36.5f, 32, kClear},
      {32, 36.5f, kClear},
      {32, 27.5f, kClear}}},
    {"AnchorBottomLeft",
     [](Sprite& s) { s.setAnchorPoint(Vec2(0, 0)); },
     {{33, 39, kRed},
      {39, 39, kGreen},
      {33, 33, kBlue},
      {39, 33, kWhite},
      {31.5f, 33, kClear},
      {40.5f, 39, kClear}}},
    {"AnchorTopRight",
     [](Sprite& s) { s.setAnchorPoint(Vec2(1, 1)); },
     {{25, 31, kRed}, {31, 25, kWhite}, {32.5f, 30, kClear}}},
    {"ScaledTwice",
     [](Sprite& s) { s.setScale(2.0f); },
     {{25, 39, kRed},
      {39, 39, kGreen},
      {25, 25, kBlue},
      {39, 25, kWhite},
      {23.5f, 32, kClear},
      {40.5f, 32, kClear}}},
    {"ScaledOnOneAxis",
     [](Sprite& s) { s.setScale(3.0f, 1.0f); },
     {{21, 35, kRed}, {43, 29, kWhite}, {32, 37.5f, kClear}, {19.5f, 32, kClear}}},
    {"RotatedQuarterClockwise",
     [](Sprite& s) { s.setRotation(90.0f); },
     {{35, 35, kRed}, {35, 29, kGreen}, {29, 35, kBlue}, {29, 29, kWhite}}},
    {"RotatedHalfTurn",
     [](Sprite& s) { s.setRotation(180.0f); },
     {{35, 29, kRed}, {29, 29, kGreen}, {35, 35, kBlue}, {29, 35, kWhite}}},
    {"FlippedX",
     [](Sprite& s) { s.setFlipX(true); },
     {{29, 35, kGreen}, {35, 35, kRed}, {29, 29, kWhite}, {35, 29, kBlue}}},
    {"FlippedY",
     [](Sprite& s) { s.setFlipY(true); },
     {{29, 35, kBlue}, {35, 35, kWhite}, {29, 29, kRed}, {35, 29, kGreen}}},
};

// The case name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SpritePlacementTest, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class SpriteDrawingTest : public RenderFixture {};

// The parent's scale applies to the child's offset as well as its size: 10 + 2 * 8 = 26 and 20 + 2
// * 4 = 28. The sprite then covers 18..34 by 20..36, and the two clear probes lie half a unit
// outside its left and right edges.
TEST_F(SpriteDrawingTest, ChildrenDrawWithTheirParentsTransform) {
    Node* parent = Node::create();
    parent->setPosition(10, 20);
    parent->setScale(2.0f);
    Sprite* sprite = Sprite::createWithTexture(quadrantTexture());
    sprite->setPosition(8, 4);  // world centre (26, 28), 16 x 16
    parent->addChild(sprite);
    const Image image = renderNode(*parent, 64, 64);
    EXPECT_EQ(pixelAt(image, 19, 35), kRed);
    EXPECT_EQ(pixelAt(image, 33, 21), kWhite);
    EXPECT_EQ(pixelAt(image, 17.5f, 28), kClear);
    EXPECT_EQ(pixelAt(image, 34.5f, 28), kClear);
}

struct ColourCase {
    const char* name;
    Color3B tint;
    std::uint8_t opacity;
    Rgba background;
    Rgba expected;
};

class SpriteColourTest : public RenderFixture, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(SpriteColourTest, OpacityAndTintBlendOverTheBackground) {
    const ColourCase& c = GetParam();
    Sprite* sprite = Sprite::createWithTexture(solidTexture(4, 4, kWhite, "test.white"));
    sprite->setPosition(8, 8);
    sprite->setColor(c.tint);
    sprite->setOpacity(c.opacity);
    const Image image = renderNode(*sprite, 16, 16, c.background);
    // The tolerance of 2 per channel leaves room for rounding in the blend.
    EXPECT_TRUE(pixelAt(image, 8, 8).near(c.expected, 2))
        << pixelAt(image, 8, 8) << " expected " << c.expected;
    EXPECT_EQ(pixelAt(image, 1, 1), c.background);
}

// Opacity 128 weighs the sprite by 128/255 and the background by 127/255, so red over blue gives
// {128, 0, 127}.
const ColourCase kColourCases[] = {
    {"Opaque", {255, 255, 255}, 255, kBlack, kWhite},
    {"HalfOverBlack", {255, 255, 255}, 128, kBlack, {128, 128, 128, 255}},
    {"Invisible", {255, 255, 255}, 0, kBlue, kBlue},
    {"TintedRed", {255, 0, 0}, 255, kBlack, kRed},
    {"TintedHalfOverBlue", {255, 0, 0}, 128, kBlue, {128, 0, 127, 255}},
    {"TintedGreyOverGreen", {128, 128, 128}, 255, kGreen, {128, 128, 128, 255}},
    // Into a transparent target, "over" keeps the colour and the coverage.
    {"HalfIntoTransparent", {0, 0, 255}, 128, kClear, {0, 0, 255, 128}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SpriteColourTest, ::testing::ValuesIn(kColourCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The two alphas multiply to about 0.126, so red is 255 * 0.126 = 32 and the green left over is
// 255 - 32 = 223.
TEST_F(SpriteDrawingTest, TranslucentTexturePixelsBlendWithTheirOwnAlpha) {
    Sprite* sprite =
        Sprite::createWithTexture(solidTexture(4, 4, Rgba{255, 0, 0, 64}, "test.faint-red"));
    sprite->setPosition(8, 8);
    sprite->setOpacity(128);  // 64/255 * 128/255 of red over green
    const Image image = renderNode(*sprite, 16, 16, kGreen);
    EXPECT_TRUE(pixelAt(image, 8, 8).near(Rgba{32, 223, 0, 255}, 2)) << pixelAt(image, 8, 8);
}

// The background keeps its full weight here: blue is 100 + 255 * 128/255 = 228, while red stays
// 200 because the source has none.
TEST_F(SpriteDrawingTest, AdditiveBlendAddsTheSourceWeightedByItsAlpha) {
    Sprite* sprite = Sprite::createWithTexture(solidTexture(4, 4, Rgba{0, 0, 255, 255}, "test.b"));
    sprite->setPosition(8, 8);
    sprite->setOpacity(128);
    sprite->setBlendFunc(BlendFunc::additive());
    const Image image = renderNode(*sprite, 16, 16, Rgba{200, 0, 100, 255});
    EXPECT_TRUE(pixelAt(image, 8, 8).near(Rgba{200, 0, 228, 255}, 2)) << pixelAt(image, 8, 8);
}

// A layer is placed by its bottom-left corner, so this one covers 2..12 by 3..9. The probes take
// the pixels just inside two opposite corners and just past the right and top edges.
TEST_F(SpriteDrawingTest, ColourLayerFillsItsRectangleWithoutTexture) {
    LayerColor* layer = LayerColor::create(Color4B{0, 0, 255, 255}, 10, 6);
    ASSERT_NE(layer, nullptr);
    layer->setPosition(2, 3);
    const Image image = renderNode(*layer, 16, 16, kBlack);
    EXPECT_EQ(pixelAt(image, 2.5f, 3.5f), kBlue);
    EXPECT_EQ(pixelAt(image, 11.5f, 8.5f), kBlue);
    EXPECT_EQ(pixelAt(image, 12.5f, 5), kBlack);
    EXPECT_EQ(pixelAt(image, 5, 9.5f), kBlack);
}

// The child's own visible flag is left alone, so it can be missing from the image only because its
// parent is hidden. All 256 pixels are checked, wherever the child would land.
TEST_F(SpriteDrawingTest, HiddenNodesAndTheirChildrenDrawNothing) {
    Sprite* sprite = Sprite::createWithTexture(quadrantTexture());
    sprite->setPosition(8, 8);
    Sprite* child = Sprite::createWithTexture(quadrantTexture());
    sprite->addChild(child);
    sprite->setVisible(false);
    const Image image = renderNode(*sprite, 16, 16, kBlack);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(pixelAt(image, x + 0.5f, y + 0.5f), kBlack);
}

}  // namespace
}  // namespace kiln::test
