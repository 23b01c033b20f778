// Particle systems on screen: each particle a square of its size in its colour at its place,
// and the quads of consecutive systems sharing a texture and blend function in one draw call.

#include <string>

#include "RenderFixture.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "storage/Plist.h"

namespace kiln::test {
namespace {

// Particles that stay where they are born: 10 x 10 points, orange, living 2 s, four a second,
// drawn with the usual "over" blend of the white 4 x 4 texture "test-spark.png".
PlistValue stillParticles() {
    auto real = [](double v) { return PlistValue::ofReal(v); };
    PlistValue::Dict d;
    d["maxParticles"] = PlistValue::ofInt(8);
    d["particleLifespan"] = real(2.0);
    d["duration"] = real(-1.0);
    d["emitterType"] = real(0);
    d["startParticleSize"] = real(10.0);
    d["finishParticleSize"] = real(10.0);
    d["startColorRed"] = real(1.0);
    d["startColorGreen"] = real(0.5);
    d["startColorBlue"] = real(0.0);
    d["startColorAlpha"] = real(1.0);
    d["finishColorRed"] = real(1.0);
    d["finishColorGreen"] = real(0.5);
    d["finishColorBlue"] = real(0.0);
    d["finishColorAlpha"] = real(1.0);
    d["blendFuncSource"] = PlistValue::ofInt(770);
    d["blendFuncDestination"] = PlistValue::ofInt(771);
    d["textureFileName"] = PlistValue::ofString("test-spark.png");
    return PlistValue::ofDict(std::move(d));
}

class ParticleDrawingTest : public RenderFixture {};

TEST_F(ParticleDrawingTest, ParticlesAreSquaresOfTheirSizeAndColourAtTheEmitter) {
    solidTexture(4, 4, kWhite, "test-spark.png");
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    holder->setPosition(200, 300);
    holder->setScale(2.0f);
    scene->addChild(holder);
    ParticleSystem* left = ParticleSystem::createWithDictionary(stillParticles(), "test.plist");
    ParticleSystem* right = ParticleSystem::createWithDictionary(stillParticles(), "test.plist");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    left->setPosition(0, 0);
    right->setPosition(60, 0);
    holder->addChild(left);
    holder->addChild(right);
    director()->runWithScene(scene);
    step(1.0f);
    ASSERT_GT(left->getParticleCount(), 0u);
    ASSERT_GT(right->getParticleCount(), 0u);

    const Image screen = renderer().readScreen();
    const Rgba orange{255, 128, 0, 255};
    // Scaled by the holder: 20 x 20 pixels about (200, 300) and (320, 300).
    for (float cx : {200.0f, 320.0f}) {
        EXPECT_TRUE(pixelAt(screen, cx, 300).near(orange, 1)) << pixelAt(screen, cx, 300);
        EXPECT_TRUE(pixelAt(screen, cx - 9.5f, 309.5f).near(orange, 1));
        EXPECT_EQ(pixelAt(screen, cx - 10.5f, 300), kBlack);
        EXPECT_EQ(pixelAt(screen, cx, 310.5f), kBlack);
    }
    // Both systems in one draw call: same texture, same blend, one after the other.
    EXPECT_EQ(renderer().lastFrameStats().drawCalls, 1u);
    EXPECT_EQ(renderer().lastFrameStats().quads,
              static_cast<unsigned>(left->getParticleCount() + right->getParticleCount()));
}

}  // namespace
}  // namespace kiln::test
