/*
 * Loads sprite sheets written as plist text and checks the frames, offsets, sizes and textures
 * that come out of them. Small string helpers build the plists, the fixture writes them beside
 * real PNG files, and the frame cache then reads both and takes its textures from the shared
 * texture cache. Both caches are singletons, so the fixture destroys them after each test;
 * otherwise frames of one test would be found by name in the next. The string parsing and the
 * texture coordinates are tested through static functions, without files or caches.
 */
#include "storage/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "base/AutoreleasePool.h"
#include "storage/TextureCache.h"
#include "support/ParamName.h"

namespace kiln {
namespace {

using storagetest::LogCapture;

// An empty metadata argument leaves the metadata key out altogether, which the loader takes as
// format 0 with the texture named after the plist. The arguments are pasted in unescaped, so they
// must be valid XML already.
std::string sheet(const std::string& frames, const std::string& metadata = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>frames</key><dict>" +
           frames + "</dict>" +
           (metadata.empty() ? "" : "<key>metadata</key><dict>" + metadata + "</dict>") +
           "</dict></plist>";
}

std::string frame(const std::string& name, const std::string& body) {
    return "<key>" + name + "</key><dict>" + body + "</dict>";
}

std::string str(const std::string& key, const std::string& value) {
    return "<key>" + key + "</key><string>" + value + "</string>";
}

// The value is passed as text so that the file holds exactly the digits and sign the test wants to
// see parsed.
std::string num(const std::string& key, const std::string& value) {
    return "<key>" + key + "</key><real>" + value + "</real>";
}

class SpriteFrameCacheTest : public storagetest::StorageFixture {
protected:
    // The base fixture is set up first and torn down last, so the files below are written, and the
    // caches destroyed, while it is in place.
    void SetUp() override {
        StorageFixture::SetUp();
        const auto png = Image(64, 64).encodePng();
        storagetest::writeBytes(asset("sheets/zero.png"), png);
        storagetest::writeBytes(asset("sheets/atlas.png"), png);
        // This texture is 32 pixels wide and the other two 64, so a frame's texture width tells
        // which sheet it came from.
        storagetest::writeBytes(asset("sheets/other.png"), Image(32, 32).encodePng());
    }
    // The caches let go of their references first; the drain then releases what the autorelease
    // pool still holds, before the next test starts.
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        AutoreleasePool::instance().drain();
        StorageFixture::TearDown();
    }
    SpriteFrameCache& cache() { return *SpriteFrameCache::getInstance(); }
    SpriteFrame* frameNamed(const std::string& name) { return cache().spriteFrameByName(name); }
};

TEST_F(SpriteFrameCacheTest, Format0ReadsNumbersAndTheTextureNamedLikeThePlist) {
    // One value is an integer element and the others are reals, as both must read as numbers. The
    // negative original width is deliberate: sizes lose their sign, -14 becoming 14, while the
    // offset keeps its -2.
    storagetest::writeText(
        asset("sheets/zero.plist"),
        sheet(frame("a.png", num("x", "2") + "<key>y</key><integer>3</integer>" +
                                 num("width", "10") + num("height", "12") + num("offsetX", "1.5") +
                                 num("offsetY", "-2") + num("originalWidth", "-14") +
                                 num("originalHeight", "16"))));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/zero.plist"));
    SpriteFrame* a = frameNamed("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getRect(), Rect(2, 3, 10, 12));
    EXPECT_EQ(a->getOffset(), Vec2(1.5f, -2));
    EXPECT_EQ(a->getOriginalSize(), Size(14, 16));
    EXPECT_FALSE(a->isRotated());
    // Looking up a key does not load anything, so a match here shows that adding the sheet put
    // sheets/zero.png into the shared texture cache.
    EXPECT_EQ(a->getTexture(), TextureCache::getInstance()->textureForKey("sheets/zero.png"));
}

TEST_F(SpriteFrameCacheTest, Formats1To3ReadStringsRotationOffsetsAndAliases) {
    // The texture name is relative to the plist's folder: atlas.png named in sheets/one.plist is
    // cached as sheets/atlas.png.
    const std::string metadata1 = "<key>format</key><integer>1</integer>" +
                                  str("textureFileName", "atlas.png") +
                                  str("realTextureFileName", "atlas.png") + str("size", "{64,64}");
    storagetest::writeText(
        asset("sheets/one.plist"),
        sheet(frame("b.png", str("frame", "{{20,0},{8,8}}") + str("offset", "{1, -1}") +
                                 str("sourceSize", "{10, 10}")),
              metadata1));
    const std::string metadata2 =
        "<key>format</key><integer>2</integer>" + str("textureFileName", "atlas.png");
    // Three frames cover the format 2 choices: a rotated one, one whose offset must be worked out
    // from sourceColorRect, and one that gives both an offset and a sourceColorRect.
    storagetest::writeText(
        asset("sheets/two.plist"),
        sheet(
            frame("c.png", str("frame", "{{30,2},{10,20}}") + "<key>rotated</key><true/>" +
                               str("offset", "{0,0}") + str("sourceSize", "{10,20}")) +
                frame("trim.png", str("frame", "{{0,30},{28,26}}") + "<key>rotated</key><false/>" +
                                      str("sourceColorRect", "{{4,5},{28,26}}") +
                                      str("sourceSize", "{32,32}")) +
                frame("both.png", str("frame", "{{0,0},{4,4}}") + str("offset", "{3,3}") +
                                      str("sourceColorRect", "{{0,0},{4,4}}") +
                                      str("sourceSize", "{8,8}")),
            metadata2));
    // The format number is a real here and an integer in the other sheets; either kind is
    // accepted.
    const std::string metadata3 =
        "<key>format</key><real>3</real>" + str("textureFileName", "atlas.png");
    // The textureRect sizes disagree with spriteSize on purpose. Just the origin of textureRect is
    // used: d.png becomes (40,40) with size 6 x 7, not 99 x 99, and the rotated r.png keeps its
    // upright size 5 x 3 although its region is given as 3 x 5.
    storagetest::writeText(
        asset("sheets/three.plist"),
        sheet(frame("d.png", str("spriteSize", "{6,7}") + str("spriteOffset", "{0.5,-0.5}") +
                                 str("spriteSourceSize", "{8,9}") +
                                 str("textureRect", "{{40,40},{99,99}}") +
                                 "<key>textureRotated</key><false/><key>aliases</key><array>"
                                 "<string>d-alias.png</string><string>e.png</string></array>") +
                  frame("r.png", str("spriteSize", "{5,3}") + str("spriteOffset", "{0,0}") +
                                     str("spriteSourceSize", "{5,3}") +
                                     str("textureRect", "{{50,50},{3,5}}") +
                                     "<key>textureRotated</key><true/>"),
              metadata3));

    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/one.plist"));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/two.plist"));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/three.plist"));

    SpriteFrame* b = frameNamed("b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getRect(), Rect(20, 0, 8, 8));
    EXPECT_EQ(b->getOffset(), Vec2(1, -1));
    EXPECT_EQ(b->getOriginalSize(), Size(10, 10));
    EXPECT_EQ(b->getTexture(), TextureCache::getInstance()->textureForKey("sheets/atlas.png"));

    SpriteFrame* c = frameNamed("c.png");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isRotated());
    EXPECT_EQ(c->getRect(), Rect(30, 2, 10, 20));
    // The frame's rect keeps the upright size 10 x 20, while the area it covers in the texture has
    // the sides swapped, 20 x 10, because the picture is stored turned.
    EXPECT_EQ(c->textureRegion(), Rect(30, 2, 20, 10));

    // The trimmed example: {{4,5},{28,26}} inside {32,32} is offset {2,-2}.
    SpriteFrame* trim = frameNamed("trim.png");
    ASSERT_NE(trim, nullptr);
    // The offset runs from the centre of the source to the centre of the trimmed part, with y
    // pointing up. The trimmed centre is (4 + 14, 5 + 13) = (18,18) and the source centre (16,16),
    // so x is 18 - 16 = 2 and y is 16 - 18 = -2.
    EXPECT_EQ(trim->getOffset(), Vec2(2, -2));
    EXPECT_EQ(trim->getOriginalSize(), Size(32, 32));
    // The lower left corner of the trimmed quad within the source: (32 - 28) / 2 + 2 = 4 and (32 -
    // 26) / 2 - 2 = 1.
    EXPECT_EQ(trim->quadOrigin(), Vec2(4, 1));
    // An explicit offset wins over sourceColorRect, which alone would have given (-2,2) here.
    EXPECT_EQ(frameNamed("both.png")->getOffset(), Vec2(3, 3));

    SpriteFrame* d = frameNamed("d.png");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getRect(), Rect(40, 40, 6, 7));
    EXPECT_EQ(d->getOffset(), Vec2(0.5f, -0.5f));
    EXPECT_EQ(d->getOriginalSize(), Size(8, 9));
    // An alias is another name for the same frame object, not a copy of it.
    EXPECT_EQ(frameNamed("d-alias.png"), d);
    EXPECT_EQ(frameNamed("e.png"), d);
    EXPECT_TRUE(frameNamed("r.png")->isRotated());
    EXPECT_EQ(frameNamed("r.png")->getRect(), Rect(50, 50, 5, 3));
    // One name from the first sheet, three from the second, and four from the third, where d.png
    // counts with its two aliases.
    EXPECT_EQ(cache().frameCount(), 8u);
}

// Two sheets share a frame name. The second one still loads successfully and adds its new name,
// but the frame already cached under the shared name is not replaced.
TEST_F(SpriteFrameCacheTest, FirstFrameUnderANameIsKept) {
    storagetest::writeText(asset("sheets/zero.plist"),
                           sheet(frame("same.png", num("width", "5") + num("height", "5"))));
    storagetest::writeText(asset("sheets/other.plist"),
                           sheet(frame("same.png", num("width", "9") + num("height", "9")) +
                                 frame("new.png", num("width", "1") + num("height", "1"))));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/zero.plist"));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/other.plist"));
    EXPECT_EQ(frameNamed("same.png")->getRect().size, Size(5, 5));
    // Size and texture are both checked, as a frame mixing the first sheet's rect with the second
    // sheet's texture would draw the wrong pixels.
    EXPECT_EQ(frameNamed("same.png")->getTexture()->pixelsWide(), 64);
    EXPECT_EQ(frameNamed("new.png")->getTexture()->pixelsWide(), 32);
    // Untrimmed frames without an original size take their own.
    EXPECT_EQ(frameNamed("new.png")->getOriginalSize(), Size(1, 1));
}

TEST_F(SpriteFrameCacheTest, BadSheetsFailWithOneLogLine) {
    // The frame in this sheet is valid and its texture is missing, so the lookup of x.png at the
    // end shows that no frame is added before the texture is known to load.
    storagetest::writeText(
        asset("sheets/notexture.plist"),
        sheet(frame("x.png", num("width", "1")),
              "<key>format</key><integer>1</integer>" + str("textureFileName", "gone.png")));
    storagetest::writeText(asset("sheets/noframes.plist"),
                           "<plist><dict><key>metadata</key><dict/></dict></plist>");
    storagetest::writeText(asset("sheets/format9.plist"),
                           sheet("", "<key>format</key><integer>9</integer>"));
    storagetest::writeText(asset("sheets/malformed.plist"), "<plist><dict><key>frames</key>");
    // The second member is the path the log line must mention: the resolved texture path when the
    // texture is at fault, otherwise the plist itself.
    const struct {
        const char* plist;
        const char* named;
    } cases[] = {{"sheets/notexture.plist", "sheets/gone.png"},
                 {"sheets/noframes.plist", "sheets/noframes.plist"},
                 {"sheets/format9.plist", "sheets/format9.plist"},
                 {"sheets/malformed.plist", "sheets/malformed.plist"},
                 {"sheets/absent.plist", "sheets/absent.plist"}};
    for (const auto& c : cases) {
        // A new capture in each round limits the count to one load. Exactly one line is wanted, so
        // a missing texture must not be reported once by the texture cache and again by the frame
        // cache.
        LogCapture log;
        EXPECT_FALSE(cache().addSpriteFramesWithFile(c.plist)) << c.plist;
        ASSERT_EQ(log.count(), 1u) << c.plist;
        EXPECT_NE(log.last().find(c.named), std::string::npos) << log.last();
    }
    EXPECT_EQ(cache().frameCount(), 0u);
    EXPECT_EQ(frameNamed("x.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, RemovesByNameAllAndUnusedCountingAliases) {
    // The sheet gives four names for three frames, d2.png being an alias. g.png has no textureRect
    // and is still accepted.
    storagetest::writeText(
        asset("sheets/three.plist"),
        sheet(frame("d.png", str("spriteSize", "{6,7}") + str("textureRect", "{{0,0},{6,7}}") +
                                 "<key>aliases</key><array><string>d2.png</string></array>") +
                  frame("f.png", str("spriteSize", "{1,1}") + str("textureRect", "{{9,9},{1,1}}")) +
                  frame("g.png", str("spriteSize", "{1,1}")),
              "<key>format</key><integer>3</integer>" + str("textureFileName", "atlas.png")));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sheets/three.plist"));
    ASSERT_EQ(cache().frameCount(), 4u);
    // This reference plays the part of a sprite showing the frame. The drain after it matters
    // because a reference left in the autorelease pool would make an unwanted frame look used.
    RefPtr<SpriteFrame> held{frameNamed("d.png")};
    AutoreleasePool::instance().drain();
    cache().removeSpriteFrameByName("g.png");
    EXPECT_EQ(frameNamed("g.png"), nullptr);
    cache().removeUnusedSpriteFrames();
    EXPECT_EQ(cache().frameCount(), 2u);  // d.png and its alias, held by a sprite
    EXPECT_EQ(frameNamed("d2.png"), held.get());
    EXPECT_EQ(frameNamed("f.png"), nullptr);
    // Unlike the removal of unused frames, this empties the cache even of held ones. The held
    // frame lives on through its own reference, with its data intact.
    cache().removeSpriteFrames();
    EXPECT_EQ(cache().frameCount(), 0u);
    EXPECT_EQ(held->getRect(), Rect(0, 0, 6, 7));
}

TEST_F(SpriteFrameCacheTest, AddSpriteFrameKeepsTheFirstAndIgnoresNull) {
    Texture2D* texture = TextureCache::getInstance()->addImage("sheets/other.png");
    ASSERT_NE(texture, nullptr);
    SpriteFrame* first = SpriteFrame::create(texture, Rect(0, 0, 4, 4));
    cache().addSpriteFrame(first, "f");
    cache().addSpriteFrame(SpriteFrame::create(texture, Rect(1, 1, 2, 2)), "f");
    cache().addSpriteFrame(nullptr, "g");
    EXPECT_EQ(frameNamed("f"), first);
    EXPECT_EQ(frameNamed("g"), nullptr);
    // No original size was given to create, so the frame takes the size of its rect.
    EXPECT_EQ(first->getOriginalSize(), Size(4, 4));
    LogCapture log;
    EXPECT_EQ(SpriteFrame::create(nullptr, Rect(0, 0, 1, 1)), nullptr);
    EXPECT_EQ(log.count(), 1u);
}

// Each text goes through the rect, point and size parsers alike. A member left as {} means that
// parser must refuse the text and give zeros, so a good rect doubles as a bad point and the other
// way round.
struct SheetStringCase {
    const char* text;
    Rect rect;
    Vec2 point;
};

class SpriteFrameCacheStrings : public ::testing::TestWithParam<SheetStringCase> {};

TEST_P(SpriteFrameCacheStrings, ParseOrReadAsZero) {
    EXPECT_EQ(SpriteFrameCache::parseRect(GetParam().text), GetParam().rect) << GetParam().text;
    EXPECT_EQ(SpriteFrameCache::parsePoint(GetParam().text), GetParam().point) << GetParam().text;
    EXPECT_EQ(SpriteFrameCache::parseSize(GetParam().text),
              Size(GetParam().point.x, GetParam().point.y));
}

// Spaces, a leading plus and exponents are accepted, {3e1,4} reading as 30 and 4. Anything left
// over, missing or not finite turns the whole result to zero, so {1,2}x does not pass as {1,2}.
const SheetStringCase kSpriteFrameCacheStrings[] = {
    {"{{1,2},{3,4}}", Rect(1, 2, 3, 4), {}},
    {"{{1.5, 2.25}, {30, 40.5}}", Rect(1.5f, 2.25f, 30, 40.5f), {}},
    {" { {-1 , -2} , {3e1,4} } ", Rect(-1, -2, 30, 4), {}},
    {"{3,4}", {}, Vec2(3, 4)},
    {"{3.5, -4}", {}, Vec2(3.5f, -4)},
    {"{+3,4}", {}, Vec2(3, 4)},
    {"", {}, {}},
    {"garbage", {}, {}},
    {"{1,2", {}, {}},
    {"{1;2}", {}, {}},
    {"{a,b}", {}, {}},
    {"{1,2}x", {}, {}},
    {"{{1,2},{3,4}", {}, {}},
    {"{{1,2},{3,4}}}", {}, {}},
    {"{{1,2,3},{4,5}}", {}, {}},
    {"{1,nan}", {}, {}},
    {"{inf,1}", {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, SpriteFrameCacheStrings,
                         ::testing::ValuesIn(kSpriteFrameCacheStrings),
                         [](const ::testing::TestParamInfo<SheetStringCase>& param) {
                             // The index keeps the test names unique, which GoogleTest requires,
                             // even where two texts reduce to the same name.
                             return "case" + std::to_string(param.index) + "_" +
                                    kiln::test::testNameOf(param.param.text);
                         });

TEST(SpriteFrame, UvsFollowTheRotationRule) {
    const Size texture(64, 64);
    const FrameUVs upright = SpriteFrame::uvsFor(Rect(20, 0, 8, 16), false, texture);
    // Texture coordinates grow downwards, so the bottom edge has the larger value: y + h = 0 + 16
    // against 0 at the top.
    EXPECT_EQ(upright.bottomLeft, Vec2(20.0f / 64, 16.0f / 64));
    EXPECT_EQ(upright.bottomRight, Vec2(28.0f / 64, 16.0f / 64));
    EXPECT_EQ(upright.topLeft, Vec2(20.0f / 64, 0));
    EXPECT_EQ(upright.topRight, Vec2(28.0f / 64, 0));

    // Rotated: the region is h wide and w high: L = x/W, R = (x+h)/W, T = y/H, B = (y+w)/H.
    const FrameUVs turned = SpriteFrame::uvsFor(Rect(30, 2, 10, 20), true, texture);
    const float l = 30.0f / 64, r = 50.0f / 64, t = 2.0f / 64, b = 12.0f / 64;
    // The stored picture is turned clockwise, so the sprite's bottom left corner lies at the
    // region's top left and its top left corner at the region's top right. For the rect above the
    // region runs from 30 to 30 + 20 across and from 2 to 2 + 10 down.
    EXPECT_EQ(turned.bottomLeft, Vec2(l, t));
    EXPECT_EQ(turned.bottomRight, Vec2(l, b));
    EXPECT_EQ(turned.topLeft, Vec2(r, t));
    EXPECT_EQ(turned.topRight, Vec2(r, b));

    // A texture without a size gives zero coordinates instead of a division by zero.
    const FrameUVs none = SpriteFrame::uvsFor(Rect(1, 1, 1, 1), false, Size());
    EXPECT_EQ(none.topRight, Vec2());
}

}  // namespace
}  // namespace kiln
