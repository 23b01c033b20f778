// Render textures: drawing into them, reading them back upright, saving them, showing them.

#include <filesystem>

#include "RenderFixture.h"
#include "render/GLContext.h"
#include "render/NullRenderer.h"
#include "storage/FileUtils.h"

namespace kiln::test {
namespace {

// Checks render textures by their pixels: sprites with known colours and places are drawn between
// begin or beginWithClear and end, newImage reads the target back, and single pixels are compared.
// Two row orders meet here: pixelAt takes points with y up, while Image::pixelRGBA counts rows
// from the top. Sprites are placed by their centre unless a test moves the anchor, so a 4 x 4
// sprite at (4, 4) covers 2 to 6 both ways. The GL device is shared by the whole test program, so
// a test that makes another renderer current has to put the GL one back.
class RenderTextureTest : public RenderFixture {};

TEST_F(RenderTextureTest, IsANodeShowingItsTextureCentredOnItsPosition) {
    RenderTexture* target = RenderTexture::create(30, 20);
    ASSERT_NE(target, nullptr);
    EXPECT_STREQ(target->typeName(), "RenderTexture");
    EXPECT_EQ(target->getContentSize(), Size(30, 20));
    EXPECT_EQ(target->getAnchorPoint(), Vec2(0.5f, 0.5f));
    ASSERT_NE(target->getSprite(), nullptr);
    EXPECT_EQ(target->getSprite()->getTexture(), target->getTexture());
    // The flip makes up for GL storing the bottom row of a drawn texture first; without it the
    // node would show its content upside down.
    EXPECT_TRUE(target->getSprite()->isFlipY());
    EXPECT_TRUE(target->getTexture()->ownedByRenderTarget);
    EXPECT_EQ(target->pixelsWide(), 30);
    EXPECT_EQ(target->pixelsHigh(), 20);
}

TEST_F(RenderTextureTest, RejectsNonPositiveSizes) {
    setLogEcho(false);
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, -1), nullptr);
}

TEST_F(RenderTextureTest, ReadBackIsUprightWithTheTopRowFirst) {
    Sprite* top = Sprite::createWithTexture(solidTexture(16, 4, kRed, "test.red"));
    // With the anchor in the lower left corner the sprite spans y 12 to 16, which is image rows 0
    // to 3. Rows are read directly below, since pixelAt would convert them and hide a wrong order.
    top->setAnchorPoint(Vec2(0, 0));
    top->setPosition(0, 12);  // the top four rows
    const Image image = renderNode(*top, 16, 16, kBlue);
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(Rgba::of(image.pixelRGBA(x, 0)), kRed);
        EXPECT_EQ(Rgba::of(image.pixelRGBA(x, 3)), kRed);
        EXPECT_EQ(Rgba::of(image.pixelRGBA(x, 4)), kBlue);
        EXPECT_EQ(Rgba::of(image.pixelRGBA(x, 15)), kBlue);
    }
}

TEST_F(RenderTextureTest, NewTextureIsTransparentAndClearSetsTheColour) {
    RenderTexture* target = RenderTexture::create(8, 8);
    EXPECT_EQ(pixelAt(target->newImage(), 4, 4), kClear);
    target->clear(1, 0, 0, 0.5f);
    // Alpha 0.5 is 127.5 of 255, so 127 and 128 both pass. Red stays 255: the clear colour is not
    // multiplied by its alpha.
    EXPECT_TRUE(pixelAt(target->newImage(), 4, 4).near(Rgba{255, 0, 0, 128}, 1));
}

TEST_F(RenderTextureTest, BeginWithoutClearAddsToTheContent) {
    RenderTexture* target = RenderTexture::create(16, 16);
    target->clear(0, 0, 1, 1);
    Sprite* dot = Sprite::createWithTexture(solidTexture(4, 4, kRed, "test.red"));
    dot->setPosition(4, 4);
    target->begin();
    target->visitNode(dot);
    target->end();
    const Image image = target->newImage();
    EXPECT_EQ(pixelAt(image, 4, 4), kRed);
    EXPECT_EQ(pixelAt(image, 12, 12), kBlue);
}

TEST_F(RenderTextureTest, VisitsANodeWithItsOwnTransformOnly) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    Sprite* sprite = Sprite::createWithTexture(solidTexture(4, 4, kRed, "test.red"));
    sprite->setPosition(6, 6);
    parent->addChild(sprite);
    // The sprite covers 4 to 8 by its own position. Had the parent's (100, 100) been added, it
    // would lie outside the 16 x 16 target and (6, 6) would be black.
    const Image image = renderNode(*sprite, 16, 16, kBlack);
    EXPECT_EQ(pixelAt(image, 6, 6), kRed);
    EXPECT_EQ(pixelAt(image, 12, 12), kBlack);
}

TEST_F(RenderTextureTest, NestedTargetsReturnToTheOuterOne) {
    RenderTexture* outer = RenderTexture::create(16, 16);
    RenderTexture* inner = RenderTexture::create(8, 8);
    Sprite* red = Sprite::createWithTexture(solidTexture(4, 4, kRed, "test.red"));
    red->setPosition(4, 4);
    Sprite* green = Sprite::createWithTexture(solidTexture(4, 4, kGreen, "test.green"));
    green->setPosition(12, 12);
    outer->beginWithClear(0, 0, 0, 1);
    outer->visitNode(red);
    inner->beginWithClear(0, 0, 1, 1);
    inner->visitNode(red);
    inner->end();
    // Green is centred at (12, 12), outside the 8 x 8 inner target, so it shows only if ending the
    // inner one brought back the outer target together with its own view size.
    outer->visitNode(green);
    outer->end();
    const Image o = outer->newImage();
    EXPECT_EQ(pixelAt(o, 4, 4), kRed);
    EXPECT_EQ(pixelAt(o, 12, 12), kGreen);
    // Still black, so the inner target's blue clear did not reach the outer one.
    EXPECT_EQ(pixelAt(o, 12, 4), kBlack);
    const Image i = inner->newImage();
    EXPECT_EQ(pixelAt(i, 4, 4), kRed);
    EXPECT_EQ(pixelAt(i, 7, 1), kBlue);
}

TEST_F(RenderTextureTest, ItsTextureShowsUprightThroughAFlippedSprite) {
    RenderTexture* target = RenderTexture::create(8, 8);
    Sprite* quadrants = Sprite::createWithTexture(quadrantTexture());
    quadrants->setPosition(4, 4);
    target->beginWithClear(0, 0, 0, 0);
    target->visitNode(quadrants);
    target->end();

    // The render texture's own sprite, and another sprite flipped the same way.
    target->setPosition(8, 8);
    // Centred at (8, 8), the 8 x 8 picture covers 4 to 12 and its quadrants meet at 8, so probes
    // at 5 and 11 fall one in each quadrant.
    const Image own = renderNode(*target, 16, 16);
    Sprite* other = Sprite::createWithTexture(target->getTexture());
    other->setFlipY(true);
    other->setPosition(8, 8);
    const Image flipped = renderNode(*other, 16, 16);
    for (const Image* image : {&own, &flipped}) {
        EXPECT_EQ(pixelAt(*image, 5, 11), kRed);
        EXPECT_EQ(pixelAt(*image, 11, 11), kGreen);
        EXPECT_EQ(pixelAt(*image, 5, 5), kBlue);
        EXPECT_EQ(pixelAt(*image, 11, 5), kWhite);
    }
    // Unflipped, the picture is upside down.
    other->setFlipY(false);
    const Image unflipped = renderNode(*other, 16, 16);
    EXPECT_EQ(pixelAt(unflipped, 5, 11), kBlue);
}

TEST_F(RenderTextureTest, SavedPngReadsBackWithTheSamePixelsAndAlpha) {
    Image picture(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            setPixel(picture, x, y, Rgba{x * 32, y * 32, 200, x < 4 ? 255 : (y < 4 ? 128 : 0)});
    Sprite* sprite = Sprite::createWithTexture(texture(picture, "test.gradient"));
    sprite->setPosition(4, 4);
    // Copies colour and alpha as they are. Blending by source alpha would scale the alpha too,
    // turning 128 into about 64.
    sprite->setBlendFunc(BlendFunc{blend::kOne, blend::kZero});
    RenderTexture* target = RenderTexture::create(8, 8);
    target->begin();
    target->visitNode(sprite);
    target->end();

    ASSERT_TRUE(target->saveToFile("Save_Temp.png"));
    const std::string path = FileUtils::getInstance()->getWritablePath() + "Save_Temp.png";
    Image loaded;
    ASSERT_TRUE(loaded.loadFile(path));
    const Image expected = target->newImage();
    ASSERT_EQ(loaded.width(), 8);
    ASSERT_EQ(loaded.height(), 8);
    // Must stop the test on a mismatch, because memcmp reads that many bytes from both images.
    ASSERT_EQ(loaded.byteSize(), expected.byteSize());
    EXPECT_EQ(std::memcmp(loaded.data(), expected.data(), expected.byteSize()), 0);
    // The opaque half is exact; the translucent quarter keeps its alpha and colour closely.
    EXPECT_EQ(Rgba::of(loaded.pixelRGBA(1, 2)), (Rgba{32, 64, 200, 255}));
    // Column 5, row 1 was set to 5 * 32 = 160 and 1 * 32 = 32, in the upper right quarter where
    // alpha is 128.
    EXPECT_TRUE(Rgba::of(loaded.pixelRGBA(5, 1)).near(Rgba{160, 32, 200, 128}, 2));
    EXPECT_EQ(Rgba::of(loaded.pixelRGBA(6, 6)).a, 0);

    // Saving again replaces the file and leaves no temporary file behind.
    target->clear(0, 1, 0, 1);
    ASSERT_TRUE(target->saveToFile("Save_Temp.png"));
    ASSERT_TRUE(loaded.loadFile(path));
    EXPECT_EQ(Rgba::of(loaded.pixelRGBA(3, 3)), kGreen);
    int files = 0;
    // Counts every entry, so the temporary directory must hold nothing but the saved picture.
    for (const auto& entry : std::filesystem::directory_iterator(tempDir())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(RenderTextureTest, SaveFailureReturnsFalseAndLogs) {
    RenderTexture* target = RenderTexture::create(4, 4);
    // The writable "folder" is a plain file: nothing can be written below it.
    const std::string blocker = tempDir() + "/blocker";
    ASSERT_TRUE(FileUtils::writeFileAtomically(blocker, "x", 1));
    FileUtils::getInstance()->setWritablePath(blocker + "/");
    // Drops earlier lines so that the log check sees only what the failed save wrote.
    clearLog();
    EXPECT_FALSE(target->saveToFile("Image_Save.png"));
    EXPECT_FALSE(log().lines().empty());
    EXPECT_FALSE(std::filesystem::exists(blocker + "/Image_Save.png"));
}

TEST_F(RenderTextureTest, WithoutGLReadBackIsTransparentAndTheLogSaysSoOnce) {
    NullRenderer none;
    Renderer::setCurrent(&none);
    RenderTexture* target = RenderTexture::create(6, 5);
    Sprite* sprite = Sprite::createWithTexture(solidTexture(4, 4, kRed, "test.red"));
    target->beginWithClear(1, 1, 1, 1);
    target->visitNode(sprite);
    target->end();
    const Image image = target->newImage();
    // Put back before the first ASSERT, which can leave the test early: `none` lives on the stack
    // and must not stay current after it is gone.
    Renderer::setCurrent(&renderer());
    EXPECT_EQ(image.width(), 6);
    EXPECT_EQ(image.height(), 5);
    for (std::size_t i = 0; i < image.byteSize(); ++i)
        ASSERT_EQ(image.data()[i], 0);
    EXPECT_EQ(log().count("no GL"), 1u);
}

TEST_F(RenderTextureTest, OneLargerThanGLAllowsDropsItsDrawingAndSaysSoOnce) {
    GLint maxSize = 0;
    // Asks the driver for its limit, so that one pixel more is too large on whatever machine runs
    // the test.
    sharedRenderDevice().context()->gl().GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    RenderTexture* outer = RenderTexture::create(8, 8);
    RenderTexture* huge = RenderTexture::create(maxSize + 1, 2);
    // Creation succeeds even at this size; the limit only shows once the target is drawn into.
    ASSERT_NE(huge, nullptr);
    Sprite* sprite = Sprite::createWithTexture(solidTexture(8, 8, kRed, "test.red"));
    sprite->setPosition(4, 4);
    clearLog();
    outer->beginWithClear(0, 1, 0, 1);
    // Two passes, so that a message logged on every attempt would be counted twice. The sprite
    // would cover the whole outer target if it landed there.
    for (int pass = 0; pass < 2; ++pass) {
        // Neither the clear nor the sprite may land in the outer target.
        huge->beginWithClear(0, 0, 1, 1);
        huge->visitNode(sprite);
        huge->end();
    }
    outer->end();
    EXPECT_EQ(pixelAt(outer->newImage(), 4, 4), kGreen);
    EXPECT_EQ(log().count("exceeds the GL limit"), 1u);
    const Image image = huge->newImage();
    EXPECT_EQ(image.width(), maxSize + 1);
    EXPECT_EQ(Rgba::of(image.pixelRGBA(0, 0)), kClear);
}

TEST_F(RenderTextureTest, UnbalancedEndAndDoubleBeginAssertAndCarryOn) {
    RenderTexture* target = RenderTexture::create(4, 4);
    target->end();
    target->begin();
    target->begin();
    target->end();
    EXPECT_FALSE(target->isDrawing());
    // One for the end without a begin, one for the second begin. A single end then closes the
    // target, so begins do not nest on the same texture.
    EXPECT_EQ(log().count("Assert failed"), 2u);
    // Still usable afterwards.
    target->clear(0, 0, 1, 1);
    EXPECT_EQ(pixelAt(target->newImage(), 2, 2), kBlue);
}

}  // namespace
}  // namespace kiln::test
