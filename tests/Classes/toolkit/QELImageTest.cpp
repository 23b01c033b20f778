// QELImage: the creators (placement, parent, failure paths) and the node conventions that the
// scenes rely on and that differ from the engine's (inverted hidden flag, float opacity, the
// inverted ignore-anchor-point setter).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "QELImage.h"
#include "QELNodeOps.h"
#include "ToolkitFixture.h"
#include "actions/Actions.h"
#include "storage/SpriteFrame.h"
#include "storage/SpriteFrameCache.h"
#include "storage/TextureCache.h"

namespace toolkittest {
namespace {

// The two files differ in size and colour, so a swapped texture can be told from a resized sprite.
class QELImageTest : public ToolkitFixture {
protected:
    void SetUp() override {
        ToolkitFixture::SetUp();
        writePng("tooth.png", 40, 30);
        writePng("other.png", 10, 20, 0x00FF00FFu);
    }
};

TEST_F(QELImageTest, ImageAddPlacesAndAddsToParent) {
    QELImage* image = QELImage::imageAdd(scene, "tooth.png", 120.0f, 340.0f);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getParent(), scene.get());
    EXPECT_EQ(image->getZOrder(), 0);
    EXPECT_EQ(image->fetchPosition(), kiln::Vec2(120.0f, 340.0f));
    EXPECT_FLOAT_EQ(image->fetchWidth(), 40.0f);
    EXPECT_FLOAT_EQ(image->fetchHeight(), 30.0f);
    EXPECT_EQ(dynamic_cast<QELImage*>(static_cast<kiln::Node*>(image)), image);

    // Without coordinates the image stays at (0, 0); it is not moved to the window centre as a
    // menu from btnAdd is.
    QELImage* atOrigin = QELImage::imageAdd(scene, "tooth.png");
    ASSERT_NE(atOrigin, nullptr);
    EXPECT_EQ(atOrigin->getParent(), scene.get());
    EXPECT_EQ(atOrigin->fetchPosition(), kiln::Vec2(0.0f, 0.0f));

    QELImage* loose = QELImage::imageAdd("tooth.png");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->getParent(), nullptr);
    // Only the two images created with a parent count; the loose one belongs to no node until
    // someone adds it.
    EXPECT_EQ(scene->getChildrenCount(), 2u);
}

TEST_F(QELImageTest, MissingFileGivesNullAndAddsNothing) {
    EXPECT_EQ(QELImage::imageAdd(scene, "missing.png", 10.0f, 10.0f), nullptr);
    EXPECT_EQ(QELImage::imageAdd(scene, "missing.png"), nullptr);
    EXPECT_EQ(QELImage::imageAdd("missing.png"), nullptr);
    // All three calls fail before anything is attached, so no half-made sprite is left in the
    // scene.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_TRUE(logContains("missing.png"));
    step(0.1f);  // the scene goes on
}

TEST_F(QELImageTest, SpriteFrames) {
    // A null frame is a quiet failure: the check for assertion lines at the end of this test
    // covers this call too.
    EXPECT_EQ(QELImage::imageAddWithSpriteFrame(nullptr), nullptr);

    kiln::Texture2D* texture = kiln::TextureCache::getInstance()->addImage("tooth.png");
    ASSERT_NE(texture, nullptr);
    // The frame is a 16 x 12 part of the 40 x 30 texture, so the sizes checked below can only come
    // from the frame.
    kiln::SpriteFrame* frame = kiln::SpriteFrame::create(texture, kiln::Rect(4, 2, 16, 12));
    // Registers the frame under the name that imageAddWithSpriteFrameName looks up later; without
    // this step the lookup would fail.
    kiln::SpriteFrameCache::getInstance()->addSpriteFrame(frame, "germ1.png");

    QELImage* direct = QELImage::imageAddWithSpriteFrame(frame);
    ASSERT_NE(direct, nullptr);
    EXPECT_FLOAT_EQ(direct->fetchWidth(), 16.0f);
    EXPECT_FLOAT_EQ(direct->fetchHeight(), 12.0f);

    QELImage* named = QELImage::imageAddWithSpriteFrameName("germ1.png");
    ASSERT_NE(named, nullptr);
    EXPECT_TRUE(named->isFrameDisplayed(frame));
    EXPECT_EQ(errorLines("Assert failed"), 0u);
}

TEST_F(QELImageTest, UnknownFrameNameLogsTheAssertionAndGivesNull) {
    // The failed check is logged and the call returns, so the caller gets null and the program
    // does not stop.
    EXPECT_EQ(QELImage::imageAddWithSpriteFrameName("nope.png"), nullptr);
    ASSERT_EQ(errorLines("Assert failed: Invalid spriteFrameName: nope.png"), 1u);
    // With the place of the check: file, function and line.
    EXPECT_EQ(errorLines("QELImage.cpp"), 1u);
    EXPECT_EQ(errorLines("imageAddWithSpriteFrameName"), 1u);
    EXPECT_EQ(errorLines("line "), 1u);

    // A name longer than the message buffer is cut, not overrun.
    clearLog();
    // 1000 characters, chosen to be far longer than the message can hold.
    const std::string longName(1000, 'x');
    EXPECT_EQ(QELImage::imageAddWithSpriteFrameName(longName), nullptr);
    // Looks for the start of the name only, because the rest is cut off.
    ASSERT_EQ(errorLines("Invalid spriteFrameName: xxx"), 1u);
    // No run of 300 x's may appear in the log, which shows that the name was shortened and not
    // written in full.
    EXPECT_EQ(errorLines(std::string(300, 'x')), 0u);
}

TEST_F(QELImageTest, ImageChangeSwapsTheTextureAndKeepsTheRectangle) {
    QELImage* image = QELImage::imageAdd(scene, "tooth.png", 0.0f, 0.0f);
    ASSERT_NE(image, nullptr);
    // Taken before the change as the reference: other.png is 10 x 20, yet the sprite must go on
    // using the 40 x 30 rectangle of tooth.png.
    const kiln::Rect rect = image->getTextureRect();

    image->imageChange("other.png");
    // The new texture has to be the one cached under the file name, so imageChange loads through
    // the shared cache and makes no private copy.
    EXPECT_EQ(image->getTexture(), kiln::TextureCache::getInstance()->textureForKey("other.png"));
    EXPECT_EQ(image->getTextureRect(), rect);
    EXPECT_FLOAT_EQ(image->fetchWidth(), 40.0f);

    // A file that cannot be loaded leaves the sprite as it was.
    kiln::Texture2D* before = image->getTexture();
    image->imageChange("missing.png");
    EXPECT_EQ(image->getTexture(), before);
    EXPECT_TRUE(logContains("missing.png"));
}

TEST_F(QELImageTest, HiddenIsInvertedAndFetchHiddenReturnsTheVisibleFlag) {
    QELImage* image = QELImage::imageAdd(scene, "tooth.png", 0.0f, 0.0f);
    ASSERT_NE(image, nullptr);
    // A new image is visible, so fetchHidden starts as true. Read its result as "is shown", the
    // opposite of what applyHidden takes.
    EXPECT_TRUE(image->fetchHidden());
    image->applyHidden(true);
    EXPECT_FALSE(image->isVisible());
    EXPECT_FALSE(image->fetchHidden());
    image->applyHidden(false);
    EXPECT_TRUE(image->isVisible());
    EXPECT_TRUE(image->fetchHidden());
}

TEST_F(QELImageTest, IgnoreAnchorPointSetterIsInvertedGetterIsNot) {
    QELImage* image = QELImage::imageAdd(scene, "tooth.png", 0.0f, 0.0f);
    ASSERT_NE(image, nullptr);
    // The setter stores the opposite of its argument while the getter returns the stored flag as
    // it is. Passing true therefore reads back as false, and writing a fetched value back would
    // flip the setting.
    image->applyIgnoreAnchorePoint(true);
    EXPECT_FALSE(image->isIgnoreAnchorPointForPosition());
    EXPECT_FALSE(image->fetchIgnoreAnchorePoint());
    image->applyIgnoreAnchorePoint(false);
    EXPECT_TRUE(image->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(image->fetchIgnoreAnchorePoint());
}

struct AlphaCase {
    const char* name;
    float alpha;
    int opacity;
};

// Names the case in test listings.
void PrintTo(const AlphaCase& c, std::ostream* os) {
    *os << c.name;
}

// Derives from QELImageTest so that tooth.png exists for each case.
class QELAlphaTest : public QELImageTest, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(QELAlphaTest, TruncatesAndKeepsTheLowEightBits) {
    QELImage* image = QELImage::imageAdd(scene, "tooth.png", 0.0f, 0.0f);
    ASSERT_NE(image, nullptr);
    image->applyAlpha(GetParam().alpha);
    EXPECT_EQ(image->getOpacity(), GetParam().opacity);
    // The getter returns the stored eight-bit value as a float, so the fraction or the excess of
    // the argument is lost for good: after 127.9 it gives 127.
    EXPECT_EQ(image->fetchAlpha(), static_cast<float>(GetParam().opacity));
}

// The float first becomes an integer, then the low eight bits are kept: 300 gives 300 - 256 = 44,
// 256 gives 0 and 511 gives 255. The "huge" case shows that clamping comes first: 1e12 is a
// multiple of 256 and would wrap to 0, but the largest integer has its low eight bits set and
// gives 255.
INSTANTIATE_TEST_SUITE_P(
    Values, QELAlphaTest,
    ::testing::Values(AlphaCase{"fraction", 127.9f, 127}, AlphaCase{"above255", 300.0f, 44},
                      AlphaCase{"full", 255.0f, 255}, AlphaCase{"fullFraction", 255.99f, 255},
                      AlphaCase{"wrapsToZero", 256.0f, 0}, AlphaCase{"zero", 0.0f, 0},
                      AlphaCase{"belowOne", 0.7f, 0}, AlphaCase{"wrapsTo255", 511.0f, 255},
                      // Below zero and NaN give 0 (the device's conversion saturates).
                      AlphaCase{"negative", -5.0f, 0},
                      AlphaCase{"nan", std::numeric_limits<float>::quiet_NaN(), 0},
                      AlphaCase{"huge", 1e12f, 255}),
    [](const ::testing::TestParamInfo<AlphaCase>& p) { return std::string(p.param.name); });

TEST_F(QELImageTest, GeometryTagColourAndFlips) {
    QELImage* image = QELImage::imageAdd(scene, "tooth.png", 0.0f, 0.0f);
    QELImage* other = QELImage::imageAdd(scene, "other.png", 33.0f, 44.0f);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(other, nullptr);

    // Both images are children of the scene, so the other's position means the same place for this
    // one.
    image->applyPosition(other);
    EXPECT_EQ(image->fetchPosition(), kiln::Vec2(33.0f, 44.0f));
    image->applyPosition(5.0f, 6.0f);
    image->applyPositionX(7.0f);
    // Setting x alone keeps the y of 6 from the call before.
    EXPECT_EQ(image->fetchPosition(), kiln::Vec2(7.0f, 6.0f));
    image->applyPositionY(8.0f);
    EXPECT_FLOAT_EQ(image->fetchPositionX(), 7.0f);
    EXPECT_FLOAT_EQ(image->fetchPositionY(), 8.0f);

    image->applyScale(2.0f);
    EXPECT_FLOAT_EQ(image->fetchScale(), 2.0f);
    image->applyScaleY(3.0f);
    // applyScale set both axes to 2 and applyScaleY changed only y, so x must still be 2.
    EXPECT_FLOAT_EQ(image->fetchScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(image->fetchScaleY(), 3.0f);
    image->applyScaleX(0.5f);
    EXPECT_FLOAT_EQ(image->fetchScaleX(), 0.5f);
    // The size is the content size, not scaled.
    EXPECT_FLOAT_EQ(image->fetchWidth(), 40.0f);
    EXPECT_FLOAT_EQ(image->fetchHeight(), 30.0f);

    image->applyRotation(45.0f);
    EXPECT_FLOAT_EQ(image->fetchRotation(), 45.0f);
    image->applyAnchorPoint(0.0f, 1.0f);
    EXPECT_EQ(image->getAnchorPoint(), kiln::Vec2(0.0f, 1.0f));
    image->applyTag(1004);
    EXPECT_EQ(image->fetchTag(), 1004);

    image->applyColor(10, 20, 300);
    // The integer overload wraps as well: 300 - 256 = 44.
    EXPECT_EQ(image->getColor(), (kiln::Color3B{10, 20, 44}));
    image->applyFlipX(true);
    image->applyFlipY(true);
    EXPECT_TRUE(image->isFlipX());
    EXPECT_TRUE(image->isFlipY());
}

TEST_F(QELImageTest, ChildrenAndReorder) {
    QELImage* image = QELImage::imageAdd(scene, "tooth.png", 0.0f, 0.0f);
    QELImage* child = QELImage::imageAdd("other.png");
    ASSERT_NE(image, nullptr);
    ASSERT_NE(child, nullptr);
    image->addObject(child);
    // A null child is ignored, so the count below stays at 1 and callers may pass on the result of
    // a failed imageAdd.
    image->addObject(nullptr);
    EXPECT_EQ(child->getParent(), image);
    EXPECT_EQ(image->getChildrenCount(), 1u);
    // Called on the parent with the child as argument; the new order is then read from the child.
    image->applyReorder(child, 7);
    EXPECT_EQ(child->getZOrder(), 7);
}

TEST_F(QELImageTest, ActionsRunAndAreCounted) {
    QELImage* image = QELImage::imageAdd(scene, "tooth.png", 0.0f, 0.0f);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->fetchRunAction(), 0u);
    // Two actions of different length run side by side, so the count can be seen to fall one at a
    // time.
    image->applyAction(kiln::moveTo(0.5f, kiln::Vec2(100.0f, 0.0f)));
    image->applyAction(kiln::fadeOut(1.0f));
    EXPECT_EQ(image->fetchRunAction(), 2u);
    step(0.5f);
    // After 0.5 s the move is finished and no longer counted, while the 1 s fade is half done.
    EXPECT_EQ(image->fetchRunAction(), 1u);
    EXPECT_FLOAT_EQ(image->fetchPositionX(), 100.0f);
    step(0.5f);
    EXPECT_EQ(image->fetchRunAction(), 0u);
    // The second half second completes the fade, which leaves the opacity at 0.
    EXPECT_EQ(image->fetchAlpha(), 0.0f);
}

}  // namespace
}  // namespace toolkittest
