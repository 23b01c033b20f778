/*
 * Checks the quads a sprite hands to the renderer: corner positions, texture coordinates, colour
 * and blend function, for whole textures, regions, trimmed and rotated frames. Most tests build a
 * texture in memory, create a sprite from it, visit it with a recording renderer and compare the
 * one recorded quad with numbers worked out by hand. The file tests instead write a small PNG to a
 * temporary resource root and load it by name. Sprite frames and textures are cached in
 * process-wide singletons, so teardown destroys both caches to keep the tests independent.
 */
#include "scene/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/AutoreleasePool.h"
#include "base/RefPtr.h"
#include "engine/scene/SceneTestSupport.h"
#include "storage/FileUtils.h"
#include "storage/Image.h"
#include "storage/SpriteFrame.h"
#include "storage/SpriteFrameCache.h"
#include "storage/TextureCache.h"

namespace kiln {
namespace {

using scenetest::LogCapture;
using scenetest::makeTexture;
using scenetest::RecordingRenderer;

constexpr float kEps = 1e-4f;

// Serves both for positions and for texture coordinates; in the second case x holds u and y holds
// v.
struct Corners {
    Vec2 bl, br, tl, tr;
};

void expectCorners(const Quad& q, const Corners& c) {
    EXPECT_NEAR(q.bl.x, c.bl.x, kEps);
    EXPECT_NEAR(q.bl.y, c.bl.y, kEps);
    EXPECT_NEAR(q.br.x, c.br.x, kEps);
    EXPECT_NEAR(q.br.y, c.br.y, kEps);
    EXPECT_NEAR(q.tl.x, c.tl.x, kEps);
    EXPECT_NEAR(q.tl.y, c.tl.y, kEps);
    EXPECT_NEAR(q.tr.x, c.tr.x, kEps);
    EXPECT_NEAR(q.tr.y, c.tr.y, kEps);
}

void expectUVs(const Quad& q, const Corners& c) {
    EXPECT_NEAR(q.bl.u, c.bl.x, kEps);
    EXPECT_NEAR(q.bl.v, c.bl.y, kEps);
    EXPECT_NEAR(q.br.u, c.br.x, kEps);
    EXPECT_NEAR(q.br.v, c.br.y, kEps);
    EXPECT_NEAR(q.tl.u, c.tl.x, kEps);
    EXPECT_NEAR(q.tl.v, c.tl.y, kEps);
    EXPECT_NEAR(q.tr.u, c.tr.x, kEps);
    EXPECT_NEAR(q.tr.v, c.tr.y, kEps);
}

// Visits with the identity transform, so the corners come out in the space of the root's parent.
// The count is checked with EXPECT because gtest's ASSERT macros need a function returning void;
// the empty quad then avoids calling front() on an empty vector.
Quad drawOne(Node* root) {
    RecordingRenderer renderer;
    root->visit(renderer, AffineTransform::identity());
    EXPECT_EQ(renderer.draws.size(), 1u);
    return renderer.draws.empty() ? Quad{} : renderer.draws.front().quad;
}

class SpriteTest : public ::testing::Test {
protected:
    // Both caches are dropped before the drain, so objects whose last reference is held by the
    // pool are freed before the next test starts.
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        AutoreleasePool::instance().drain();
    }
};

TEST_F(SpriteTest, WholeTextureQuadIsCentredOnThePosition) {
    Texture2D* texture = makeTexture(64, 32, "t");
    RefPtr<Sprite> sprite{Sprite::createWithTexture(texture)};
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), Size(64, 32));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    sprite->setPosition(100, 100);

    RecordingRenderer renderer;
    sprite->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.draws.size(), 1u);
    const auto& draw = renderer.draws[0];
    EXPECT_EQ(draw.texture, texture);
    EXPECT_EQ(draw.blend, (BlendFunc{770, 771}));
    // With the anchor in the middle, half the size lies on each side: 100 - 32 = 68 and 100 + 32 =
    // 132 across, 100 - 16 = 84 and 100 + 16 = 116 up.
    expectCorners(draw.quad, {{68, 84}, {132, 84}, {68, 116}, {132, 116}});
    // v runs down from the top row: the bottom corners sample v = 1.
    expectUVs(draw.quad, {{0, 1}, {1, 1}, {0, 0}, {1, 0}});
    EXPECT_EQ(draw.quad.tr.color, (Color4B{255, 255, 255, 255}));
}

TEST_F(SpriteTest, TextureRectSelectsARegionAndFlipsSwapIt) {
    RefPtr<Sprite> sprite{Sprite::createWithTexture(makeTexture(64, 32, "t"), Rect(16, 8, 32, 16))};
    sprite->setAnchorPoint(Vec2(0, 0));
    EXPECT_EQ(sprite->getContentSize(), Size(32, 16));

    Quad q = drawOne(sprite);
    expectCorners(q, {{0, 0}, {32, 0}, {0, 16}, {32, 16}});
    // The region spans pixels 16 to 48 of 64 across and 8 to 24 of 32 down, which gives 0.25 to
    // 0.75 on both axes.
    expectUVs(q, {{0.25f, 0.75f}, {0.75f, 0.75f}, {0.25f, 0.25f}, {0.75f, 0.25f}});

    // A flip exchanges texture coordinates between corners while the positions stay put, so the
    // sprite covers the same area as before.
    sprite->setFlipX(true);
    q = drawOne(sprite);
    expectCorners(q, {{0, 0}, {32, 0}, {0, 16}, {32, 16}});
    expectUVs(q, {{0.75f, 0.75f}, {0.25f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}});

    sprite->setFlipX(false);
    sprite->setFlipY(true);
    q = drawOne(sprite);
    expectUVs(q, {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}});
}

TEST_F(SpriteTest, TrimmedFrameSitsAtItsOffsetAndFlipsMirrorTheOffset) {
    // A 28 x 26 region trimmed from a 32 x 32 image at (4, 5) from the top-left: its centre
    // is offset by (2, -2) from the original's.
    Texture2D* texture = makeTexture(64, 64, "sheet");
    SpriteFrame* frame =
        SpriteFrame::create(texture, Rect(10, 20, 28, 26), false, Vec2(2, -2), Size(32, 32));
    RefPtr<Sprite> sprite{Sprite::createWithSpriteFrame(frame)};
    ASSERT_TRUE(sprite);
    sprite->setAnchorPoint(Vec2(0, 0));
    EXPECT_EQ(sprite->getContentSize(), Size(32, 32));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));

    Quad q = drawOne(sprite);
    // The original's centre is (16, 16), so the region's centre is (18, 14). Taking off half of 28
    // x 26 gives a left edge of 18 - 14 = 4 and a bottom edge of 14 - 13 = 1.
    expectCorners(q, {{4, 1}, {32, 1}, {4, 27}, {32, 27}});
    expectUVs(q, {{10 / 64.0f, 46 / 64.0f},
                  {38 / 64.0f, 46 / 64.0f},
                  {10 / 64.0f, 20 / 64.0f},
                  {38 / 64.0f, 20 / 64.0f}});

    // Here a flip does move the corners, because the trimmed margin changes sides. The x offset
    // turns from 2 to -2, so the centre is at 14 and the quad runs from 0 to 28. Flipping y as
    // well turns -2 into 2, so the centre is at 18 and the quad runs from 5 to 31.
    sprite->setFlipX(true);
    q = drawOne(sprite);
    expectCorners(q, {{0, 1}, {28, 1}, {0, 27}, {28, 27}});
    sprite->setFlipY(true);
    q = drawOne(sprite);
    expectCorners(q, {{0, 5}, {28, 5}, {0, 31}, {28, 31}});
}

TEST_F(SpriteTest, RotatedFrameMapsCornersToTheTurnedRegion) {
    // Upright 30 x 40, stored turned clockwise as a 40 x 30 region at (10, 20).
    Texture2D* texture = makeTexture(100, 100, "rot");
    SpriteFrame* frame =
        SpriteFrame::create(texture, Rect(10, 20, 30, 40), true, Vec2(), Size(30, 40));
    RefPtr<Sprite> sprite{Sprite::createWithSpriteFrame(frame)};
    sprite->setAnchorPoint(Vec2(0, 0));
    EXPECT_TRUE(sprite->isTextureRectRotated());

    Quad q = drawOne(sprite);
    expectCorners(q, {{0, 0}, {30, 0}, {0, 40}, {30, 40}});
    // The sprite's width runs along v, 20 to 50, and its height along u, 10 to 50. The upright
    // bottom left corner therefore samples the top left of the stored region, (0.1, 0.2).
    expectUVs(q, {{0.1f, 0.2f}, {0.1f, 0.5f}, {0.5f, 0.2f}, {0.5f, 0.5f}});

    // Because the width runs along v, a horizontal flip exchanges the v values and leaves u alone.
    sprite->setFlipX(true);
    q = drawOne(sprite);
    expectUVs(q, {{0.1f, 0.5f}, {0.1f, 0.2f}, {0.5f, 0.5f}, {0.5f, 0.2f}});
}

TEST_F(SpriteTest, SetTextureKeepsTheRectangle) {
    RefPtr<Sprite> sprite{Sprite::createWithTexture(makeTexture(64, 32, "a"), Rect(16, 8, 32, 16))};
    sprite->setAnchorPoint(Vec2(0, 0));
    Texture2D* bigger = makeTexture(128, 64, "b");
    sprite->setTexture(bigger);
    EXPECT_EQ(sprite->getTexture(), bigger);
    EXPECT_EQ(sprite->getTextureRect(), Rect(16, 8, 32, 16));
    EXPECT_EQ(sprite->getContentSize(), Size(32, 16));
    const Quad q = drawOne(sprite);
    // The rectangle is kept in pixels, so the coordinates must be divided by the new size: 16 /
    // 128 = 0.125 and 48 / 128 = 0.375 across, 8 / 64 and 24 / 64 down.
    expectUVs(q, {{0.125f, 0.375f}, {0.375f, 0.375f}, {0.125f, 0.125f}, {0.375f, 0.125f}});

    // An empty sprite takes the whole texture it is given.
    RefPtr<Sprite> empty{Sprite::create()};
    RecordingRenderer renderer;
    empty->visit(renderer, AffineTransform::identity());
    // Without a texture there is nothing to sample, so the visit must not record a quad.
    EXPECT_TRUE(renderer.draws.empty());
    empty->setTexture(bigger);
    EXPECT_EQ(empty->getContentSize(), Size(128, 64));
}

TEST_F(SpriteTest, ColourIsTheDisplayedColourAndOpacity) {
    RefPtr<Node> parent{Node::create()};
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    Sprite* sprite = Sprite::createWithTexture(makeTexture(4, 4, "c"));
    parent->addChild(sprite);
    sprite->setColor(Color3B{255, 0, 10});
    sprite->setOpacity(128);
    const Quad q = drawOne(parent);
    for (const QuadVertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        // The opacities multiply: 128 * 128 / 255 is about 64. Red stays 255, which shows that the
        // colour is not premultiplied by alpha.
        EXPECT_EQ(v->color, (Color4B{255, 0, 10, 64}));
    }
}

TEST_F(SpriteTest, WorldCornersFollowParentsRotationAndScale) {
    RefPtr<Node> parent{Node::create()};
    parent->setPosition(200, 200);
    parent->setRotation(90);
    parent->setScale(2.0f);
    Sprite* sprite = Sprite::createWithTexture(makeTexture(10, 20, "w"));
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(5, 0);
    parent->addChild(sprite);
    // Parent space (5..15, 0..20), scaled by 2 and turned clockwise around (200, 200).
    const Quad q = drawOne(parent);
    // For the bottom left corner, (5, 0) doubles to (10, 0), a clockwise quarter turn makes it (0,
    // -10), and the parent's position brings it to (200, 190). The top left goes from (5, 20)
    // through (10, 40) and (40, -10) to (240, 190).
    expectCorners(q, {{200, 190}, {200, 170}, {240, 190}, {240, 170}});
}

TEST_F(SpriteTest, InvisibleSpritesAndSubtreesDrawNothing) {
    RefPtr<Node> parent{Node::create()};
    Sprite* sprite = Sprite::createWithTexture(makeTexture(4, 4, "v"));
    parent->addChild(sprite);
    sprite->setVisible(false);
    RecordingRenderer renderer;
    parent->visit(renderer, AffineTransform::identity());
    EXPECT_TRUE(renderer.draws.empty());
    // The child is made visible again so that the second visit depends on the hidden parent alone.
    sprite->setVisible(true);
    parent->setVisible(false);
    parent->visit(renderer, AffineTransform::identity());
    EXPECT_TRUE(renderer.draws.empty());
}

TEST_F(SpriteTest, SpriteFrameSwitchesTextureAndRegion) {
    RefPtr<Sprite> sprite{Sprite::createWithTexture(makeTexture(8, 8, "first"))};
    Texture2D* sheet = makeTexture(64, 64, "sheet");
    SpriteFrame* frame = SpriteFrame::create(sheet, Rect(32, 0, 16, 16));
    EXPECT_FALSE(sprite->isFrameDisplayed(frame));
    sprite->setDisplayFrame(frame);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    EXPECT_EQ(sprite->getTexture(), sheet);
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));

    // The frame is compared by texture and rectangle, not by pointer, since the sprite may
    // describe its state with a different object from the one it was given.
    SpriteFrame* now = sprite->getSpriteFrame();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->getTexture(), sheet);
    EXPECT_EQ(now->getRect(), Rect(32, 0, 16, 16));
}

TEST_F(SpriteTest, NullInputsGiveNull) {
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);

    // The name is just a cache key here; no file called known.png is needed.
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::create(makeTexture(16, 16, "f"), Rect(0, 0, 8, 8)), "known.png");
    Sprite* sprite = Sprite::createWithSpriteFrameName("known.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
}

class SpriteFileTest : public SpriteTest {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture do not share a directory.
        m_dir =
            std::filesystem::temp_directory_path() /
            ("kiln-sprite-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        // The resource root belongs to a process-wide object, so the old value is kept for
        // TearDown to put back.
        m_oldRoot = FileUtils::getInstance()->getResourceRoot();
        FileUtils::getInstance()->setResourceRoot(m_dir.string());
        Image image(6, 3);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // image.
        ASSERT_TRUE(image.savePng((m_dir / "six.png").string()));
    }
    void TearDown() override {
        FileUtils::getInstance()->setResourceRoot(m_oldRoot);
        std::filesystem::remove_all(m_dir);
        // An override replaces the base version, so the caches are cleared only if it is called
        // explicitly.
        SpriteTest::TearDown();
    }

    std::filesystem::path m_dir;
    std::string m_oldRoot;
};

TEST_F(SpriteFileTest, CreatesFromAFileThroughTheCache) {
    Sprite* a = Sprite::create("six.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getContentSize(), Size(6, 3));
    Sprite* b = Sprite::create("six.png", Rect(1, 1, 2, 2));
    ASSERT_NE(b, nullptr);
    // Equal pointers show that the second sprite reused the loaded texture; its rectangle changes
    // the size but not the texture.
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(b->getContentSize(), Size(2, 2));
}

TEST_F(SpriteFileTest, MissingFileGivesNullWithOneLogLine) {
    LogCapture log;
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    // Exactly one line means that a failed load is not reported again at a second level. ASSERT
    // stops the test before lines[0] is read from an empty vector.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].second.find("missing.png"), std::string::npos);
}

}  // namespace
}  // namespace kiln
