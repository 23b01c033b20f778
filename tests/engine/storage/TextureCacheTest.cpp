/*
 * Checks how textures are loaded, shared, counted and dropped by the texture cache. Images are
 * made in memory, either saved as PNG files for loading by name or handed over directly under a
 * key. Most of the removal tests turn on reference counts: the cache holds one reference, a RefPtr
 * in the test stands for a user, and the autorelease pool holds new textures until it is drained.
 * A test therefore has to drain the pool before it can judge which textures are unused.
 */
#include "storage/TextureCache.h"

#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "base/AutoreleasePool.h"

namespace kiln {
namespace {

using storagetest::LogCapture;

// The colour is packed with red in the highest byte and alpha in the lowest, so 0xFF0000FF is
// opaque red.
Image solid(int width, int height, std::uint32_t rgba) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixelRGBA(x, y, rgba);
    }
    return image;
}

class TextureCacheTest : public storagetest::StorageFixture {
protected:
    void SetUp() override {
        StorageFixture::SetUp();
        storagetest::writeBytes(asset("red.png"), solid(4, 2, 0xFF0000FFu).encodePng());
        storagetest::writeBytes(asset("ui/blue.png"), solid(16, 8, 0x0000FF80u).encodePng());
        // The file starts with the real PNG signature, so it is the decoding after it that has to
        // fail.
        storagetest::writeText(asset("corrupt.png"), "\x89PNG\r\n\x1a\nnot really");
    }
    void TearDown() override {
        TextureCache::destroyInstance();
        // The listener is static and one test sets one that counts into a local variable. It is
        // cleared before the drain, which destroys textures the pool was still holding.
        Texture2D::setDestroyListener(nullptr);
        AutoreleasePool::instance().drain();
        StorageFixture::TearDown();
    }
    TextureCache& cache() { return *TextureCache::getInstance(); }
};

TEST_F(TextureCacheTest, LoadsOnceUnderTheNameAskedFor) {
    Texture2D* red = cache().addImage("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->key(), "red.png");
    EXPECT_EQ(red->pixelsWide(), 4);
    EXPECT_EQ(red->pixelsHigh(), 2);
    EXPECT_EQ(red->getContentSize(), Size(4, 2));
    // The last pixel of the last row shows that the whole image survived being written and read
    // back.
    EXPECT_EQ(red->image().pixelRGBA(3, 1), 0xFF0000FFu);
    EXPECT_EQ(cache().addImage("red.png"), red);
    EXPECT_EQ(cache().textureForKey("red.png"), red);
    EXPECT_EQ(cache().textureForKey("ui/blue.png"), nullptr);
    Texture2D* blue = cache().addImage("ui/blue.png");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(cache().textureCount(), 2u);
    // Four bytes per pixel: 32 for the red image and 512 for the blue one.
    EXPECT_EQ(cache().totalBytes(), 4u * 2 * 4 + 16u * 8 * 4);
    // Each name reached the file layer once, so neither the second addImage nor the lookups by key
    // went back to the file.
    EXPECT_EQ(FileUtils::getInstance()->requestedNames(),
              (std::vector<std::string>{"red.png", "ui/blue.png"}));
}

TEST_F(TextureCacheTest, MissingOrCorruptFileGivesNullAndOneLineNamingIt) {
    for (const char* name : {"absent.png", "corrupt.png"}) {
        LogCapture log;
        EXPECT_EQ(cache().addImage(name), nullptr);
        ASSERT_EQ(log.count(), 1u) << name;
        EXPECT_NE(log.last().find(name), std::string::npos) << log.last();
    }
    LogCapture log;
    EXPECT_EQ(cache().addImage(""), nullptr);
    EXPECT_EQ(log.count(), 1u);
    // Failures leave no entry behind, so a later call with the same name would try the file again.
    EXPECT_EQ(cache().textureCount(), 0u);
}

TEST_F(TextureCacheTest, AddsImagesUnderAKeyAndKeepsTheFirst) {
    Texture2D* first = cache().addImage(solid(2, 2, 0x11223344u), "capture");
    ASSERT_NE(first, nullptr);
    // The cached texture is returned and the 5 x 5 image is ignored; the width of 2 below confirms
    // that its pixels were not swapped in.
    EXPECT_EQ(cache().addImage(solid(5, 5, 0u), "capture"), first);
    EXPECT_EQ(first->pixelsWide(), 2);
    EXPECT_EQ(cache().textureForKey("capture"), first);
    LogCapture log;
    EXPECT_EQ(cache().addImage(Image(), "nothing"), nullptr);
    EXPECT_EQ(log.count(), 1u);
    EXPECT_EQ(cache().textureForKey("nothing"), nullptr);
}

TEST_F(TextureCacheTest, RemoveAllKeepsTexturesThatAreStillHeld) {
    // Other objects may be alive already, so the counts below are taken relative to this one.
    const std::size_t before = Ref::liveCount();
    RefPtr<Texture2D> shown{cache().addImage("red.png")};
    cache().addImage("ui/blue.png");
    // After the drain the blue texture has the cache's reference alone, and the red one has the
    // cache's and the one in shown.
    AutoreleasePool::instance().drain();
    ASSERT_EQ(Ref::liveCount(), before + 2);
    int destroyed = 0;
    Texture2D::setDestroyListener([&](Texture2D&) { ++destroyed; });

    cache().removeAllTextures();
    EXPECT_EQ(cache().textureCount(), 0u);
    EXPECT_EQ(destroyed, 1);  // the blue one, used by nobody
    EXPECT_EQ(Ref::liveCount(), before + 1);
    EXPECT_EQ(shown->referenceCount(), 1u);
    EXPECT_EQ(shown->image().pixelRGBA(0, 0), 0xFF0000FFu);
    // Asking again loads a fresh texture; the held one is no longer the cached one.
    Texture2D* reloaded = cache().addImage("red.png");
    EXPECT_NE(reloaded, shown.get());
    shown.reset();
    // Releasing the last reference destroys the old red texture. The reloaded one is not counted,
    // as the cache and the pool still hold it.
    EXPECT_EQ(destroyed, 2);
}

TEST_F(TextureCacheTest, RemoveUnusedDropsOnlyTexturesNobodyElseHolds) {
    RefPtr<Texture2D> held{cache().addImage("red.png")};
    cache().addImage("ui/blue.png");
    cache().addImage(solid(1, 1, 0u), "key");
    // Until the frame ends the autorelease pool still holds the new textures.
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().textureCount(), 3u);
    AutoreleasePool::instance().drain();
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().textureCount(), 1u);
    EXPECT_EQ(cache().textureForKey("red.png"), held.get());
    // The same call that spared the texture drops it once its user has let go.
    held.reset();
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().textureCount(), 0u);
}

// Only the unused textures of the given size or more go: the large one that nothing holds.
TEST_F(TextureCacheTest, RemovesUnusedTexturesFromASize) {
    cache().addImage(solid(64, 64, 0u), "large");  // 16 KB
    RefPtr<Texture2D> held{cache().addImage(solid(64, 64, 0u), "large and held")};
    cache().addImage(solid(8, 8, 0u), "small");  // 256 bytes
    AutoreleasePool::instance().drain();
    // The limit is exactly the size of a large texture, 16384 bytes, which shows that it is
    // inclusive. The small one stays although nothing holds it.
    cache().removeUnusedTextures(64 * 64 * 4);
    EXPECT_EQ(cache().textureForKey("large"), nullptr);
    EXPECT_EQ(cache().textureForKey("large and held"), held.get());
    EXPECT_NE(cache().textureForKey("small"), nullptr);
    EXPECT_EQ(cache().textureCount(), 2u);
}

TEST_F(TextureCacheTest, RemovesByKeyAndByTexture) {
    Texture2D* red = cache().addImage("red.png");
    cache().addImage("ui/blue.png");
    cache().addImage(solid(1, 1, 0u), "other");
    // Keeps the raw pointer valid after the cache has dropped the texture, and lets the final
    // count of 1 show that the cache gave up its own reference.
    RefPtr<Texture2D> keep{red};
    AutoreleasePool::instance().drain();
    cache().removeTextureForKey("ui/blue.png");
    // An unknown key, like the null texture further down, is ignored and leaves the count alone.
    cache().removeTextureForKey("never-there");
    EXPECT_EQ(cache().textureForKey("ui/blue.png"), nullptr);
    EXPECT_EQ(cache().textureCount(), 2u);
    cache().removeTexture(red);
    cache().removeTexture(nullptr);
    EXPECT_EQ(cache().textureForKey("red.png"), nullptr);
    EXPECT_EQ(cache().textureCount(), 1u);
    EXPECT_EQ(keep->referenceCount(), 1u);
}

TEST_F(TextureCacheTest, DumpLogsEachTextureAndATotal) {
    RefPtr<Texture2D> held{cache().addImage("ui/blue.png")};
    cache().addImage("red.png");
    // Without this the pool's references would show up in the logged counts.
    AutoreleasePool::instance().drain();
    LogCapture log;
    cache().dumpCachedTextureInfo();
    ASSERT_EQ(log.count(), 3u);
    // Keys in order; the held texture shows the sprite's reference besides the cache's.
    EXPECT_EQ(log.lines()[0].text, "texture \"red.png\": 4 x 2 px, 0 KB, 1 references");
    EXPECT_EQ(log.lines()[1].text, "texture \"ui/blue.png\": 16 x 8 px, 0 KB, 2 references");
    EXPECT_EQ(log.lines()[2].text, "texture cache: 2 textures, 0 KB (0.00 MB)");

    // This adds 512 x 512 x 4 = 1048576 bytes, which is 1024 KB. The 544 bytes of the two small
    // textures are too few to change the printed total.
    cache().addImage(solid(512, 512, 0u), "big");
    log.clear();
    cache().dumpCachedTextureInfo();
    ASSERT_EQ(log.count(), 4u);
    EXPECT_EQ(log.last(), "texture cache: 3 textures, 1024 KB (1.00 MB)");
}

// The texture object stays the same while its image is replaced, so a higher version is what tells
// a holder of the pointer that the pixels changed. Size and memory follow the new image: 3 x 3 x 4
// = 36 bytes.
TEST_F(TextureCacheTest, ReplacingPixelsBumpsTheVersion) {
    Texture2D* texture = cache().addImage("red.png");
    const unsigned version = texture->version();
    texture->setImage(solid(3, 3, 0x00FF00FFu));
    EXPECT_GT(texture->version(), version);
    EXPECT_EQ(texture->getContentSize(), Size(3, 3));
    EXPECT_EQ(texture->memoryBytes(), 36u);
}

}  // namespace
}  // namespace kiln
