// The GL renderer itself: batching and its statistics, texture upload and filtering, the
// screen projection, freeing GL textures, and determinism.

#include <string>
#include <vector>

#include "RenderFixture.h"
#include "render/GLContext.h"
#include "scene/Scene.h"
#include "storage/TextureCache.h"

namespace kiln::test {
namespace {

Quad quadAt(float x, float y, float size, Color4B color = {255, 255, 255, 255}) {
    return uprightQuad(x, y, size, size, color);
}

class GLRendererTest : public RenderFixture {};

// The default blend lets a test write {'A'} for an ordinary quad and {'A', true} for an additive
// one.
struct Submission {
    char texture;  // 'A', 'B' or '-' for none
    bool additive = false;
};

// Draws one frame of single quads and returns its statistics.
FrameStats drawFrame(GLRenderer& r, Texture2D* a, Texture2D* b,
                     const std::vector<Submission>& submissions) {
    // The statistics are read after endFrame, once the last pending batch has been drawn and
    // counted.
    r.beginFrame();
    float x = 0;
    for (const Submission& s : submissions) {
        const Quad q = quadAt(x, 0, 8);
        // Quads are laid side by side, 8 units apart, so none overlaps another.
        x += 8;
        // Any letter other than 'A' or 'B' ends up as a null texture, which the renderer draws
        // with its white texture.
        Texture2D* texture = s.texture == 'A' ? a : s.texture == 'B' ? b : nullptr;
        r.drawQuads(texture,
                    s.additive ? BlendFunc::additive() : BlendFunc::alphaNonPremultiplied(), &q, 1);
    }
    r.endFrame();
    return r.lastFrameStats();
}

TEST_F(GLRendererTest, RunsOfEqualTextureAndBlendShareOneDrawCall) {
    // Alone, each image is a GL texture of its own and quads of no texture draw from a white
    // one; on an atlas page, A, B and the quads of no texture all come from the page.
    struct Case {
        bool atlas;
        unsigned drawCalls, binds;
    };
    for (const Case& c : {Case{false, 5, 4}, Case{true, 1, 0}}) {
        renderer().setUsesAtlas(c.atlas);
        const std::string suffix = c.atlas ? ".atlas" : ".alone";
        Texture2D* a = solidTexture(4, 4, kRed, "test.a" + suffix);
        Texture2D* b = solidTexture(4, 4, kBlue, "test.b" + suffix);
        const std::vector<Submission> frame = {{'A'}, {'A'}, {'A'}, {'B'}, {'B'},
                                               {'A'}, {'-'}, {'-'}, {'A'}};
        drawFrame(renderer(), a, b, frame);  // uploads
        const FrameStats stats = drawFrame(renderer(), a, b, frame);
        EXPECT_EQ(a->inAtlas, c.atlas);
        EXPECT_EQ(stats.drawCalls, c.drawCalls) << c.atlas;
        EXPECT_EQ(stats.quads, 9u);
        // Alone: A stays bound from the previous frame; then B, A, the white texture, A.
        // On the page: the page stays bound.
        EXPECT_EQ(stats.textureBinds, c.binds) << c.atlas;
        EXPECT_GE(stats.frameMilliseconds, 0.0);
        // The same picture either way: red, red, red, blue, blue, red, white, white, red.
        const Image screen = renderer().readScreen();
        const char expected[] = "RRRBBRWWR";
        for (int i = 0; i < 9; ++i) {
            const Rgba want = expected[i] == 'R' ? kRed : expected[i] == 'B' ? kBlue : kWhite;
            EXPECT_EQ(pixelAt(screen, 8.0f * static_cast<float>(i) + 4.0f, 4.0f), want)
                << "quad " << i << (c.atlas ? " on the page" : " alone");
        }
    }
}

// The texture is the same throughout, so the blend alone splits the frame: one normal quad, two
// additive ones sharing a call, then one normal, which makes 3 calls.
TEST_F(GLRendererTest, ABlendChangeEndsTheBatch) {
    Texture2D* a = solidTexture(4, 4, kRed, "test.a");
    const FrameStats stats = drawFrame(renderer(), a, a, {{'A'}, {'A', true}, {'A', true}, {'A'}});
    EXPECT_EQ(stats.drawCalls, 3u);
    EXPECT_EQ(stats.quads, 4u);
}

TEST_F(GLRendererTest, AColourMaskChangeEndsTheBatch) {
    Texture2D* a = solidTexture(4, 4, kRed, "test.a");
    const Quad q = quadAt(0, 0, 4);
    renderer().beginFrame();
    renderer().drawQuads(a, BlendFunc::alphaNonPremultiplied(), &q, 1);
    // The mask applies to a whole draw call, so the quad already waiting must be drawn under the
    // old mask before the new one takes effect.
    renderer().setColorMask(false, false, false, true);
    renderer().drawQuads(a, BlendFunc::alphaNonPremultiplied(), &q, 1);
    renderer().setColorMask(false, false, false, true);  // unchanged: no new batch
    renderer().drawQuads(a, BlendFunc::alphaNonPremultiplied(), &q, 1);
    // Putting the full mask back adds no third call, as no quad follows it. The two calls are the
    // first quad alone and then the pair drawn with only alpha writes on.
    renderer().setColorMask(true, true, true, true);
    renderer().endFrame();
    EXPECT_EQ(renderer().lastFrameStats().drawCalls, 2u);
}

// All 10000 quads share one texture and blend, so nothing but the size limit can split them. Two
// calls mean that a batch holds at least 5000 quads but fewer than 10000.
TEST_F(GLRendererTest, VeryLongRunsAreSplitAtTheBatchLimit) {
    Texture2D* a = solidTexture(4, 4, kRed, "test.a");
    std::vector<Quad> quads(10000, quadAt(0, 0, 1));
    renderer().beginFrame();
    renderer().drawQuads(a, BlendFunc::alphaNonPremultiplied(), quads.data(), quads.size());
    renderer().endFrame();
    EXPECT_EQ(renderer().lastFrameStats().quads, 10000u);
    EXPECT_EQ(renderer().lastFrameStats().drawCalls, 2u);
}

TEST_F(GLRendererTest, SpritesOfASceneBatchByTexture) {
    // a a a a a b b b b a a a: three runs of one texture each, or one run on an atlas page.
    for (const bool atlas : {false, true}) {
        renderer().setUsesAtlas(atlas);
        const std::string suffix = atlas ? ".atlas" : ".alone";
        Texture2D* a = solidTexture(4, 4, kRed, "test.a" + suffix);
        Texture2D* b = solidTexture(4, 4, kBlue, "test.b" + suffix);
        Scene* scene = Scene::create();
        for (int i = 0; i < 12; ++i) {
            Sprite* s = Sprite::createWithTexture(i < 5 || i >= 9 ? a : b);
            s->setPosition(10.0f + 20.0f * static_cast<float>(i), 100);
            scene->addChild(s);
        }
        renderer().beginFrame();
        scene->visit(renderer(), AffineTransform::identity());
        renderer().endFrame();
        EXPECT_EQ(renderer().lastFrameStats().drawCalls, atlas ? 1u : 3u);
        EXPECT_EQ(renderer().lastFrameStats().quads, 12u);
    }
}

TEST_F(GLRendererTest, ChangedPixelsAreUploadedAgain) {
    Texture2D* t = solidTexture(4, 4, kRed, "test.changing");
    Sprite* sprite = Sprite::createWithTexture(t);
    sprite->setPosition(4, 4);
    EXPECT_EQ(pixelAt(renderNode(*sprite, 8, 8), 4, 4), kRed);
    // The texture object stays the same and only its image changes. A renderer that went by the
    // object alone would keep drawing the red pixels it uploaded for the first picture.
    t->setImage(solidImage(4, 4, kGreen));
    EXPECT_EQ(pixelAt(renderNode(*sprite, 8, 8), 4, 4), kGreen);
}

TEST_F(GLRendererTest, FilteringFollowsTheTexture) {
    Image stripes(2, 1);
    setPixel(stripes, 0, 0, kBlack);
    setPixel(stripes, 1, 0, kWhite);
    Texture2D* t = texture(stripes, "test.stripes");
    Sprite* sprite = Sprite::createWithTexture(t);
    sprite->setAnchorPoint(Vec2(0, 0));
    // Each of the two texels becomes 8 pixels wide, so the edge between black and white falls
    // exactly at x = 8.
    sprite->setScale(8.0f, 4.0f);  // 16 x 4

    t->setAliasTexParameters();
    const Image nearest = renderNode(*sprite, 16, 4);
    EXPECT_EQ(pixelAt(nearest, 7, 2), kBlack);
    EXPECT_EQ(pixelAt(nearest, 8, 2), kWhite);

    t->setAntiAliasTexParameters();
    const Image linear = renderNode(*sprite, 16, 4);
    // Texel centres lie at x = 4 and x = 12. Pixel 7 has its centre at 7.5, so it is (7.5 - 4) / 8
    // = 0.44 of the way to white, about 112, and pixel 8 mirrors it at about 143. The ranges leave
    // room for differences in GL precision.
    const Rgba left = pixelAt(linear, 7, 2), right = pixelAt(linear, 8, 2);
    EXPECT_GT(left.r, 60);
    EXPECT_LT(left.r, 128);
    EXPECT_GT(right.r, 128);
    EXPECT_LT(right.r, 195);
    // The outermost pixels lie beyond the texel centres and must stay pure. If the texture wrapped
    // round, each would pick up some of the opposite colour.
    EXPECT_EQ(pixelAt(linear, 0, 2), kBlack);
    EXPECT_EQ(pixelAt(linear, 15, 2), kWhite);
}

TEST_F(GLRendererTest, DesignSpaceIsStretchedOverTheViewport) {
    // A 384 x 512 design shown on the 768 x 1024 screen: every point is 2 x 2 pixels.
    renderer().setScreenProjection(Size(384, 512), Rect(0, 0, 768, 1024));
    Sprite* sprite = Sprite::createWithTexture(solidTexture(8, 8, kRed, "test.red"));
    sprite->setAnchorPoint(Vec2(0, 0));
    // At two pixels per point, the 8 x 8 sprite at (100, 200) covers pixels 200 to 216 across and
    // 400 to 416 up. The probes sit half a pixel inside and outside those edges, so a shift of one
    // pixel fails the test.
    sprite->setPosition(100, 200);
    renderer().beginFrame();
    sprite->visit(renderer(), AffineTransform::identity());
    renderer().endFrame();
    const Image screen = renderer().readScreen();
    ASSERT_EQ(screen.width(), 768);
    ASSERT_EQ(screen.height(), 1024);
    EXPECT_EQ(pixelAt(screen, 200.5f, 400.5f), kRed);
    EXPECT_EQ(pixelAt(screen, 215.5f, 415.5f), kRed);
    EXPECT_EQ(pixelAt(screen, 216.5f, 408), kBlack);
    EXPECT_EQ(pixelAt(screen, 199.5f, 408), kBlack);
    EXPECT_EQ(pixelAt(screen, 208, 416.5f), kBlack);
}

TEST_F(GLRendererTest, FollowsTheViewsDesignResolution) {
    view()->setDesignResolutionSize(192, 256, ResolutionPolicy::ExactFit);
    renderer().setView(followView(view()));
    Sprite* sprite = Sprite::createWithTexture(solidTexture(4, 4, kGreen, "test.green"));
    sprite->setAnchorPoint(Vec2(0, 0));
    renderer().beginFrame();
    sprite->visit(renderer(), AffineTransform::identity());
    renderer().endFrame();
    renderer().setView(nullptr);
    const Image screen = renderer().readScreen();
    EXPECT_EQ(pixelAt(screen, 15.5f, 15.5f), kGreen);
    EXPECT_EQ(pixelAt(screen, 16.5f, 8), kBlack);
}

// Shown whole with the frame around it drawn: a 192 x 128 design in the 768 x 1024 screen is
// 4 pixels a point, centred with 256 pixels (64 points) above and below. What a scene draws
// there, below 0 and above the design height, reaches the screen's edges; shown whole with
// bars, the same sprites are cut off.
TEST_F(GLRendererTest, DrawsTheSurroundOfAViewThatShowsItWhole) {
    Sprite* below = Sprite::createWithTexture(solidTexture(4, 4, kGreen, "test.green"));
    below->setAnchorPoint(Vec2(0, 0));
    below->setPosition(10, -64);
    Sprite* above = Sprite::createWithTexture(solidTexture(4, 4, kGreen, "test.green"));
    above->setAnchorPoint(Vec2(0, 0));
    above->setPosition(10, 188);
    Sprite* inside = Sprite::createWithTexture(solidTexture(4, 4, kGreen, "test.green"));
    inside->setAnchorPoint(Vec2(0, 0));
    inside->setPosition(10, 0);
    const auto draw = [&](ResolutionPolicy policy) {
        view()->setDesignResolutionSize(192, 128, policy);
        renderer().setView(followView(view()));
        renderer().beginFrame();
        for (Sprite* sprite : {below, above, inside})
            sprite->visit(renderer(), AffineTransform::identity());
        renderer().endFrame();
        renderer().setView(nullptr);
        return renderer().readScreen();
    };
    const Image surround = draw(ResolutionPolicy::ShowAllSurround);
    EXPECT_EQ(pixelAt(surround, 41, 1), kGreen);
    EXPECT_EQ(pixelAt(surround, 55, 15), kGreen);
    EXPECT_EQ(pixelAt(surround, 41, 1022), kGreen);
    EXPECT_EQ(pixelAt(surround, 41, 257), kGreen);
    EXPECT_EQ(pixelAt(surround, 57, 1), kBlack);
    EXPECT_EQ(pixelAt(surround, 41, 17), kBlack);
    const Image bars = draw(ResolutionPolicy::ShowAll);
    EXPECT_EQ(pixelAt(bars, 41, 1), kBlack);
    EXPECT_EQ(pixelAt(bars, 41, 1022), kBlack);
    EXPECT_EQ(pixelAt(bars, 41, 257), kGreen);
}

TEST_F(GLRendererTest, TheScreenIsClearedAtEveryFrame) {
    Sprite* sprite = Sprite::createWithTexture(solidTexture(8, 8, kRed, "test.red"));
    sprite->setPosition(50, 50);
    renderer().beginFrame();
    sprite->visit(renderer(), AffineTransform::identity());
    renderer().endFrame();
    EXPECT_EQ(pixelAt(renderer().readScreen(), 50, 50), kRed);
    // This frame submits nothing, so the red sprite can only disappear because starting or ending
    // a frame clears the screen.
    renderer().beginFrame();
    renderer().endFrame();
    EXPECT_EQ(pixelAt(renderer().readScreen(), 50, 50), kBlack);
}

TEST_F(GLRendererTest, DestroyedTexturesGiveBackTheirGLNames) {
    // The count is taken before the texture exists, so textures the renderer already holds do not
    // disturb the comparison.
    const std::size_t before = renderer().textureCount();
    {
        Texture2D* t = solidTexture(4, 4, kRed, "test.short-lived");
        Sprite* sprite = Sprite::createWithTexture(t);
        // Creating a texture does not give it a GL name; drawing it for the first time does.
        renderNode(*sprite, 4, 4);
        EXPECT_GT(renderer().textureCount(), before);
        EXPECT_NE(t->glName, 0u);
    }
    // Both steps are needed: the cache drops its references, then draining the pool releases the
    // autoreleased texture and sprite. Their pointers must not be used after this, which is why
    // they are confined to the block above.
    TextureCache::getInstance()->removeAllTextures();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(renderer().textureCount(), before);
}

TEST_F(GLRendererTest, AfterTheContextIsRecreatedTexturesAreUploadedAgain) {
    Texture2D* t = solidTexture(4, 4, kGreen, "test.survivor");
    Sprite* sprite = Sprite::createWithTexture(t);
    sprite->setPosition(4, 4);
    EXPECT_EQ(pixelAt(renderNode(*sprite, 8, 8), 4, 4), kGreen);
    const unsigned before = t->glName;
    ASSERT_NE(before, 0u);
    // What the director's GL defaults handler does after a context loss.
    ASSERT_TRUE(renderer().recreateGLObjects());
    // The old names mean nothing in a new context, so they are forgotten at once. A zero name
    // makes the next draw upload the texture again from its image.
    EXPECT_EQ(t->glName, 0u);
    EXPECT_EQ(renderer().textureCount(), 0u);
    EXPECT_EQ(pixelAt(renderNode(*sprite, 8, 8), 4, 4), kGreen);
    // The new name is compared with 0 and not with the old one, because GL is free to hand out the
    // same number again.
    EXPECT_NE(t->glName, 0u);
}

TEST_F(GLRendererTest, FileTexturesKeepTheirPixelsOnlyInGLAndReadTheFileAgainWhenAsked) {
    Image quadrants(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            setPixel(quadrants, x, y, y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite));
    const std::string file = tempDir() + "/quadrants.png";
    ASSERT_TRUE(quadrants.savePng(file));
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->holdsPixels());
    Texture2D* inMemory = solidTexture(4, 4, kGreen, "test.in-memory");
    Sprite* sprite = Sprite::createWithTexture(t);
    sprite->setPosition(4, 4);
    Sprite* other = Sprite::createWithTexture(inMemory);
    other->setPosition(10, 4);
    Node* both = Node::create();
    both->addChild(sprite);
    both->addChild(other);
    const Image first = renderNode(*both, 16, 8);
    EXPECT_EQ(pixelAt(first, 1, 7), kRed);
    EXPECT_EQ(pixelAt(first, 10, 4), kGreen);
    // Uploaded: the file's pixels are in GL only; pixels given in memory stay.
    EXPECT_FALSE(t->holdsPixels());
    EXPECT_TRUE(inMemory->holdsPixels());
    EXPECT_EQ(t->pixelsWide(), 8);
    EXPECT_EQ(t->memoryBytes(), 8u * 8u * 4u);
    // Asked for, they are read from the file again.
    EXPECT_EQ(Rgba::of(t->image().pixelRGBA(7, 7)), kWhite);
    EXPECT_TRUE(t->holdsPixels());

    // After a lost context the file is read again for the new upload (and let go again).
    ASSERT_TRUE(renderer().recreateGLObjects());
    const Image again = renderNode(*both, 16, 8);
    EXPECT_EQ(std::memcmp(first.data(), again.data(), first.byteSize()), 0);
    EXPECT_FALSE(t->holdsPixels());

    // A filtering change alone uploads nothing again.
    t->setAliasTexParameters();
    renderNode(*both, 16, 8);
    EXPECT_FALSE(t->holdsPixels());
}

TEST_F(GLRendererTest, RawGLCallsInBetweenAreHarmlessAfterInvalidatingTheStateCache) {
    Texture2D* t = solidTexture(4, 4, kRed, "test.red");
    Sprite* sprite = Sprite::createWithTexture(t);
    sprite->setPosition(4, 4);
    EXPECT_EQ(pixelAt(renderNode(*sprite, 8, 8), 4, 4), kRed);
    // Someone else's drawing: another texture bound, another blend, writes masked.
    const GLApi& gl = sharedRenderDevice().context()->gl();
    GLuint other = 0;
    gl.GenTextures(1, &other);
    gl.BindTexture(GL_TEXTURE_2D, other);
    // These factors keep the destination as it is, so a sprite drawn with this blend would leave
    // no trace. The mask and the unbound program below would each spoil the drawing too.
    gl.BlendFunc(GL_ZERO, GL_ONE);
    gl.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl.UseProgram(0);
    // The renderer skips GL calls for state it believes is already set. Without this call it could
    // trust its outdated record and draw with the foreign state.
    renderer().invalidateStateCache();
    EXPECT_EQ(pixelAt(renderNode(*sprite, 8, 8), 4, 4), kRed);
    // Deleted only after the draw, so the foreign texture is still a live object when the renderer
    // takes over again.
    gl.DeleteTextures(1, &other);
}

TEST_F(GLRendererTest, EveryProgramDrawsRightAfterRawGLChangedItsUniforms) {
    // The screen in one colour under a dimming veil, the veil folded in: the quad program and
    // the veiled one draw.
    renderer().setFillBudget(0);
    const auto drawVeiled = [&](Color4B color) {
        const Quad below = uprightQuad(0, 0, 768, 1024, color);
        const Quad veil = uprightQuad(0, 0, 768, 1024, Color4B{0, 0, 0, 128});
        renderer().drawQuads(nullptr, BlendFunc{}, &below, 1);
        renderer().drawQuads(nullptr, BlendFunc{}, &veil, 1);
        renderer().flush();
    };
    renderer().beginFrame();
    drawVeiled(Color4B{255, 0, 0, 255});
    EXPECT_EQ(pixelAt(renderer().readScreen(), 100, 100), (Rgba{127, 0, 0, 255}));
    // Someone else's drawing moved the program last used (the veiled one) off the screen.
    const GLApi& gl = sharedRenderDevice().context()->gl();
    GLint program = 0;
    gl.GetIntegerv(GL_CURRENT_PROGRAM, &program);
    ASSERT_NE(program, 0);
    const auto id = static_cast<GLuint>(program);
    gl.Uniform3f(gl.GetUniformLocation(id, "u_rowX"), 0, 0, 5);
    gl.Uniform3f(gl.GetUniformLocation(id, "u_rowY"), 0, 0, 5);
    gl.UseProgram(0);
    renderer().invalidateStateCache();
    drawVeiled(Color4B{0, 255, 0, 255});
    const Image after = renderer().readScreen();
    renderer().endFrame();
    renderer().setFillBudget(2.5);
    EXPECT_GT(renderer().lastFrameStats().quadsSkipped, 0u) << "the veil was not folded";
    for (const Vec2 at : {Vec2(0.5f, 0.5f), Vec2(384, 512), Vec2(767.5f, 1023.5f)})
        EXPECT_EQ(pixelAt(after, at.x, at.y), (Rgba{0, 127, 0, 255})) << at.x << ", " << at.y;
}

// Every property is computed from i with no random source, so any difference between the two
// pictures comes from drawing. Overlap, rotation, translucency and mixed blending make the result
// depend on draw order.
TEST_F(GLRendererTest, TheSameSceneGivesTheSamePixelsTwice) {
    Scene* scene = Scene::create();
    Texture2D* q = quadrantTexture();
    for (int i = 0; i < 40; ++i) {
        Sprite* s = Sprite::createWithTexture(q);
        s->setPosition(8.0f + static_cast<float>((i * 37) % 112),
                       8.0f + static_cast<float>((i * 53) % 112));
        s->setRotation(static_cast<float>(i * 17));
        s->setScale(0.5f + static_cast<float>(i % 5) * 0.4f);
        // The remainder is at most 195, so opacity runs from 60 to 255 and fits the byte. The
        // colour channels below stay in range as well: at i = 39 they are 138 and 234.
        s->setOpacity(static_cast<std::uint8_t>(60 + (i * 29) % 196));
        s->setColor(
            Color3B{static_cast<std::uint8_t>(255 - i * 3), 200, static_cast<std::uint8_t>(i * 6)});
        if (i % 7 == 0)
            s->setBlendFunc(BlendFunc::additive());
        // Many sprites share each of the three z values, so the order among equals has to come out
        // the same in both pictures.
        scene->addChild(s, i % 3);
    }
    const Image first = renderNode(*scene, 128, 128, kBlack);
    const Image second = renderNode(*scene, 128, 128, kBlack);
    // The sizes must match before the comparison below, which reads the first picture's byte count
    // from both buffers.
    ASSERT_EQ(first.byteSize(), second.byteSize());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.byteSize()), 0);
    // Not trivially equal: something was drawn.
    int lit = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            lit += pixelAt(first, x + 0.5f, y + 0.5f) == kBlack ? 0 : 1;
    // Two blank pictures would also be equal, so at least 2001 of the 16384 pixels must differ
    // from the background.
    EXPECT_GT(lit, 2000);
}

}  // namespace
}  // namespace kiln::test
