// The texture atlas: images on shared pages draw the same pixels as images alone, whatever
// the scale, turn, flip or part of the image drawn; which images share a page; pages going
// with their last image; and images read from files put back after the GL context is lost.

#include <cmath>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "base/AutoreleasePool.h"
#include "render/GLContext.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "storage/TextureCache.h"
#include "support/PixelDifference.h"

namespace kiln::test {
namespace {

class AtlasDrawingTest : public RenderFixture {
protected:
    // A width x height image with hard and soft edges, colour changing in every texel.
    static Image patterned(int width, int height, int seed) {
        Image image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int a = (x == 0 || y == height - 1) ? 255 : (x * 29 + y * 13 + seed) % 256;
                setPixel(image, x, y,
                         Rgba{(x * 40 + seed) % 256, (y * 50 + seed * 3) % 256, (x * y) % 256, a});
            }
        return image;
    }

    // Sprites of three images (whole, a part, turned, flipped, scaled up and down, a colour
    // layer between them), drawn on the screen and into a render texture.
    struct Pictures {
        Image screen, target;
    };
    Pictures draw(const std::string& suffix) {
        Texture2D* small = texture(patterned(5, 7, 1), "test.small" + suffix);
        Texture2D* wide = texture(patterned(61, 17, 2), "test.wide" + suffix);
        Texture2D* square = texture(patterned(32, 32, 3), "test.square" + suffix);
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B{30, 40, 50, 255}));
        float x = 40;
        float y = 60;
        int i = 0;
        for (float scale : {0.6f, 1.0f, 3.3f, 9.0f}) {
            for (float rotation : {0.0f, 27.0f, 90.0f}) {
                for (Texture2D* t : {small, wide, square}) {
                    Sprite* s = (i % 3 == 2) ? Sprite::createWithTexture(t, Rect(1, 2, 3, 4))
                                             : Sprite::createWithTexture(t);
                    s->setScale(scale);
                    s->setRotation(rotation);
                    s->setFlipX(i % 2 == 1);
                    s->setFlipY(i % 5 == 1);
                    s->setPosition(x + 0.37f * static_cast<float>(i), y);
                    scene->addChild(s);
                    if (i % 7 == 3) {
                        LayerColor* band = LayerColor::create(Color4B{200, 100, 0, 120}, 50, 9);
                        band->setPosition(x, y + 12);
                        scene->addChild(band);
                    }
                    x += 80;
                    if (x > 720) {
                        x = 40;
                        y += 95;
                    }
                    ++i;
                }
            }
        }
        Pictures pictures;
        for (int frame = 0; frame < 2; ++frame) {
            renderer().beginFrame();
            scene->visit(renderer(), AffineTransform::identity());
            renderer().endFrame();
        }
        pictures.screen = renderer().readScreen();
        pictures.target = renderNode(*scene, 400, 300);
        EXPECT_EQ(small->inAtlas, renderer().usesAtlas());
        return pictures;
    }
};

TEST_F(AtlasDrawingTest, ImagesOnAPageDrawTheSamePixelsAsImagesAlone) {
    renderer().setUsesAtlas(false);
    const Pictures alone = draw(".alone");
    const unsigned callsAlone = renderer().lastFrameStats().drawCalls;
    renderer().setUsesAtlas(true);
    const Pictures shared = draw(".shared");
    const unsigned callsShared = renderer().lastFrameStats().drawCalls;
    EXPECT_LE(worstDifference(alone.screen, shared.screen), 1);
    EXPECT_LE(worstDifference(alone.target, shared.target), 1);
    // Alone, nearly every sprite is a draw call of its own; on one page they batch, the
    // colour layers with them.
    EXPECT_GT(callsAlone, 30u);
    EXPECT_LE(callsShared, 3u);
}

TEST_F(AtlasDrawingTest, NearestFilteringAndLargeImagesStayAloneAndPagesGoWithTheirImages) {
    renderer().setUsesAtlas(true);
    const int pagesBefore = renderer().atlasPages();
    Texture2D* sharing = solidTexture(16, 16, kRed, "test.sharing");
    Texture2D* nearest = solidTexture(16, 16, kGreen, "test.nearest");
    nearest->setAliasTexParameters();
    Texture2D* large = solidTexture(1100, 20, kBlue, "test.large");
    Node* all = Node::create();
    float x = 8;
    for (Texture2D* t : {sharing, nearest, large}) {
        Sprite* s = Sprite::createWithTexture(t, Rect(0, 0, 16, 16));
        s->setPosition(x, 8);
        all->addChild(s);
        x += 16;
    }
    const Image first = renderNode(*all, 48, 16);
    EXPECT_TRUE(sharing->inAtlas);
    EXPECT_FALSE(nearest->inAtlas);
    EXPECT_FALSE(large->inAtlas);
    EXPECT_EQ(renderer().atlasPages(), pagesBefore + 1);
    EXPECT_EQ(pixelAt(first, 8, 8), kRed);
    EXPECT_EQ(pixelAt(first, 24, 8), kGreen);
    EXPECT_EQ(pixelAt(first, 40, 8), kBlue);

    // Switched to nearest filtering, an image leaves its page (the page, now empty, goes) and
    // still draws; new pixels of the same size are uploaded in place, of another size
    // elsewhere.
    sharing->setAliasTexParameters();
    EXPECT_EQ(pixelAt(renderNode(*all, 48, 16), 8, 8), kRed);
    EXPECT_FALSE(sharing->inAtlas);
    EXPECT_EQ(renderer().atlasPages(), pagesBefore);

    Texture2D* changing = solidTexture(8, 8, kRed, "test.changing");
    Sprite* sprite = Sprite::createWithTexture(changing);
    sprite->setPosition(4, 4);
    EXPECT_EQ(pixelAt(renderNode(*sprite, 8, 8), 4, 4), kRed);
    const float offsetU = changing->uvOffsetU, offsetV = changing->uvOffsetV;
    changing->setImage(solidImage(8, 8, kGreen));
    EXPECT_EQ(pixelAt(renderNode(*sprite, 8, 8), 4, 4), kGreen);
    EXPECT_EQ(changing->uvOffsetU, offsetU);
    EXPECT_EQ(changing->uvOffsetV, offsetV);
    changing->setImage(solidImage(12, 10, kBlue));
    sprite->setTextureRect(Rect(0, 0, 12, 10));
    EXPECT_EQ(pixelAt(renderNode(*sprite, 8, 8), 4, 4), kBlue);
    EXPECT_TRUE(changing->inAtlas);

    // The cache's removal frees the page once nothing else holds its images.
    TextureCache::getInstance()->removeAllTextures();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(renderer().atlasPages(), pagesBefore);
}

TEST_F(AtlasDrawingTest, ImagesFromFilesAreReadAgainAfterTheContextIsLost) {
    renderer().setUsesAtlas(true);
    std::vector<Texture2D*> textures;
    Node* all = Node::create();
    for (int i = 0; i < 3; ++i) {
        const std::string file = tempDir() + "/image" + std::to_string(i) + ".png";
        ASSERT_TRUE(patterned(10 + i * 7, 12, i).savePng(file));
        Texture2D* t = TextureCache::getInstance()->addImage(file);
        ASSERT_NE(t, nullptr);
        textures.push_back(t);
        Sprite* s = Sprite::createWithTexture(t);
        s->setScale(2.5f);
        s->setPosition(30.0f + 60.0f * static_cast<float>(i), 30);
        all->addChild(s);
    }
    const Image first = renderNode(*all, 200, 60);
    for (Texture2D* t : textures) {
        EXPECT_TRUE(t->inAtlas);
        EXPECT_FALSE(t->holdsPixels());
    }
    // The context goes with everything in it: here its page is deleted by hand, then the
    // renderer is told, as the director's GL defaults handler does when the app's surface is
    // made again.
    const GLApi& gl = sharedRenderDevice().context()->gl();
    const GLuint page = textures[0]->glName;
    gl.DeleteTextures(1, &page);
    ASSERT_TRUE(renderer().recreateGLObjects());
    EXPECT_FALSE(textures[0]->inAtlas);
    const Image again = renderNode(*all, 200, 60);
    EXPECT_EQ(worstDifference(first, again), 0);
    for (Texture2D* t : textures) {
        EXPECT_TRUE(t->inAtlas);
        EXPECT_FALSE(t->holdsPixels());
    }
}

}  // namespace
}  // namespace kiln::test
