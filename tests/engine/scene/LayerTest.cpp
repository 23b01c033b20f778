/*
 * Puts layers into the fixture's scene and feeds them input through its touch and back-key
 * helpers, so registration is tested together with the handlers. A recording subclass turns each
 * callback into a string, and the tests compare those lists, which checks coordinates and order at
 * once. Delivery depends on two conditions, the enable flag and being in the scene, and the tests
 * switch one while the other holds. Drawing is checked by visiting a colour layer with a recording
 * renderer and reading back the quad it submitted.
 */
#include "scene/Layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/RefPtr.h"
#include "director/Director.h"
#include "engine/scene/SceneTestSupport.h"
#include "input/Touch.h"
#include "input/TouchDispatcher.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"

namespace kiln {
namespace {

using scenetest::DirectorTest;
using scenetest::kWinHeight;
using scenetest::kWinWidth;
using scenetest::RecordingRenderer;

// Records the touches and keys it receives.
class RecordingLayer : public Layer {
public:
    // The autorelease pool takes over the creator's reference, so a test that reads the layer
    // after removing it from the scene has to hold its own.
    static RecordingLayer* create() {
        auto* layer = new RecordingLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }

    void touchesBegan(const TouchSet& touches, Event*) override { note("began", touches); }
    void touchesMoved(const TouchSet& touches, Event*) override { note("moved", touches); }
    void touchesEnded(const TouchSet& touches, Event*) override { note("ended", touches); }
    void keyBackClicked() override { events.push_back("back"); }

    std::vector<std::string> events;

private:
    // Writes the phase and the first touch's location cut to whole points, for example "began
    // 10,20". The set must not be empty, since front() is read unchecked.
    void note(const char* phase, const TouchSet& touches) {
        const Vec2 p = touches.front()->getLocation();
        events.push_back(std::string(phase) + " " + std::to_string(static_cast<int>(p.x)) + "," +
                         std::to_string(static_cast<int>(p.y)));
    }
};

using LayerTest = DirectorTest;

TEST_F(LayerTest, CoversTheWindowFromItsBottomLeftCorner) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(kWinWidth, kWinHeight));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // With the anchor ignored, the position is the bottom-left corner even though the anchor stays
    // at the centre, so the box starts at exactly (10, 20).
    layer->setPosition(10, 20);
    EXPECT_EQ(layer->getBoundingBox(), Rect(10, 20, kWinWidth, kWinHeight));
    EXPECT_STREQ(layer->typeName(), "Layer");

    Scene* scene = Scene::create();
    EXPECT_EQ(scene->getContentSize(), Size(kWinWidth, kWinHeight));
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(scene->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(scene->getBoundingBox(), Rect(0, 0, kWinWidth, kWinHeight));
}

TEST_F(LayerTest, GetsTouchesOnlyWhileEnabledAndRunning) {
    // Held by the test because events is still read after removeFromParent() has dropped the
    // scene's reference.
    RefPtr<RecordingLayer> layer{RecordingLayer::create()};
    layer->setTouchEnabled(true);
    EXPECT_TRUE(layer->isTouchEnabled());
    touchDown(0, Vec2(10, 20));
    touchUp(0, Vec2(10, 20));
    EXPECT_TRUE(layer->events.empty());  // not in a scene yet

    m_scene->addChild(layer);
    touchDown(0, Vec2(10, 20));
    touchMove(0, Vec2(30, 40));
    touchUp(0, Vec2(30, 40));
    EXPECT_EQ(layer->events,
              (std::vector<std::string>{"began 10,20", "moved 30,40", "ended 30,40"}));

    layer->events.clear();
    layer->setTouchEnabled(false);
    touchDown(0, Vec2(10, 20));
    touchUp(0, Vec2(10, 20));
    EXPECT_TRUE(layer->events.empty());

    // Enabling again while already in the scene has to register at once, without another
    // addChild().
    layer->setTouchEnabled(true);
    touchDown(1, Vec2(1, 2));
    touchUp(1, Vec2(1, 2));
    EXPECT_EQ(layer->events.size(), 2u);

    // Leaving the scene unregisters.
    layer->events.clear();
    layer->removeFromParent();
    touchDown(0, Vec2(10, 20));
    touchUp(0, Vec2(10, 20));
    EXPECT_TRUE(layer->events.empty());
}

TEST_F(LayerTest, BackKeyReachesLayersThatEnabledIt) {
    RecordingLayer* on = RecordingLayer::create();
    RecordingLayer* off = RecordingLayer::create();
    on->setKeypadEnabled(true);
    m_scene->addChild(on);
    m_scene->addChild(off);
    m_view->handleBackKey();
    EXPECT_EQ(on->events, (std::vector<std::string>{"back"}));
    EXPECT_TRUE(off->events.empty());

    // Turning the flag off in place must unregister too: the second press leaves the count at 1.
    on->setKeypadEnabled(false);
    m_view->handleBackKey();
    EXPECT_EQ(on->events.size(), 1u);
}

TEST_F(LayerTest, ColourLayerDrawsOneUntexturedQuadOverItsSize) {
    LayerColor* layer = LayerColor::create(Color4B{10, 20, 30, 128}, 100, 50);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->typeName(), "ColorLayer");
    EXPECT_EQ(layer->getOpacity(), 128);
    EXPECT_EQ(layer->getColor(), (Color3B{10, 20, 30}));
    layer->setPosition(5, 6);

    RecordingRenderer renderer;
    // Visiting under the identity makes the quad's corners equal the layer's own placement: left
    // 5, bottom 6, right 5 + 100 = 105, top 6 + 50 = 56.
    layer->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.draws.size(), 1u);
    const auto& draw = renderer.draws[0];
    EXPECT_EQ(draw.texture, nullptr);
    EXPECT_EQ(draw.blend, (BlendFunc{770, 771}));
    EXPECT_EQ(draw.quad.bl.x, 5);
    EXPECT_EQ(draw.quad.bl.y, 6);
    EXPECT_EQ(draw.quad.tr.x, 105);
    EXPECT_EQ(draw.quad.tr.y, 56);
    EXPECT_EQ(draw.quad.br.x, 105);
    EXPECT_EQ(draw.quad.tl.y, 56);
    EXPECT_EQ(draw.quad.tl.color, (Color4B{10, 20, 30, 128}));

    // Size and opacity changed after the first draw must reach the next one: the right edge
    // becomes 5 + 10 = 15 and the corner alpha 255.
    layer->setContentSize(Size(10, 10));
    layer->setOpacity(255);
    renderer.draws.clear();
    layer->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.draws.size(), 1u);
    EXPECT_EQ(renderer.draws[0].quad.tr.x, 15);
    EXPECT_EQ(renderer.draws[0].quad.tr.color.a, 255);

    // Without an explicit size the colour layer falls back to the window's size.
    LayerColor* full = LayerColor::create(Color4B{0, 0, 0, 255});
    EXPECT_EQ(full->getContentSize(), Size(kWinWidth, kWinHeight));
}

}  // namespace
}  // namespace kiln
