// The static layer: which first quads of a frame it keeps and when it drops them (no GL), and
// that a scene drawn over it gives the same pixels as drawn whole, frame after frame, while
// its top moves and its bottom changes.

#include <vector>

#include "RenderFixture.h"
#include "render/StaticLayer.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "support/PixelDifference.h"

namespace kiln::test {
namespace {

using Action = StaticLayer::Action;

// Plays frames into a layer: each frame is a list of quads of one texture, quad k at x = k
// unless `moved` says otherwise. The engine fixture drains the textures the cases make.
class StaticLayerRules : public EngineFixture {
protected:
    StaticLayer::Decision frame(const std::vector<float>& xs, Texture2D* texture = nullptr,
                                bool keep = true) {
        layer.beginFrame(key, true);
        for (float x : xs) {
            const Quad q = uprightQuad(x, 0, 10, 10);
            layer.record(texture, texture ? 7 : 0, BlendFunc{}, &q, 1);
        }
        const StaticLayer::Decision d = layer.decide();
        if (d.action == Action::kBuild)
            layer.built(keep);
        layer.endFrame();
        return d;
    }

    StaticLayer layer;
    StaticLayer::Key key;
};

TEST_F(StaticLayerRules, WhatStaysTheSameIsBuiltOnceAndThenUsed) {
    const std::vector<float> still{0, 1, 2, 3};
    EXPECT_EQ(frame(still).action, Action::kDraw);
    EXPECT_EQ(frame(still).action, Action::kDraw);
    const StaticLayer::Decision built = frame(still);
    EXPECT_EQ(built.action, Action::kBuild);
    EXPECT_EQ(built.below, 4u);
    for (int i = 0; i < 5; ++i) {
        const StaticLayer::Decision d = frame(still);
        EXPECT_EQ(d.action, Action::kUse);
        EXPECT_EQ(d.below, 4u);
    }
}

TEST_F(StaticLayerRules, TheLayerHoldsTheQuadsBelowTheFirstThatMoves) {
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(frame({0, 1, 2, 10.0f + static_cast<float>(i)}).action, Action::kDraw);
    const StaticLayer::Decision built = frame({0, 1, 2, 20});
    EXPECT_EQ(built.action, Action::kBuild);
    EXPECT_EQ(built.below, 3u);
    const StaticLayer::Decision used = frame({0, 1, 2, 30});
    EXPECT_EQ(used.action, Action::kUse);
    EXPECT_EQ(used.below, 3u);
    EXPECT_EQ(layer.kept(), 3u);
}

TEST_F(StaticLayerRules, AChangeBelowOrAroundDropsTheLayer) {
    struct Case {
        const char* name;
        int change;  // 0: a quad below moves, 1: the key changes, 2: the texture dies,
                     // 3: the texture's pixels change
    };
    for (const Case& c : {Case{"a quad below moves", 0}, Case{"the screen changes", 1},
                          Case{"the texture is destroyed", 2}, Case{"new pixels", 3}}) {
        SCOPED_TRACE(c.name);
        layer = StaticLayer{};
        key = StaticLayer::Key{};
        RefPtr<Texture2D> owned(Texture2D::createWithImage(solidImage(2, 2, kBlue), "test.layer"));
        Texture2D& texture = *owned;
        const std::vector<float> still{0, 1, 2};
        for (int i = 0; i < 3; ++i)
            frame(still, &texture);
        ASSERT_EQ(frame(still, &texture).action, Action::kUse);
        std::vector<float> next = still;
        if (c.change == 0)
            next[1] = 5;
        if (c.change == 1)
            key.values[0] = 320;
        if (c.change == 2)
            layer.forgetTexture(texture);
        if (c.change == 3)
            texture.setImage(solidImage(2, 2, kRed));
        EXPECT_EQ(frame(next, &texture).action, Action::kDraw);
        EXPECT_EQ(layer.kept(), 0u);
    }
}

TEST_F(StaticLayerRules, RenderTargetsAreNeverKept) {
    RefPtr<Texture2D> target(Texture2D::createForRenderTarget(4, 4, "test.layer.target"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(frame({0, 1}, target.get()).action, Action::kDraw);
}

TEST_F(StaticLayerRules, QuadsNotWorthALayerAreNotTriedAgainWhileTheyStay) {
    const std::vector<float> still{0, 1};
    frame(still, nullptr, false);
    frame(still, nullptr, false);
    EXPECT_EQ(frame(still, nullptr, false).action, Action::kBuild);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(frame(still, nullptr, false).action, Action::kDraw);
}

TEST_F(StaticLayerRules, ALayerSoonDroppedWaitsLongerBeforeItIsBuiltAgain) {
    const std::vector<float> still{0, 1, 2};
    for (int i = 0; i < 3; ++i)
        frame(still);
    frame({0, 9, 2});  // dropped the frame after it was built
    int waited = 0;
    while (frame({0, 9, 2}).action == Action::kDraw && waited < 100)
        ++waited;
    EXPECT_EQ(waited, 2 * StaticLayer::kStableFrames - 1);
}

class StaticLayerDrawing : public RenderFixture {
protected:
    void TearDown() override {
        // A test skipped for want of GL has no renderer to set back.
        if (!IsSkipped())
            renderer().setKeepsStaticLayer(true);
        RenderFixture::TearDown();
    }
    Image drawFrame(Node& node) {
        renderer().beginFrame();
        node.visit(renderer(), AffineTransform::identity());
        renderer().endFrame();
        return renderer().readScreen();
    }
};

TEST_F(StaticLayerDrawing, TheSamePixelsAsDrawnWholeWhileTheTopMovesAndTheBottomChanges) {
    Texture2D* disc = solidTexture(16, 16, Rgba{200, 120, 40, 255}, "test.layer.disc");
    Image soft(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            setPixel(soft, x, y, Rgba{x * 16, 255 - y * 16, 90, (x + y) * 8});
    Texture2D* translucent = texture(soft, "test.layer.soft");
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{40, 60, 80, 255}));
    Sprite* body = Sprite::createWithTexture(translucent);
    body->setScale(40);
    body->setPosition(384, 512);
    body->setRotation(12);
    scene->addChild(body);
    Sprite* chair = Sprite::createWithTexture(disc);
    chair->setScale(20);
    chair->setPosition(300, 300);
    chair->setOpacity(180);
    scene->addChild(chair);
    Sprite* hand = Sprite::createWithTexture(translucent);
    hand->setScale(6);
    scene->addChild(hand);

    // The same frames twice: with the layer, then drawn whole.
    auto play = [&](bool keep, int& fromLayer) {
        renderer().setKeepsStaticLayer(keep);
        chair->setColor(Color3B{255, 255, 255});
        std::vector<Image> shots;
        for (int f = 0; f < 16; ++f) {
            hand->setPosition(100.0f + 13.7f * static_cast<float>(f),
                              700.0f - 9.3f * static_cast<float>(f));
            if (f == 8)
                chair->setColor(Color3B{255, 200, 200});  // the bottom changes once
            shots.push_back(drawFrame(*scene));
            fromLayer += renderer().staticLayerQuads() > 0 ? 1 : 0;
        }
        return shots;
    };
    int fromLayer = 0, drawnWhole = 0;
    const std::vector<Image> kept = play(true, fromLayer);
    const std::vector<Image> whole = play(false, drawnWhole);
    for (std::size_t f = 0; f < kept.size(); ++f)
        EXPECT_EQ(worstDifference(kept[f], whole[f]), 0) << "frame " << f;
    // Built at frame 2, dropped at 8 when the chair is tinted, built again at 12: it lived
    // only a few frames, so the next one waits twice as long.
    EXPECT_EQ(fromLayer, 6 + 4);
    EXPECT_EQ(drawnWhole, 0);
}

}  // namespace
}  // namespace kiln::test
