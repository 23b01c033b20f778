// The sprite mask: what its render texture holds after each mask call, read back through the
// headless GL context, and how it is put together.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "SpriteMask.h"
#include "base/AutoreleasePool.h"
#include "render/Renderer.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"
#include "storage/Image.h"
#include "storage/Texture2D.h"
#include "storage/TextureCache.h"
#include "support/EngineFixture.h"
#include "support/SharedRenderDevice.h"

namespace {

using kiln::Vec2;

// Channels are plain ints, so the tolerance checks can subtract them without wrapping. The
// defaulted comparison needs all four channels equal.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// GoogleTest finds this operator beside the type and prints colours with it when a check fails.
std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kClear{0, 0, 0, 0};
// Straight alpha: the green stays at 255 and is not scaled down by the alpha.
constexpr Rgba kHalfGreen{0, 255, 0, 128};

// Builds 0xRRGGBBAA, the order pixelAt takes apart again: kHalfGreen becomes 0x00FF0080. Each
// channel must lie in 0 to 255, or its bits would spill into its neighbours.
std::uint32_t pack(Rgba c) {
    return (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) |
           std::uint32_t(c.a);
}

// The pixel covering the point (x, y), y up, of a read-back image (top row first).
Rgba pixelAt(const kiln::Image& image, float x, float y) {
    const int column = static_cast<int>(std::floor(x));
    // Turns y-up into a row counted from the top: in an image 1024 high, y 512 is row 1024 - 1 -
    // 512 = 511, and y 0 is the last row, 1023.
    const int row = image.height() - 1 - static_cast<int>(std::floor(y));
    const std::uint32_t v = image.pixelRGBA(column, row);
    return {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 255),
            static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
}

// The window is 768 x 1024; the object is a 200 x 200 square centred on the window (x 284 to
// 484, y 412 to 612); square masks are 100 x 100 centred there too (x 334 to 434, y 462 to
// 562) unless placed elsewhere.
constexpr Vec2 kCentre{384, 512};
// Inside the hole but off its centre, 16 to the right and 18 up.
constexpr Vec2 kInHole{400, 530};
// On the object, to the left of and below the hole: 300 < 334 and 430 < 462.
constexpr Vec2 kObjectOutsideHole{300, 430};
// Level with the hole, in the strip of object between x 434 and x 484.
constexpr Vec2 kBesideHole{450, 512};
constexpr Vec2 kOutsideObject{100, 100};

class SpriteMaskPixelTest : public kiln::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A fatal failure or a skip inside the base set-up only leaves that function, so it has to
        // be asked for here before any drawing is set up.
        if (HasFatalFailure() || IsSkipped() || !kiln::test::requireSharedGL())
            return;
        kiln::test::drawWithSharedDevice(*director());
    }

    // A sprite of one colour, `width` x `height`, centred at `at`, drawn without filtering
    // so that its edges are sharp.
    static kiln::Sprite* square(Rgba c, int width, int height, Vec2 at) {
        // The key holds colour and size, so different squares never share a cache entry: opaque
        // white at 100 x 100 is "touch-test.4294967295.100x100". The position is left out because
        // it belongs to the sprite, not to the texture.
        const std::string key = "touch-test." + std::to_string(pack(c)) + "." +
                                std::to_string(width) + "x" + std::to_string(height);
        kiln::Image image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelRGBA(x, y, pack(c));
        kiln::Texture2D* texture = kiln::TextureCache::getInstance()->addImage(image, key);
        texture->setAliasTexParameters();
        kiln::Sprite* sprite = kiln::Sprite::createWithTexture(texture);
        sprite->setPosition(at);
        return sprite;
    }
    static kiln::Sprite* object(Rgba c = kGreen) { return square(c, 200, 200, kCentre); }
    static kiln::Sprite* squareMask() { return square(kWhite, 100, 100, kCentre); }
    // Alpha 0 cuts nothing, since what is below gets multiplied by 1 - 0 = 1.
    static kiln::Sprite* transparentMask() { return square(kClear, 100, 100, kCentre); }

    // Reads the render texture as it is now into an image of its own. Later mask calls do not
    // change a picture already taken, which the before-and-after comparisons rely on.
    static kiln::Image picture(const SpriteMask* mask) { return mask->getMasked()->newImage(); }
};

TEST_F(SpriteMaskPixelTest, TransparentMaskLeavesTheObjectUnchanged) {
    SpriteMask* mask = SpriteMask::createMaskForObject(object(), transparentMask());
    mask->mask();
    const kiln::Image image = picture(mask);
    EXPECT_EQ(pixelAt(image, kCentre.x, kCentre.y), kGreen);
    EXPECT_EQ(pixelAt(image, kInHole.x, kInHole.y), kGreen);
    EXPECT_EQ(pixelAt(image, kObjectOutsideHole.x, kObjectOutsideHole.y), kGreen);
    // Alpha 0 outside the object shows that the mask call starts from a clear texture and draws
    // nothing beyond the object's edges.
    EXPECT_EQ(pixelAt(image, kOutsideObject.x, kOutsideObject.y), kClear);
}

TEST_F(SpriteMaskPixelTest, OpaqueSquareMaskCutsASquareHole) {
    // The white mask has full alpha, so the object's alpha is multiplied by 1 - 1 = 0 wherever the
    // mask lies.
    SpriteMask* mask = SpriteMask::createMaskForObject(object(), squareMask());
    mask->mask();
    const kiln::Image image = picture(mask);
    // The hole's edges: x 334 to 434, y 462 to 562.
    EXPECT_EQ(pixelAt(image, kCentre.x, kCentre.y).a, 0);
    // This point and the next are just inside two opposite corners of the hole. Only alpha is
    // compared in the hole, because the mask leaves the colour channels alone.
    EXPECT_EQ(pixelAt(image, 335, 463).a, 0);
    EXPECT_EQ(pixelAt(image, 433, 561).a, 0);
    // These four points lie just beyond the left, right, bottom and top edges, so a hole shifted
    // or resized by a few pixels fails here.
    EXPECT_EQ(pixelAt(image, 333, 512), kGreen);
    EXPECT_EQ(pixelAt(image, 435, 512), kGreen);
    EXPECT_EQ(pixelAt(image, 384, 461), kGreen);
    EXPECT_EQ(pixelAt(image, 384, 563), kGreen);
    EXPECT_EQ(pixelAt(image, kObjectOutsideHole.x, kObjectOutsideHole.y), kGreen);
    EXPECT_EQ(pixelAt(image, kOutsideObject.x, kOutsideObject.y), kClear);
}

TEST_F(SpriteMaskPixelTest, HalfTransparentMaskHalvesTheObjectsAlphaAndKeepsItsColour) {
    SpriteMask* mask = SpriteMask::createMaskForObject(
        object(kRed), square(Rgba{0, 0, 0, 128}, 100, 100, kCentre));
    mask->mask();
    const Rgba hole = pixelAt(picture(mask), kCentre.x, kCentre.y);
    // 255 x (1 - 128/255) = 127; the tolerance allows for rounding on the way through the GL
    // texture.
    EXPECT_NEAR(hole.a, 127, 2) << hole;
    // The mask pass writes alpha only, so the red is not scaled together with it, and the black of
    // the mask does not show either.
    EXPECT_NEAR(hole.r, 255, 2) << hole;
    EXPECT_EQ(hole.g, 0) << hole;
}

TEST_F(SpriteMaskPixelTest, MaskTwiceGivesTheSamePicture) {
    // The object is half transparent on purpose. An opaque one drawn twice would look the same
    // even if the second call did not clear first.
    SpriteMask* mask = SpriteMask::createMaskForObject(object(kHalfGreen), squareMask());
    mask->mask();
    const kiln::Image first = picture(mask);
    mask->mask();
    const kiln::Image second = picture(mask);
    // The sizes must match before memcmp reads the same number of bytes from both images.
    ASSERT_EQ(first.byteSize(), second.byteSize());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.byteSize()), 0);
    // Still 128 after the second call; without the clear the two layers would add up to about 191.
    EXPECT_NEAR(pixelAt(second, kBesideHole.x, kBesideHole.y).a, 128, 2);
    EXPECT_EQ(pixelAt(second, kCentre.x, kCentre.y).a, 0);
}

TEST_F(SpriteMaskPixelTest, MaskWithoutClearTwiceDrawsTheObjectOverItselfBeforeCutting) {
    SpriteMask* mask = SpriteMask::createMaskForObject(object(kHalfGreen), squareMask());
    mask->maskWithoutClear();
    const Rgba once = pixelAt(picture(mask), kBesideHole.x, kBesideHole.y);
    // The object's alpha arrives as it is, 128, and not multiplied by itself, which would leave
    // about 64.
    EXPECT_NEAR(once.a, 128, 2) << once;
    mask->maskWithoutClear();
    const kiln::Image twice = picture(mask);
    // Half-covered twice: 1 - (1 - 0.5)^2 = 0.75 of full alpha; the hole is cut again.
    const Rgba beside = pixelAt(twice, kBesideHole.x, kBesideHole.y);
    // 0.75 x 255 is about 191. The wider tolerance covers the rounding of two passes.
    EXPECT_NEAR(beside.a, 191, 3) << beside;
    EXPECT_NEAR(beside.g, 255, 2) << beside;
    EXPECT_EQ(pixelAt(twice, kCentre.x, kCentre.y).a, 0);
    EXPECT_EQ(pixelAt(twice, kOutsideObject.x, kOutsideObject.y), kClear);
}

TEST_F(SpriteMaskPixelTest, MaskWithoutClearKeepsWhatTheTextureHeld) {
    SpriteMask* mask = SpriteMask::createMaskForObject(object(), transparentMask());
    mask->mask();
    // A second object elsewhere is added to the first one's picture.
    mask->setObject(square(kBlue, 50, 50, Vec2(100, 100)));
    // The green object is no longer the mask's object, yet its picture stays, because this call
    // draws on top of the old content. mask() would have cleared it away.
    mask->maskWithoutClear();
    const kiln::Image image = picture(mask);
    EXPECT_EQ(pixelAt(image, kCentre.x, kCentre.y), kGreen);
    EXPECT_EQ(pixelAt(image, 100, 100), kBlue);
    EXPECT_EQ(pixelAt(image, 700, 900), kClear);
}

TEST_F(SpriteMaskPixelTest, SetObjectChangesThePictureOnlyAtTheNextMaskCall) {
    SpriteMask* mask = SpriteMask::createMaskForObject(object(kGreen), squareMask());
    mask->mask();
    mask->setObject(object(kRed));
    // setObject only swaps what will be drawn next; the texture still holds the green picture.
    EXPECT_EQ(pixelAt(picture(mask), kObjectOutsideHole.x, kObjectOutsideHole.y), kGreen);
    mask->mask();
    const kiln::Image image = picture(mask);
    // The second mask() clears, draws the red object and cuts the hole again, so nothing of the
    // green one is left.
    EXPECT_EQ(pixelAt(image, kObjectOutsideHole.x, kObjectOutsideHole.y), kRed);
    EXPECT_EQ(pixelAt(image, kCentre.x, kCentre.y).a, 0);
}

TEST_F(SpriteMaskPixelTest, ReDrawMaskCutsTheNewMaskWithoutDrawingTheObject) {
    SpriteMask* mask = SpriteMask::createMaskForObject(object(kGreen), transparentMask());
    mask->mask();
    mask->setObject(object(kRed));
    // setMask gives the new sprite the cutting blend function.
    mask->setMask(square(kWhite, 40, 40, Vec2(300, 430)));
    mask->reDrawMask();
    const kiln::Image image = picture(mask);
    // The centre of the new 40 x 40 mask, a spot the object covered before.
    EXPECT_EQ(pixelAt(image, 300, 430).a, 0);
    // Green and not red: the replaced object was never drawn. The centre is also uncut, since the
    // first mask was transparent.
    EXPECT_EQ(pixelAt(image, kCentre.x, kCentre.y), kGreen);
}

TEST_F(SpriteMaskPixelTest, MaskWithClearStartsFromTheGivenColour) {
    SpriteMask* mask = SpriteMask::createMaskForObject(object(), squareMask());
    // The arguments are red, green, blue and alpha from 0 to 1, here opaque blue.
    mask->maskWithClear(0, 0, 1, 1);
    const kiln::Image image = picture(mask);
    EXPECT_EQ(pixelAt(image, kOutsideObject.x, kOutsideObject.y), kBlue);
    EXPECT_EQ(pixelAt(image, kObjectOutsideHole.x, kObjectOutsideHole.y), kGreen);
    // The cut goes through the clear colour too: the hole has alpha 0 although the texture started
    // out opaque.
    EXPECT_EQ(pixelAt(image, kCentre.x, kCentre.y).a, 0);
}

TEST_F(SpriteMaskPixelTest, TheMaskNodeShowsTheObjectWithTheHoleOverWhatLiesBelow) {
    SpriteMask* mask = SpriteMask::createMaskForObject(object(), squareMask());
    mask->mask();
    // Drawn as a scene draws it, over a red background.
    kiln::RenderTexture* screen = kiln::RenderTexture::create(768, 1024);
    ASSERT_NE(screen, nullptr);
    // An opaque red ground makes each outcome visible: red where the mask node is transparent,
    // green where the object covers it.
    screen->beginWithClear(1, 0, 0, 1);
    screen->visitNode(mask);
    screen->end();
    const kiln::Image image = screen->newImage();
    // The hole has alpha 0, so the ground shows through it. Any object colour left in the texture
    // there must not appear.
    EXPECT_EQ(pixelAt(image, kCentre.x, kCentre.y), kRed);
    EXPECT_EQ(pixelAt(image, kObjectOutsideHole.x, kObjectOutsideHole.y), kGreen);
    EXPECT_EQ(pixelAt(image, kOutsideObject.x, kOutsideObject.y), kRed);
}

// The drawing calls a mask pass makes, in order: which colour channels are written while the
// object and the mask are drawn, and with which blend functions.
class RecordingRenderer : public kiln::Renderer {
public:
    // Textures and quad counts are not recorded; the object's and the mask's draws are told apart
    // by their blend functions alone.
    void drawQuads(kiln::Texture2D* /*texture*/, const kiln::BlendFunc& blend,
                   const kiln::Quad* /*quads*/, std::size_t /*count*/) override {
        calls.push_back("draw " + std::to_string(blend.src) + "," + std::to_string(blend.dst));
    }
    void setColorMask(bool red, bool green, bool blue, bool alpha) override {
        // A letter stands for a channel that is written and a dash for one that is not: alpha
        // alone gives "colour mask ---a".
        calls.push_back(std::string("colour mask ") + (red ? "r" : "-") + (green ? "g" : "-") +
                        (blue ? "b" : "-") + (alpha ? "a" : "-"));
    }
    // Flushes are left out of the list, so the expectations do not depend on when batches are
    // sent.
    void flush() override {}
    // A null clear colour means the target keeps its content and is logged as a plain "begin". Of
    // a given colour only red and alpha are logged.
    void beginTarget(kiln::Texture2D& /*texture*/, const kiln::Color4F* clearColor) override {
        if (clearColor) {
            calls.push_back("begin clear " + std::to_string(clearColor->r) + "," +
                            std::to_string(clearColor->a));
        } else {
            calls.push_back("begin");
        }
    }
    void endTarget() override { calls.push_back("end"); }

    std::vector<std::string> calls;
};

class SpriteMaskPassTest : public kiln::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // From here on drawing goes to the recorder, so these tests need no pixels.
        kiln::Renderer::setCurrent(&m_renderer);
    }
    void TearDown() override {
        // The recorder is a member of the fixture, so the global pointer to it has to be cleared
        // before the fixture goes away.
        kiln::Renderer::setCurrent(nullptr);
        EngineFixture::TearDown();
    }
    // The two keys used below keep the object and the mask as separate cache entries. A blank 4 x
    // 4 image is enough, as the recorder ignores the texture.
    static kiln::Sprite* sprite(const std::string& key) {
        return kiln::Sprite::createWithTexture(
            kiln::TextureCache::getInstance()->addImage(kiln::Image(4, 4), key));
    }
    SpriteMask* make() {
        SpriteMask* mask = SpriteMask::createMaskForObject(sprite("object"), sprite("mask"));
        // Creating the mask may already have drawn something. Emptying the list makes each
        // expectation start with the mask call under test.
        m_renderer.calls.clear();
        return mask;
    }

    RecordingRenderer m_renderer;
    // The object's straight-alpha blend and the mask's cutting blend (zero, one minus source
    // alpha), as GL enumerations.
    const std::string kDrawObject = "draw " + std::to_string(kiln::blend::kSrcAlpha) + "," +
                                    std::to_string(kiln::blend::kOneMinusSrcAlpha);
    // The zero source factor adds nothing of the mask itself, and one minus its alpha scales down
    // what is already there.
    const std::string kDrawMask = "draw " + std::to_string(kiln::blend::kZero) + "," +
                                  std::to_string(kiln::blend::kOneMinusSrcAlpha);
};

TEST_F(SpriteMaskPassTest, MaskClearsDrawsTheObjectThenTheMaskIntoAlphaOnly) {
    SpriteMask* mask = make();
    // Red is 0.5 so that the colour passed in can be recognised in the recorded line.
    mask->maskWithClear(0.5f, 0, 0, 1);
    // The order matters: the object needs all channels, the mask alpha only, and the channels are
    // switched back on before the end so that later drawing is not limited to alpha. The clear
    // line is built with to_string, like the recorded one, because both must have the same digits
    // ("0.500000").
    const std::vector<std::string> expected{
        "begin clear " + std::to_string(0.5f) + "," + std::to_string(1.0f),
        kDrawObject,
        "colour mask ---a",
        kDrawMask,
        "colour mask rgba",
        "end"};
    EXPECT_EQ(m_renderer.calls, expected);
}

TEST_F(SpriteMaskPassTest, MaskWithoutClearKeepsTheContent) {
    SpriteMask* mask = make();
    mask->maskWithoutClear();
    // Apart from the plain "begin" the steps equal those of a clearing call, so the object is
    // drawn again over the old picture.
    const std::vector<std::string> expected{"begin",   kDrawObject,        "colour mask ---a",
                                            kDrawMask, "colour mask rgba", "end"};
    EXPECT_EQ(m_renderer.calls, expected);
}

TEST_F(SpriteMaskPassTest, ReDrawMaskDrawsOnlyTheMask) {
    SpriteMask* mask = make();
    mask->reDrawMask();
    // No object draw appears, but the switch to alpha and back is still made around the mask.
    const std::vector<std::string> expected{"begin", "colour mask ---a", kDrawMask,
                                            "colour mask rgba", "end"};
    EXPECT_EQ(m_renderer.calls, expected);
}

// How the mask node is put together; no pixels needed.
class SpriteMaskTest : public kiln::test::EngineFixture {};

TEST_F(SpriteMaskTest, HoldsAWindowSizedTextureAtTheCentreAsItsOnlyChild) {
    kiln::Node* object = kiln::Node::create();
    kiln::Sprite* cutter = kiln::Sprite::create();
    SpriteMask* mask = SpriteMask::createMaskForObject(object, cutter);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->getObject(), object);
    EXPECT_EQ(mask->maskSprite(), cutter);
    // The sprite was made with default settings, so creating the mask is what gave it the cutting
    // blend.
    EXPECT_EQ(cutter->getBlendFunc(),
              (kiln::BlendFunc{kiln::blend::kZero, kiln::blend::kOneMinusSrcAlpha}));
    kiln::RenderTexture* texture = mask->getMasked();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->pixelsWide(), 768);
    EXPECT_EQ(texture->pixelsHigh(), 1024);
    EXPECT_EQ(texture->getPosition(), Vec2(384, 512));
    // The cut lowers alpha and leaves colour behind, so the texture has to be shown with colour
    // multiplied by alpha. A premultiplied blend would add the object's colour inside the hole.
    EXPECT_EQ(texture->getSprite()->getBlendFunc(), kiln::BlendFunc::alphaNonPremultiplied());
    // The object and the cutting sprite are held but are not children, so the scene does not draw
    // them a second time on their own.
    ASSERT_EQ(mask->getChildrenCount(), 1u);
    EXPECT_EQ(mask->getChildren()[0], texture);
    EXPECT_FALSE(logContains("Assert failed"));
}

TEST_F(SpriteMaskTest, HoldsWhatItIsGivenUntilReplaced) {
    kiln::Sprite* first = kiln::Sprite::create();
    SpriteMask* mask = SpriteMask::createMaskForObject(kiln::Node::create(), first);
    // Without this reference the drain below would destroy the mask node, which has no parent.
    mask->retain();
    // Keeps the first sprite alive after it is replaced, so its reference count can still be read.
    first->retain();
    // The pool lets go of everything made so far: only the mask node's and the test's
    // references remain.
    kiln::AutoreleasePool::instance().drain();
    kiln::Sprite* second = kiln::Sprite::create();
    kiln::Node* other = kiln::Node::create();
    kiln::RenderTexture* texture = kiln::RenderTexture::create(16, 16);
    mask->setMask(second);
    mask->setObject(other);
    mask->setMasked(texture);
    // Setting the same texture again must neither free it nor add a second reference; the count of
    // 1 below checks both.
    mask->setMasked(texture);
    // The three new objects lose the pool's references here, so they live on only through the ones
    // the setters took.
    kiln::AutoreleasePool::instance().drain();
    EXPECT_EQ(mask->maskSprite(), second);
    EXPECT_EQ(mask->getObject(), other);
    EXPECT_EQ(mask->getMasked(), texture);
    EXPECT_EQ(second->getBlendFunc(),
              (kiln::BlendFunc{kiln::blend::kZero, kiln::blend::kOneMinusSrcAlpha}));
    // The replaced mask was released: only the test's reference is left.
    EXPECT_EQ(first->referenceCount(), 1u);
    first->release();
    // The drawing texture is still the child; the new one is only held.
    EXPECT_NE(mask->getChildren()[0], texture);
    // The single reference is the mask node's own, since the pool's went with the drain.
    EXPECT_EQ(texture->referenceCount(), 1u);
    mask->release();
}

TEST_F(SpriteMaskTest, NullObjectOrMaskLogsTheAssertionAndDrawsNothing) {
    SpriteMask* noObject = SpriteMask::createMaskForObject(nullptr, kiln::Sprite::create());
    // The missing part is reported in the log, and a node is still returned.
    ASSERT_NE(noObject, nullptr);
    EXPECT_EQ(log().count("Assert failed: Invalid sprite for object"), 1u);
    SpriteMask* noMask = SpriteMask::createMaskForObject(kiln::Node::create(), nullptr);
    ASSERT_NE(noMask, nullptr);
    EXPECT_EQ(log().count("Assert failed: Invalid sprite for mask"), 1u);
    // Each matching line is checked inside the loop. The flag left at the end also shows that at
    // least one such line was found, as an empty loop would leave it false.
    bool located = false;
    for (const auto& line : log().lines()) {
        if (line.text.find("Invalid sprite for") != std::string::npos) {
            EXPECT_EQ(line.level, kiln::LogLevel::Error);
            located = line.text.find("SpriteMask.cpp") != std::string::npos &&
                      line.text.find("initWithObject") != std::string::npos &&
                      line.text.find("line ") != std::string::npos;
            EXPECT_TRUE(located) << line.text;
        }
    }
    EXPECT_TRUE(located);
    // The game goes on: every call works on what is there.
    noObject->mask();
    noObject->maskWithoutClear();
    noMask->mask();
    noMask->reDrawMask();
    // A null mask has no blend function to set, so the setter has to accept it and simply hold
    // nothing.
    noMask->setMask(nullptr);
    EXPECT_EQ(noMask->maskSprite(), nullptr);
}

}  // namespace
