// QELLayer (plain and colour layers) and QELParticle (loading, the inverted hidden getter of
// particles, the unsupported particle change).

#include <gtest/gtest.h>

#include "QELLayer.h"
#include "QELParticle.h"
#include "ToolkitFixture.h"

namespace toolkittest {
namespace {

using QELLayerTest = ToolkitFixture;

TEST_F(QELLayerTest, PlainLayerIsAWindowSizedContainerThatDrawsNothing) {
    QELLayer* layer = QELLayer::layerAdd(scene);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), scene.get());
    // No size was passed, so the layer takes that of the window, 768 x 1024.
    EXPECT_FLOAT_EQ(layer->fetchWidth(), 768.0f);
    EXPECT_FLOAT_EQ(layer->fetchHeight(), 1024.0f);
    CountingRenderer renderer;
    // Visits the layer directly with a renderer that counts quads, so drawing is measured without
    // running a frame.
    layer->visit(renderer, kiln::AffineTransform::identity());
    EXPECT_EQ(renderer.quads, 0u);
    // A null parent is accepted and still gives a layer, one that belongs to no node.
    EXPECT_EQ(QELLayer::layerAdd(nullptr)->getParent(), nullptr);
}

TEST_F(QELLayerTest, ColourLayersFillTheirSize) {
    QELLayer* full = QELLayer::layerAdd(scene, 10, 20, 30, 128);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->getParent(), scene.get());
    EXPECT_EQ(full->getColor(), (kiln::Color3B{10, 20, 30}));
    EXPECT_EQ(full->getOpacity(), 128);
    EXPECT_FLOAT_EQ(full->fetchWidth(), 768.0f);
    EXPECT_FLOAT_EQ(full->fetchHeight(), 1024.0f);
    CountingRenderer renderer;
    full->visit(renderer, kiln::AffineTransform::identity());
    // A colour layer draws its whole area as one quad, where the plain layer above draws none.
    EXPECT_EQ(renderer.quads, 1u);

    QELLayer* sized = QELLayer::layerAdd(scene, 0, 0, 0, 255, 200.0f, 100.0f);
    ASSERT_NE(sized, nullptr);
    EXPECT_FLOAT_EQ(sized->fetchWidth(), 200.0f);
    EXPECT_FLOAT_EQ(sized->fetchHeight(), 100.0f);
    // The size can be changed after creation, and the content size follows at once.
    sized->applyContentSize(50.0f, 60.0f);
    EXPECT_EQ(sized->getContentSize(), kiln::Size(50.0f, 60.0f));
}

TEST_F(QELLayerTest, HiddenTouchAndNodeSpace) {
    QELLayer* layer = QELLayer::layerAdd(scene);
    ASSERT_NE(layer, nullptr);
    // For layers checkHidden returns the visible flag, as fetchHidden does for images: true until
    // the layer is hidden.
    EXPECT_TRUE(layer->checkHidden());
    layer->applyHidden(true);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_FALSE(layer->checkHidden());

    // Touch is off on a new layer, so a scene that wants touches has to switch it on.
    EXPECT_FALSE(layer->checkTouchEnabled());
    layer->setTouchEnabled(true);
    EXPECT_TRUE(layer->checkTouchEnabled());

    layer->applyPosition(100.0f, 50.0f);
    // The layer's position is subtracted from the point: 150 - 100 = 50 and 70 - 50 = 20.
    const kiln::Vec2 p = layer->QELconvertToNodeSpace(kiln::Vec2(150.0f, 70.0f));
    EXPECT_FLOAT_EQ(p.x, 50.0f);
    EXPECT_FLOAT_EQ(p.y, 20.0f);
}

// The two files differ in particle count and texture, so a change from one to the other would show
// in either value.
class QELParticleTest : public ToolkitFixture {
protected:
    void SetUp() override {
        ToolkitFixture::SetUp();
        writeParticles("stars.plist", "star.png", 20);
        writeParticles("other.plist", "spark.png", 5);
    }
};

TEST_F(QELParticleTest, ParticleAddLoadsPlacesAndEmits) {
    QELParticle* particles = QELParticle::particleAdd(scene, "stars.plist", 200.0f, 300.0f);
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(dynamic_cast<QELParticle*>(static_cast<kiln::Node*>(particles)), particles);
    EXPECT_EQ(particles->getParent(), scene.get());
    EXPECT_EQ(particles->fetchPosition(), kiln::Vec2(200.0f, 300.0f));
    // This is the maximum read from the file, 20 here. The number of live particles is separate
    // and is checked only after time has passed.
    EXPECT_EQ(particles->getTotalParticles(), 20);
    step(0.5f);
    EXPECT_GT(particles->getParticleCount(), 0u);
    particles->applyScale(2.0f);
    particles->applyRotation(30.0f);
    EXPECT_FLOAT_EQ(particles->fetchScale(), 2.0f);
    EXPECT_FLOAT_EQ(particles->fetchRotation(), 30.0f);
}

TEST_F(QELParticleTest, MissingOrBrokenFilesGiveNull) {
    EXPECT_EQ(QELParticle::particleAdd(scene, "missing.plist", 0.0f, 0.0f), nullptr);
    EXPECT_TRUE(logContains("missing.plist"));
    // The file exists but holds PNG data, so this reaches the parsing failure, where the missing
    // file above stops at loading.
    writePng("broken.plist", 2, 2);  // not a plist at all
    EXPECT_EQ(QELParticle::particleAdd(scene, "broken.plist", 0.0f, 0.0f), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    step(0.1f);
}

TEST_F(QELParticleTest, FetchHiddenIsInvertedForParticles) {
    QELParticle* particles = QELParticle::particleAdd(scene, "stars.plist", 0.0f, 0.0f);
    ASSERT_NE(particles, nullptr);
    // Particles do not follow images and layers: here the getter really means hidden, so it is
    // false while they are visible. Code that handles both kinds must not treat the two results
    // alike.
    EXPECT_FALSE(particles->fetchHidden());
    particles->applyHidden(true);
    EXPECT_FALSE(particles->isVisible());
    EXPECT_TRUE(particles->fetchHidden());
    particles->applyHidden(false);
    EXPECT_TRUE(particles->isVisible());
    EXPECT_FALSE(particles->fetchHidden());
}

TEST_F(QELParticleTest, ParticleChangeOnlyLogs) {
    QELParticle* particles = QELParticle::particleAdd(scene, "stars.plist", 0.0f, 0.0f);
    ASSERT_NE(particles, nullptr);
    // Remembered so that the end of the test can show that the texture, like the particle count,
    // was left alone.
    kiln::Texture2D* texture = particles->getTexture();
    particles->particleChange("other.plist");
    // The call logs a failed assertion and returns, so the emitter goes on with the data from
    // stars.plist.
    EXPECT_EQ(errorLines("Assert failed: QELParticle: particle change not implemented."), 1u);
    EXPECT_EQ(errorLines("QELParticle.cpp"), 1u);
    EXPECT_EQ(errorLines("particleChange"), 1u);
    EXPECT_EQ(particles->getTotalParticles(), 20);
    EXPECT_EQ(particles->getTexture(), texture);
}

}  // namespace
}  // namespace toolkittest
