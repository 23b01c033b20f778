// The two masking passes the game relies on: cutting a hole with an alpha-only mask drawn
// with (zero, one minus source alpha), and (one, zero) then (destination alpha, zero), which
// leaves the second sprite's colours with the first one's alpha.

#include "RenderFixture.h"

namespace kiln::test {
namespace {

constexpr BlendFunc kCutOut{blend::kZero, blend::kOneMinusSrcAlpha};
constexpr BlendFunc kCopy{blend::kOne, blend::kZero};
constexpr BlendFunc kTakeDestinationAlpha{blend::kDstAlpha, blend::kZero};

class MaskingTest : public RenderFixture {
protected:
    // A 32 x 32 target holding an opaque green 24 x 24 object with `mask` cut out of it
    // (the mask centred at (16, 16)), drawn as the masking node does.
    RenderTexture* maskedObject(Texture2D* mask) {
        Sprite* object = Sprite::createWithTexture(solidTexture(24, 24, kGreen, "test.object"));
        object->setPosition(16, 16);
        Sprite* cutter = Sprite::createWithTexture(mask);
        cutter->setPosition(16, 16);
        cutter->setBlendFunc(kCutOut);
        RenderTexture* target = RenderTexture::create(32, 32);
        target->beginWithClear(0, 0, 0, 0);
        target->visitNode(object);
        target->renderer().setColorMask(false, false, false, true);
        target->visitNode(cutter);
        target->renderer().setColorMask(true, true, true, true);
        target->end();
        return target;
    }
};

TEST_F(MaskingTest, OpaqueSquareMaskCutsASquareHole) {
    RenderTexture* target = maskedObject(solidTexture(8, 8, kWhite, "test.square"));
    const Image image = target->newImage();
    EXPECT_EQ(pixelAt(image, 16, 16).a, 0);
    EXPECT_EQ(pixelAt(image, 12.5f, 19.5f).a, 0);
    EXPECT_EQ(pixelAt(image, 11.5f, 16), kGreen);
    EXPECT_EQ(pixelAt(image, 16, 20.5f), kGreen);
    EXPECT_EQ(pixelAt(image, 5, 5), kGreen);
    EXPECT_EQ(pixelAt(image, 2, 2), kClear);
}

TEST_F(MaskingTest, TransparentMaskLeavesTheObjectUnchanged) {
    RenderTexture* target = maskedObject(solidTexture(8, 8, kClear, "test.nothing"));
    const Image image = target->newImage();
    EXPECT_EQ(pixelAt(image, 16, 16), kGreen);
    EXPECT_EQ(pixelAt(image, 5, 5), kGreen);
}

TEST_F(MaskingTest, HalfTransparentMaskHalvesAlphaAndKeepsTheColour) {
    RenderTexture* target = maskedObject(solidTexture(8, 8, Rgba{0, 0, 0, 128}, "test.half"));
    const Image image = target->newImage();
    EXPECT_TRUE(pixelAt(image, 16, 16).near(Rgba{0, 255, 0, 127}, 2)) << pixelAt(image, 16, 16);
}

TEST_F(MaskingTest, MaskedTextureShownOverABackgroundShowsTheBackgroundThroughTheHole) {
    RenderTexture* target = maskedObject(solidTexture(8, 8, kWhite, "test.square"));
    // Shown as the masking node shows it: through its sprite, (source alpha, one minus
    // source alpha), over a red background.
    target->getSprite()->setBlendFunc(BlendFunc::alphaNonPremultiplied());
    target->setPosition(16, 16);
    const Image shown = renderNode(*target, 32, 32, kRed);
    EXPECT_EQ(pixelAt(shown, 16, 16), kRed);
    EXPECT_EQ(pixelAt(shown, 8, 8), kGreen);
    EXPECT_EQ(pixelAt(shown, 2, 2), kRed);

    RenderTexture* half = maskedObject(solidTexture(8, 8, Rgba{0, 0, 0, 128}, "test.half"));
    half->setPosition(16, 16);
    const Image mixed = renderNode(*half, 32, 32, kRed);
    EXPECT_TRUE(pixelAt(mixed, 16, 16).near(Rgba{128, 127, 0, 255}, 2)) << pixelAt(mixed, 16, 16);
}

TEST_F(MaskingTest, RedrawingTheMaskCutsItAgainFromTheCurrentContent) {
    RenderTexture* target = maskedObject(solidTexture(8, 8, kClear, "test.nothing"));
    Sprite* cutter = Sprite::createWithTexture(solidTexture(4, 4, kWhite, "test.small"));
    cutter->setPosition(4, 4);
    cutter->setBlendFunc(kCutOut);
    target->begin();
    target->renderer().setColorMask(false, false, false, true);
    target->visitNode(cutter);
    target->renderer().setColorMask(true, true, true, true);
    target->end();
    const Image image = target->newImage();
    EXPECT_EQ(pixelAt(image, 4, 4).a, 0);
    EXPECT_EQ(pixelAt(image, 16, 16), kGreen);
}

// The design board's clipping: mask first with (one, zero), then the design with
// (destination alpha, zero).
TEST_F(MaskingTest, CopyThenDestinationAlphaKeepsTheColoursWithTheMasksAlpha) {
    // Mask columns: opaque, half, transparent, opaque (each 4 wide, 16 high).
    Image maskImage(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int column = x / 4;
            const int alpha = column == 1 ? 128 : column == 2 ? 0 : 255;
            setPixel(maskImage, x, y, Rgba{255, 255, 255, alpha});
        }
    Texture2D* maskTexture = texture(maskImage, "test.mask-columns");
    maskTexture->setAliasTexParameters();
    // Design: yellow top half, blue bottom half, opaque.
    Image design(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            setPixel(design, x, y, y < 8 ? Rgba{255, 255, 0, 255} : kBlue);

    Sprite* mask = Sprite::createWithTexture(maskTexture);
    mask->setPosition(8, 8);
    mask->setBlendFunc(kCopy);
    Sprite* picture = Sprite::createWithTexture(texture(design, "test.design"));
    picture->setPosition(8, 8);
    picture->setBlendFunc(kTakeDestinationAlpha);

    RenderTexture* target = RenderTexture::create(16, 16);
    target->begin();
    target->visitNode(mask);
    target->visitNode(picture);
    target->end();
    const Image image = target->newImage();

    const Rgba yellow{255, 255, 0, 255};
    EXPECT_EQ(pixelAt(image, 2, 12), yellow);
    EXPECT_EQ(pixelAt(image, 2, 3), kBlue);
    EXPECT_TRUE(pixelAt(image, 6, 12).near(Rgba{255, 255, 0, 128}, 2)) << pixelAt(image, 6, 12);
    EXPECT_TRUE(pixelAt(image, 6, 3).near(Rgba{0, 0, 255, 128}, 2)) << pixelAt(image, 6, 3);
    EXPECT_EQ(pixelAt(image, 10, 12).a, 0);
    EXPECT_EQ(pixelAt(image, 14, 3), kBlue);
}

TEST_F(MaskingTest, ColourMaskWithoutAlphaLeavesTheAlphaAlone) {
    Sprite* sprite = Sprite::createWithTexture(solidTexture(8, 8, kRed, "test.red"));
    sprite->setPosition(8, 8);
    sprite->setBlendFunc(kCopy);
    RenderTexture* target = RenderTexture::create(16, 16);
    target->beginWithClear(0, 0, 1, 1);
    target->renderer().setColorMask(true, false, false, false);
    target->visitNode(sprite);
    target->renderer().setColorMask(true, true, true, true);
    target->end();
    const Image image = target->newImage();
    EXPECT_EQ(pixelAt(image, 8, 8), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(pixelAt(image, 1, 1), kBlue);
}

}  // namespace
}  // namespace kiln::test
