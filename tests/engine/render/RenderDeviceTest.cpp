// The drawing backend a program gets: without GL the engine still runs (drawing skipped,
// render textures transparent, one log line with the reason); with GL the director's frames
// are drawn and measured.

#include <memory>
#include <string>

#include "RenderFixture.h"
#include "render/HeadlessGLContext.h"
#include "render/NullRenderer.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"

namespace kiln::test {
namespace {

class RenderDeviceTest : public EngineFixture {};

// A scene that draws every frame into a render texture and shows it.
struct CapturingScene {
    Scene* scene = nullptr;
    RenderTexture* target = nullptr;
    Sprite* sprite = nullptr;
};

CapturingScene capturingScene() {
    CapturingScene s;
    s.scene = Scene::create();
    s.sprite = Sprite::createWithTexture(
        TextureCache::getInstance()->addImage(solidImage(8, 8, kRed), "test.red"));
    s.sprite->setPosition(10, 10);
    s.scene->addChild(s.sprite);
    s.target = RenderTexture::create(20, 20);
    s.target->setPosition(100, 100);
    s.scene->addChild(s.target);
    return s;
}

TEST_F(RenderDeviceTest, WithoutAContextTheEngineRunsWithDrawingSkippedAndSaysSoOnce) {
    std::unique_ptr<RenderDevice> device =
        RenderDevice::createWithContext(nullptr, "no display here");
    EXPECT_FALSE(device->hasGL());
    EXPECT_EQ(device->glRenderer(), nullptr);
    EXPECT_EQ(device->failureReason(), "no display here");
    EXPECT_FALSE(device->renderer().drawsPixels());
    EXPECT_EQ(&Renderer::current(), &device->renderer());

    attachRenderDevice(*device, *director());
    CapturingScene s = capturingScene();
    director()->runWithScene(s.scene);
    for (int frame = 0; frame < 3; ++frame) {
        s.target->beginWithClear(1, 1, 1, 1);
        s.target->visitNode(s.sprite);
        s.target->end();
        stepFrames(1);
    }
    const Image image = s.target->newImage();
    EXPECT_EQ(image.width(), 20);
    EXPECT_EQ(image.height(), 20);
    for (std::size_t i = 0; i < image.byteSize(); ++i)
        ASSERT_EQ(image.data()[i], 0) << "byte " << i;
    // Saving still writes a (transparent) picture.
    EXPECT_TRUE(s.target->saveToFile("Image_Save.png"));
    Image saved;
    ASSERT_TRUE(saved.loadFile(tempDir() + "/Image_Save.png"));
    EXPECT_EQ(saved.width(), 20);
    EXPECT_EQ(Rgba::of(saved.pixelRGBA(5, 5)), kClear);

    // The frames were counted, nothing was drawn.
    const FrameStats stats = device->renderer().lastFrameStats();
    EXPECT_EQ(stats.quads, 2u);
    EXPECT_EQ(stats.drawCalls, 0u);
    EXPECT_EQ(log().count("no GL"), 1u);
    EXPECT_TRUE(logContains("no display here"));
    director()->setRenderer(nullptr);
}

TEST_F(RenderDeviceTest, AHeadlessScreenOfNoSizeFallsBackWithTheReason) {
    std::string why;
    EXPECT_EQ(HeadlessGLContext::create(0, 1024, &why), nullptr);
    EXPECT_NE(why.find("positive"), std::string::npos) << why;

    std::unique_ptr<RenderDevice> device = RenderDevice::createHeadless(768, 0);
    EXPECT_FALSE(device->hasGL());
    EXPECT_NE(device->failureReason().find("positive"), std::string::npos);
    EXPECT_EQ(log().count("no GL"), 1u);
}

TEST_F(RenderDeviceTest, WithoutAnyDeviceRenderTexturesStillWorkTransparently) {
    // No device at all: the shared null renderer stands in.
    Renderer::setCurrent(nullptr);
    EXPECT_FALSE(Renderer::current().drawsPixels());
    RenderTexture* target = RenderTexture::create(3, 2);
    target->clear(1, 0, 0, 1);
    const Image image = target->newImage();
    EXPECT_EQ(image.width(), 3);
    EXPECT_EQ(Rgba::of(image.pixelRGBA(1, 1)), kClear);
}

class DirectorFrames : public RenderFixture {};

TEST_F(DirectorFrames, AreDrawnOnAClearedScreenAndMeasured) {
    // Each texture alone (on an atlas page, a and b would share one draw call).
    renderer().setUsesAtlas(false);
    Scene* scene = Scene::create();
    LayerColor* backdrop = LayerColor::create(Color4B{0, 0, 255, 255});
    scene->addChild(backdrop);
    Texture2D* a = solidTexture(8, 8, kRed, "test.a");
    Texture2D* b = solidTexture(8, 8, kGreen, "test.b");
    // Runs of equal texture: a a a b b a -> three batches, plus the backdrop's.
    const char pattern[] = "aaabba";
    for (int i = 0; i < 6; ++i) {
        Sprite* sprite = Sprite::createWithTexture(pattern[i] == 'a' ? a : b);
        sprite->setPosition(20.0f + 20.0f * static_cast<float>(i), 500);
        scene->addChild(sprite);
    }
    director()->runWithScene(scene);
    stepFrames(2);
    const FrameStats stats = renderer().lastFrameStats();
    EXPECT_EQ(stats.drawCalls, 4u);
    EXPECT_EQ(stats.quads, 7u);
    // The backdrop's white texture, a, b, a.
    EXPECT_EQ(stats.textureBinds, 4u);
    EXPECT_GT(stats.frameMilliseconds, 0.0);
    EXPECT_LT(stats.frameMilliseconds, 10000.0);

    const Image screen = renderer().readScreen();
    EXPECT_EQ(pixelAt(screen, 20, 500), kRed);
    EXPECT_EQ(pixelAt(screen, 80, 500), kGreen);
    EXPECT_EQ(pixelAt(screen, 700, 900), kBlue);

    // The next frame starts from a cleared screen.
    backdrop->setVisible(false);
    stepFrames(1);
    EXPECT_EQ(pixelAt(renderer().readScreen(), 700, 900), kBlack);
    EXPECT_EQ(renderer().lastFrameStats().quads, 6u);
}

}  // namespace
}  // namespace kiln::test
