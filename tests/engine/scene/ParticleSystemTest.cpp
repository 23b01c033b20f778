/*
 * Exercises ParticleSystem by writing plist and PNG files into a temporary folder, loading them by
 * name and checking the result. Plists are built from a map of keys: a test takes the steady set,
 * changes a few entries, and the map is turned into XML and written under the resource root that
 * SetUp chose. Behaviour is then driven either by the director stepping whole frames in a running
 * scene, or by calling update and visit directly with a renderer that only records. The log is
 * part of the result: SetUp empties it last, so that tests can require silence or exactly one
 * error line.
 */
#include "scene/ParticleSystem.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Random.h"
#include "base/RefPtr.h"
#include "render/Renderer.h"
#include "scene/Scene.h"
#include "storage/FileUtils.h"
#include "storage/Image.h"
#include "storage/TextureCache.h"
#include "support/EngineFixture.h"

namespace kiln {
namespace {

using Keys = std::map<std::string, std::string>;

// Keeps each drawQuads call with its quads.
class CallRecorder : public Renderer {
public:
    struct Call {
        Texture2D* texture;
        BlendFunc blend;
        std::vector<Quad> quads;
    };
    void drawQuads(Texture2D* texture, const BlendFunc& blend, const Quad* quads,
                   std::size_t count) override {
        // The quads are copied, so a test can read them after the draw returns, whatever the
        // caller does with its buffer. The texture is kept as a bare pointer and is good only for
        // comparing while its owner lives.
        calls.push_back({texture, blend, std::vector<Quad>(quads, quads + count)});
    }
    void setColorMask(bool, bool, bool, bool) override {}
    void flush() override {}

    std::vector<Call> calls;
};

// The mean of the four corners is the centre at any rotation, so position checks need not know how
// the quad is turned.
Vec2 centreOf(const Quad& q) {
    return Vec2((q.bl.x + q.br.x + q.tl.x + q.tr.x) / 4.0f,
                (q.bl.y + q.br.y + q.tl.y + q.tr.y) / 4.0f);
}

// std::to_string writes six decimals, so 0.25 becomes <real>0.250000</real> and anything finer
// than a millionth is lost.
std::string real(double v) {
    return "<real>" + std::to_string(v) + "</real>";
}
std::string str(const std::string& s) {
    return "<string>" + s + "</string>";
}

// Values must arrive with their XML tags already on, as real() and str() give them. Nothing is
// escaped here, so a key or text holding < or & would yield broken XML. The map sorts the keys, so
// the order in the file does not depend on the order of insertion.
std::string plistText(const Keys& keys) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : keys)
        xml += "  <key>" + key + "</key>" + value + "\n";
    return xml + "</dict>\n</plist>\n";
}

// A steady emitter: 8 particles living 2 s (4 per second) that stay where they are born,
// squares of 10 points, opaque white, emitting forever. No variance.
Keys steadyKeys() {
    // Start and finish values are equal, so a particle looks the same at any age, and with no
    // speed key it does not move. The rate follows from the count and the lifespan: 8 / 2 s = 4
    // births per second, one each 0.25 s.
    return {{"maxParticles", "<integer>8</integer>"},
            {"particleLifespan", real(2)},
            {"duration", real(-1)},
            {"emitterType", real(0)},
            {"startParticleSize", real(10)},
            {"finishParticleSize", real(10)},
            {"startColorRed", real(1)},
            {"startColorGreen", real(1)},
            {"startColorBlue", real(1)},
            {"startColorAlpha", real(1)},
            {"finishColorRed", real(1)},
            {"finishColorGreen", real(1)},
            {"finishColorBlue", real(1)},
            {"finishColorAlpha", real(1)},
            {"textureFileName", str("spark.png")}};
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Three bytes become four digits of 6 bits each. A short last group is padded with '=': the
    // single byte 0x4D gives chunk 0x4D0000, digits 19 and 16, hence "TQ==".
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t chunk = std::uint32_t{bytes[i]} << 16;
        if (i + 1 < bytes.size())
            chunk |= std::uint32_t{bytes[i + 1]} << 8;
        if (i + 2 < bytes.size())
            chunk |= bytes[i + 2];
        out += digits[(chunk >> 18) & 63];
        out += digits[(chunk >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(chunk >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[chunk & 63] : '=';
    }
    return out;
}

// gzip (windowBits 15 + 16) or zlib (15) compression of `bytes`.
std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& bytes, bool gzip) {
    z_stream stream{};
    // EXPECT rather than ASSERT, since a failing ASSERT returns without a value and this function
    // has to return a vector.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8,
                           Z_DEFAULT_STRATEGY),
              Z_OK);
    // deflateBound needs the initialised stream, so it comes after deflateInit2. With room for the
    // worst case, the single deflate call with Z_FINISH below can reach the end of the stream.
    std::vector<std::uint8_t> out(deflateBound(&stream, bytes.size()) + 32);
    // zlib's next_in is by default a pointer to non-const bytes, hence a copy instead of a cast on
    // the const input.
    std::vector<std::uint8_t> in = bytes;
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cuts the worst-case buffer down to the bytes really written; the rest would follow the
    // stream as trailing zeros.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

class ParticleSystemTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // From here on ParticleSystem::create is given names relative to the temporary folder,
        // while the helpers that write files prepend tempDir() themselves.
        FileUtils::getInstance()->setResourceRoot(tempDir() + "/");
        // A 4 x 2 texture whose every pixel differs, so a decoded copy can be compared.
        m_image = Image(4, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                // The values run from 0x10203000 at (0, 0) to 0x10203007 at (3, 1), so a swapped
                // row or column shows up as a wrong low byte.
                m_image.setPixelRGBA(x, y, 0x10203000u + static_cast<std::uint32_t>(y * 4 + x));
            }
        }
        std::filesystem::create_directories(tempDir() + "/fx");
        // The same picture is saved in the root and in fx, so a plist in either folder finds a
        // spark.png next to it.
        ASSERT_TRUE(m_image.savePng(tempDir() + "/spark.png"));
        ASSERT_TRUE(m_image.savePng(tempDir() + "/fx/spark.png"));
        std::ifstream png(tempDir() + "/spark.png", std::ios::binary);
        // The encoded file, not the pixels: tests compress these bytes and embed them in a plist
        // as texture data.
        m_png.assign(std::istreambuf_iterator<char>(png), std::istreambuf_iterator<char>());
        // Done last, so that nothing logged during the set-up counts in tests that expect an empty
        // log.
        clearLog();
    }

    void writeFile(const std::string& name, const std::string& content) {
        // Binary mode keeps the bytes as given, which the binary plist case relies on. The stream
        // closes when the function returns, so the content is on disk before anything loads it.
        std::ofstream out(tempDir() + "/" + name, std::ios::binary);
        out << content;
    }
    // The file stays on disk afterwards, so a test can create further systems from the same name.
    // A folder in the name must exist already; SetUp makes only fx.
    ParticleSystem* load(const std::string& name, const Keys& keys) {
        writeFile(name, plistText(keys));
        return ParticleSystem::create(name);
    }
    // Frames of 1/64 s: every time in these tests is exact in binary.
    void stepExact(int frames) {
        for (int i = 0; i < frames; ++i)
            director()->stepFrame(1.0f / 64.0f);
    }
    std::size_t errorLines() const {
        std::size_t n = 0;
        for (const auto& line : log().lines())
            n += line.level == LogLevel::Error ? 1 : 0;
        return n;
    }

    Image m_image;
    std::vector<std::uint8_t> m_png;
};

TEST_F(ParticleSystemTest, LoadsTheNamedTextureBesideThePlist) {
    Keys keys = steadyKeys();
    keys["configName"] = str("burst");
    ParticleSystem* system = load("fx/burst.plist", keys);
    ASSERT_NE(system, nullptr);
    EXPECT_STREQ(system->typeName(), "Particles");
    ASSERT_NE(system->getTexture(), nullptr);
    // The texture name in the plist is just spark.png; the key shows that it was resolved against
    // the plist's own folder, not the resource root.
    EXPECT_EQ(system->getTexture()->key(), "fx/spark.png");
    EXPECT_EQ(system->getTexture(), TextureCache::getInstance()->textureForKey("fx/spark.png"));
    EXPECT_EQ(system->getTotalParticles(), 8);
    EXPECT_EQ(system->getDuration(), -1.0);
    EXPECT_EQ(system->getEmitter().config().configName, "burst");
    // A fresh system is active at once but holds no particles until time has been fed to it.
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_TRUE(log().lines().empty());
}

struct BlendCase {
    // Names the case in the test listing, so it must be unique in its table and hold only letters,
    // digits or underscores.
    const char* name;
    const char* src;  // null: key absent
    const char* dst;
    BlendFunc expected;
    bool warns;
};

class ParticleSystemBlend : public ParticleSystemTest,
                            public ::testing::WithParamInterface<BlendCase> {};

// The source and destination keys are written only when the case gives them, so the Absent row
// loads a plist without either.
TEST_P(ParticleSystemBlend, MapsTheFilePairForStraightAlpha) {
    const BlendCase& bc = GetParam();
    Keys keys = steadyKeys();
    if (bc.src)
        keys["blendFuncSource"] = std::string("<integer>") + bc.src + "</integer>";
    if (bc.dst)
        keys["blendFuncDestination"] = std::string("<integer>") + bc.dst + "</integer>";
    ParticleSystem* system = load("blend.plist", keys);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getBlendFunc(), bc.expected);
    EXPECT_EQ(log().count("blend factors"), bc.warns ? 1u : 0u);
}

// The pair 1/771 ends up the same as 770/771, while 1/1 and 774/0 pass through as they stand. If
// one number is not accepted, the whole pair gives way to the default and one line is logged; 776
// is refused here as a destination.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleSystemBlend,
    ::testing::Values(
        BlendCase{"Absent", nullptr, nullptr, BlendFunc::alphaNonPremultiplied(), false},
        BlendCase{"Normal", "770", "771", BlendFunc::alphaNonPremultiplied(), false},
        BlendCase{"Premultiplied", "1", "771", BlendFunc::alphaNonPremultiplied(), false},
        BlendCase{"Additive", "770", "1", BlendFunc::additive(), false},
        BlendCase{"OneOne", "1", "1", BlendFunc{blend::kOne, blend::kOne}, false},
        BlendCase{"DstColor", "774", "0", BlendFunc{blend::kDstColor, blend::kZero}, false},
        BlendCase{"Unknown", "99", "771", BlendFunc::alphaNonPremultiplied(), true},
        BlendCase{"SaturateAsDestination", "770", "776", BlendFunc::alphaNonPremultiplied(), true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ParticleSystemTest, EmitsOnlyWhileInARunningScene) {
    // The RefPtr holds the system through removeFromParent below, when the scene lets go of it.
    RefPtr<ParticleSystem> system{load("steady.plist", steadyKeys())};
    ASSERT_NE(system, nullptr);
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    stepFrames(60);
    EXPECT_EQ(system->getParticleCount(), 0u);  // not in the scene yet

    scene->addChild(system);
    // 4 per second in frames of 1/64 s: a birth every 16 frames.
    stepExact(15);
    EXPECT_EQ(system->getParticleCount(), 0u);
    stepExact(1);
    EXPECT_EQ(system->getParticleCount(), 1u);
    // Births fall in frames 16, 32, 48 and 64, so 64 frames in all make four.
    stepExact(48);
    EXPECT_EQ(system->getParticleCount(), 4u);

    system->removeFromParent();
    // Were the system still stepped, these 64 frames would add four more births.
    stepExact(64);
    EXPECT_EQ(system->getParticleCount(), 4u);  // no longer stepped
    scene->addChild(system);
    // The last birth came exactly in the last frame before removal, so a full 16 frames pass
    // before the fifth. The first particle is then 65 frames old, well short of its 128, so none
    // has died.
    stepExact(16);
    EXPECT_EQ(system->getParticleCount(), 5u);  // stepped again after entering anew
}

TEST_F(ParticleSystemTest, AutoRemoveTakesAFinishedSystemOutOfItsParent) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    RefPtr<ParticleSystem> kept{load("steady.plist", steadyKeys())};
    // Reads the file that the line above wrote, so the two creations must stay in this order. The
    // first system is the control: same plist, same steps, but without auto-removal.
    RefPtr<ParticleSystem> removed{ParticleSystem::create("steady.plist")};
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(removed, nullptr);
    removed->setAutoRemoveOnFinish(true);
    scene->addChild(kept);
    scene->addChild(removed);
    stepExact(32);
    ASSERT_EQ(removed->getParticleCount(), 2u);

    // Stopping ends the births only; particles already alive live out their time, so the system is
    // inactive but not yet finished.
    kept->stopSystem();
    removed->stopSystem();
    EXPECT_FALSE(removed->isActive());
    // The last particle, born in frame 32, lives 2 s: 128 frames counting its birth frame.
    stepExact(126);
    EXPECT_EQ(removed->getParent(), scene);
    EXPECT_EQ(removed->getParticleCount(), 1u);
    stepExact(1);
    EXPECT_TRUE(removed->isFinished());
    EXPECT_EQ(removed->getParent(), nullptr);
    EXPECT_FALSE(removed->isRunning());
    EXPECT_TRUE(kept->isFinished());
    EXPECT_EQ(kept->getParent(), scene);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ParticleSystemTest, AutoRemoveFreesASystemOnlyItsParentHeld) {
    Keys keys = steadyKeys();
    keys["duration"] = real(0.25);
    keys["particleLifespan"] = real(0.5);
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    ParticleSystem* system = load("short.plist", keys);
    ASSERT_NE(system, nullptr);
    system->setAutoRemoveOnFinish(true);
    scene->addChild(system);
    // Empties the pool so that the scene holds the only reference left, and so that the count
    // taken next is not blurred by objects waiting for release. From here the raw pointer is valid
    // only while the scene keeps its child.
    AutoreleasePool::instance().drain();
    const std::size_t alive = Ref::liveCount();
    // 128 frames are 2 s, well past the 0.25 s of emission plus 0.5 s of life for the last
    // particle.
    stepExact(128);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Exactly one object fewer: the system itself is gone and nothing else was freed or left
    // behind.
    EXPECT_EQ(Ref::liveCount(), alive - 1);
}

struct PositionCase {
    const char* name;
    int positionType;
    Vec2 expected;  // world centre of the particle after the moves
};

class ParticleSystemPositionType : public ParticleSystemTest,
                                   public ::testing::WithParamInterface<PositionCase> {};

// A particle at rest born with the emitter at world (110, 120); then the emitter moves by
// (+50, 0) inside its parent and the parent by (0, +30).
TEST_P(ParticleSystemPositionType, DecidesWhatParticlesFollow) {
    const PositionCase& pc = GetParam();
    Keys keys = steadyKeys();
    keys["positionType"] = "<integer>" + std::to_string(pc.positionType) + "</integer>";
    ParticleSystem* system = load("follow.plist", keys);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(static_cast<int>(system->getPositionType()), pc.positionType);
    Node* parent = Node::create();
    parent->setPosition(100.0f, 100.0f);
    system->setPosition(10.0f, 20.0f);
    parent->addChild(system);
    // update is called directly, as no scene is running; 0.25 s in one step is worth exactly one
    // birth.
    system->update(0.25f);
    ASSERT_EQ(system->getParticleCount(), 1u);

    parent->setPosition(100.0f, 130.0f);
    system->setPosition(60.0f, 20.0f);
    CallRecorder renderer;
    // Visiting from the parent with the identity transform makes the recorded corners world
    // coordinates.
    parent->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.calls.size(), 1u);
    ASSERT_EQ(renderer.calls[0].quads.size(), 1u);
    const Vec2 centre = centreOf(renderer.calls[0].quads[0]);
    EXPECT_NEAR(centre.x, pc.expected.x, 1e-3f);
    EXPECT_NEAR(centre.y, pc.expected.y, 1e-3f);
    // Asks for the same position by a second route, through node space and back. For the Free case
    // the emitter ends at world (160, 150), so the particle lies at (-50, -30) in node space and
    // returns to (110, 120).
    const Vec2 inNode = system->particlePositionInNodeSpace(0);
    const Vec2 world = system->convertToWorldSpace(inNode);
    EXPECT_NEAR(world.x, pc.expected.x, 1e-3f);
    EXPECT_NEAR(world.y, pc.expected.y, 1e-3f);
}

// From (110, 120), Free ignores both moves, Relative takes only the parent's (0, +30), and Grouped
// takes both, which adds up to (160, 150).
INSTANTIATE_TEST_SUITE_P(Cases, ParticleSystemPositionType,
                         ::testing::Values(PositionCase{"Free", 0, Vec2(110, 120)},
                                           PositionCase{"Relative", 1, Vec2(110, 150)},
                                           PositionCase{"Grouped", 2, Vec2(160, 150)}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ParticleSystemTest, FreeParticlesStayPutUnderAScaledParent) {
    ParticleSystem* system = load("free.plist", steadyKeys());
    ASSERT_NE(system, nullptr);
    Node* parent = Node::create();
    parent->setScale(2.0f);
    parent->addChild(system);
    system->setPosition(10.0f, 10.0f);  // world (20, 20)
    system->update(0.25f);
    // Moves the emitter to world (80, 20); a particle that followed it would be drawn there
    // instead of at (20, 20).
    system->setPosition(40.0f, 10.0f);
    CallRecorder renderer;
    parent->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.calls.size(), 1u);
    const Quad& q = renderer.calls[0].quads[0];
    EXPECT_NEAR(centreOf(q).x, 20.0f, 1e-3f);
    EXPECT_NEAR(centreOf(q).y, 20.0f, 1e-3f);
    // The quad is not rotated, so the difference in x along its bottom edge is its full width.
    EXPECT_NEAR(q.br.x - q.bl.x, 20.0f, 1e-3f);  // size 10 under the scale of 2
}

TEST_F(ParticleSystemTest, DrawsOneTurnedTintedQuadPerParticleInOneCall) {
    Keys keys = steadyKeys();
    keys["maxParticles"] = "<integer>4</integer>";
    keys["particleLifespan"] = real(1);
    // Start and end angles are equal, so the quad is turned by 90 degrees from birth and its age
    // does not matter.
    keys["rotationStart"] = real(90);
    keys["rotationEnd"] = real(90);
    keys["startColorGreen"] = real(0.5);
    keys["finishColorGreen"] = real(0.5);
    keys["startColorBlue"] = real(0);
    keys["finishColorBlue"] = real(0);
    keys["startColorAlpha"] = real(0.8);
    keys["finishColorAlpha"] = real(0.8);
    ParticleSystem* system = load("quad.plist", keys);
    ASSERT_NE(system, nullptr);
    system->setPosition(200.0f, 300.0f);
    system->setOpacity(128);
    system->update(0.25f);  // 4 per second: one birth
    ASSERT_EQ(system->getParticleCount(), 1u);

    CallRecorder renderer;
    system->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.calls.size(), 1u);
    const CallRecorder::Call& call = renderer.calls[0];
    EXPECT_EQ(call.texture, system->getTexture());
    EXPECT_EQ(call.blend, BlendFunc::alphaNonPremultiplied());
    ASSERT_EQ(call.quads.size(), 1u);
    const Quad& q = call.quads[0];
    // Side 10 about (200, 300), turned 90 degrees clockwise: the bottom-left corner of the
    // texture goes to the top left, its top-left corner to the top right.
    const struct {
        const QuadVertex& v;
        float x, y, u, vv;
    } corners[] = {{q.bl, 195, 305, 0, 1},
                   {q.br, 195, 295, 1, 1},
                   {q.tl, 205, 305, 0, 0},
                   {q.tr, 205, 295, 1, 0}};
    for (const auto& c : corners) {
        EXPECT_NEAR(c.v.x, c.x, 1e-3f);
        EXPECT_NEAR(c.v.y, c.y, 1e-3f);
        EXPECT_EQ(c.v.u, c.u);
        EXPECT_EQ(c.v.v, c.vv);
        // Alpha 0.8 × displayed opacity 128/255.
        EXPECT_EQ(c.v.color, (Color4B{255, 128, 0, 102}));
    }

    // A second particle: both go in the same call.
    system->update(0.25f);
    ASSERT_EQ(system->getParticleCount(), 2u);
    // Clearing destroys what call, q and corners refer to, so none of them may be used after this
    // line.
    renderer.calls.clear();
    system->visit(renderer, AffineTransform::identity());
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0].quads.size(), 2u);
}

TEST_F(ParticleSystemTest, DrawsNothingWithoutParticles) {
    ParticleSystem* system = load("empty.plist", steadyKeys());
    ASSERT_NE(system, nullptr);
    CallRecorder renderer;
    // No update came before, so there is no particle, and the draw call must be left out
    // altogether rather than made with zero quads.
    system->visit(renderer, AffineTransform::identity());
    EXPECT_TRUE(renderer.calls.empty());
}

TEST_F(ParticleSystemTest, SeededRandomGivesTheSameParticles) {
    Keys keys = steadyKeys();
    keys["speed"] = real(50);
    keys["speedVariance"] = real(40);
    keys["angleVariance"] = real(180);
    keys["sourcePositionVariancex"] = real(20);
    // Builds a new system each time and copies the positions out, so the two runs share only the
    // file and the seed.
    auto run = [&] {
        ParticleSystem* system = ParticleSystem::create("random.plist");
        for (int i = 0; i < 8; ++i)
            system->update(0.25f);
        std::vector<Vec2> positions;
        for (std::size_t i = 0; i < system->getParticleCount(); ++i)
            positions.push_back(system->getEmitter().particle(i).position);
        return positions;
    };
    // The lambda only reads the file, so it has to be written before the first run.
    writeFile("random.plist", plistText(keys));
    Random::seed(42);
    const std::vector<Vec2> first = run();
    Random::seed(42);
    const std::vector<Vec2> second = run();
    // Comes before the assertions, because a failing ASSERT_EQ returns at once and would skip it,
    // leaving the seeded generator to later tests.
    Random::useSystem();
    // Eight steps of 0.25 s give eight births, but a 2 s life counts the birth step, so the first
    // particle is already gone after the eighth.
    ASSERT_EQ(first.size(), 7u);
    EXPECT_EQ(first, second);
    EXPECT_NE(first[0], first[1]);  // the variances do vary
}

struct RejectCase {
    const char* name;
    const char* file;
    // Null: the file is not written.
    std::function<std::string(const std::vector<std::uint8_t>& png)> content;
    const char* errorPart;
};

class ParticleSystemReject : public ParticleSystemTest,
                             public ::testing::WithParamInterface<RejectCase> {};

// Every rejection is null and exactly one error line, naming the file.
TEST_P(ParticleSystemReject, GivesNullAndOneLineNamingTheFile) {
    const RejectCase& rc = GetParam();
    if (rc.content)
        writeFile(rc.file, rc.content(m_png));
    EXPECT_EQ(ParticleSystem::create(rc.file), nullptr);
    // ASSERT, as the message two lines down reads the first log line and would have none to read
    // if the log were empty.
    ASSERT_EQ(errorLines(), 1u);
    EXPECT_EQ(log().count(rc.file), 1u);
    EXPECT_EQ(log().count(rc.errorPart), 1u) << log().lines()[0].text;
}

// Takes the map by value and returns the changed copy, so calls can be nested:
// with(without(steadyKeys(), ...), ...) swaps one key for another.
Keys without(Keys keys, const char* key) {
    keys.erase(key);
    return keys;
}
Keys with(Keys keys, const char* key, const std::string& value) {
    keys[key] = value;
    return keys;
}

// Each row spoils one stage of loading: the file, the plist syntax, a setting, the texture lookup,
// Base64, decompression, and finally the image itself. The last column is the piece of the message
// that shows which stage failed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleSystemReject,
    ::testing::Values(
        RejectCase{"Missing", "nothere.plist", nullptr, "nothere.plist"},
        RejectCase{
            "BadEmitterType", "type.plist",
            [](const auto&) { return plistText(with(steadyKeys(), "emitterType", real(2))); },
            "emitterType"},
        RejectCase{"NoTexture", "bare.plist",
                   [](const auto&) { return plistText(without(steadyKeys(), "textureFileName")); },
                   "neither textureFileName nor textureImageData"},
        RejectCase{"Binary", "binary.plist",
                   [](const auto&) { return std::string("bplist00\xd1\x01\x02", 11); },
                   "binary.plist"},
        RejectCase{"Malformed", "broken.plist",
                   [](const auto&) {
                       // Well-formed XML, but the key has no value after it, so the dictionary is
                       // not valid.
                       return std::string(
                           "<plist version=\"1.0\"><dict><key>maxParticles"
                           "</key></dict></plist>");
                   },
                   "broken.plist"},
        RejectCase{"TextureFileMissing", "lost.plist",
                   [](const auto&) {
                       // There is no embedded image to fall back on here, so the missing texture
                       // file is fatal.
                       return plistText(with(steadyKeys(), "textureFileName", str("gone.png")));
                   },
                   "gone.png"},
        RejectCase{"BadBase64", "b64.plist",
                   [](const auto&) {
                       // The asterisk is not a Base64 digit, so decoding fails before any
                       // decompression starts.
                       return plistText(with(without(steadyKeys(), "textureFileName"),
                                             "textureImageData", str("H4sI*not*base64")));
                   },
                   "Base64"},
        RejectCase{"NotCompressed", "raw.plist",
                   [](const auto& png) {
                       // The PNG itself, never compressed.
                       return plistText(with(without(steadyKeys(), "textureFileName"),
                                             "textureImageData", str(base64(png))));
                   },
                   "inflate"},
        RejectCase{"CutShort", "cut.plist",
                   [](const auto& png) {
                       // The Base64 and the gzip header are both good; the input just runs out
                       // halfway, which must be told apart from data that was never compressed.
                       std::vector<std::uint8_t> gz = compress(png, true);
                       gz.resize(gz.size() / 2);
                       return plistText(with(without(steadyKeys(), "textureFileName"),
                                             "textureImageData", str(base64(gz))));
                   },
                   "cut short"},
        RejectCase{"NotAPng", "text.plist",
                   [](const auto&) {
                       // Decodes and decompresses without trouble, so only the image decoder can
                       // turn it down.
                       const std::string text = "plain words, not an image";
                       return plistText(
                           with(without(steadyKeys(), "textureFileName"), "textureImageData",
                                str(base64(compress({text.begin(), text.end()}, true)))));
                   },
                   "textureImageData"}),
    [](const auto& param) { return std::string(param.param.name); });

class ParticleSystemEmbedded : public ParticleSystemTest,
                               public ::testing::WithParamInterface<bool> {};

TEST_P(ParticleSystemEmbedded, DecodesGzipOrZlibBase64) {
    const bool gzip = GetParam();
    std::string text = base64(compress(m_png, gzip));
    // Line breaks inside the Base64 are skipped.
    for (std::size_t i = 60; i < text.size(); i += 61)
        text.insert(i, "\n");
    Keys keys = with(without(steadyKeys(), "textureFileName"), "textureImageData", str(text));
    ParticleSystem* system = load("embedded.plist", keys);
    ASSERT_NE(system, nullptr);
    Texture2D* texture = system->getTexture();
    ASSERT_NE(texture, nullptr);
    // An embedded image has no file name, so its cache key is the plist's name, a '#' and the name
    // of the plist key.
    EXPECT_EQ(texture->key(), "embedded.plist#textureImageData");
    // The size is asserted first, so the loop cannot read pixels beyond a smaller image.
    ASSERT_EQ(texture->pixelsWide(), 4);
    ASSERT_EQ(texture->pixelsHigh(), 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(texture->image().pixelRGBA(x, y), m_image.pixelRGBA(x, y)) << x << "," << y;
        }
    }
    EXPECT_TRUE(log().lines().empty());
    // A second system from the same file shares the cached texture.
    ParticleSystem* again = ParticleSystem::create("embedded.plist");
    ASSERT_NE(again, nullptr);
    // Compares pointers: equal pixels in a second texture would not do.
    EXPECT_EQ(again->getTexture(), texture);
}

INSTANTIATE_TEST_SUITE_P(Formats, ParticleSystemEmbedded, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Gzip" : "Zlib"; });

TEST_F(ParticleSystemTest, AMissingNamedTextureFallsBackToTheEmbeddedOne) {
    Keys keys = with(steadyKeys(), "textureFileName", str("gone.png"));
    keys["textureImageData"] = str(base64(compress(m_png, true)));
    ParticleSystem* system = load("fx/fallback.plist", keys);
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    // The cache key is the path of the named file, though the pixels came from the embedded data.
    EXPECT_EQ(system->getTexture()->key(), "fx/gone.png");
    // The pixel at (3, 1) is 0x10203007, a value no other pixel of the picture has.
    EXPECT_EQ(system->getTexture()->image().pixelRGBA(3, 1), m_image.pixelRGBA(3, 1));
    EXPECT_TRUE(log().lines().empty());
}

TEST_F(ParticleSystemTest, ANamedTextureThatLoadsWinsOverTheEmbeddedOne) {
    // The embedded data is garbage: it must not even be looked at.
    Keys keys = steadyKeys();
    keys["textureImageData"] = str("not base64 at all!");
    ParticleSystem* system = load("both.plist", keys);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTexture()->key(), "spark.png");
    // Bad Base64 that was read would leave an error line, as in the BadBase64 case, so an empty
    // log shows it was left alone.
    EXPECT_TRUE(log().lines().empty());
}

// A particle file names its texture: a name that leads outside the asset folder (through ".."
// or a link) is refused with one line, and the embedded image serves.
TEST_F(ParticleSystemTest, ATextureNameOutsideTheAssetFolderIsRefused) {
    // A sibling of the temporary folder whose name is built from that folder's own: /tmp/x gives
    // /tmp/x-outside.png. It lies outside tempDir(), so the test removes it itself at the end.
    const std::filesystem::path outside =
        std::filesystem::path(tempDir()).parent_path() /
        (std::filesystem::path(tempDir()).filename().string() + "-outside.png");
    // Two pixels wide against the embedded image's four, so the width alone tells which picture
    // was loaded.
    Image other(2, 2);
    ASSERT_TRUE(other.savePng(outside.string()));
    std::filesystem::create_symlink(outside, tempDir() + "/link.png");
    const std::string up = "../" + outside.filename().string();
    for (const std::string& name : {up, std::string("link.png")}) {
        SCOPED_TRACE(name);
        // The exact count below is for one name, so the line left by the pass before has to go.
        clearLog();
        Keys keys = with(steadyKeys(), "textureFileName", str(name));
        keys["textureImageData"] = str(base64(compress(m_png, true)));
        ParticleSystem* system = load(name == up ? "escape1.plist" : "escape2.plist", keys);
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->getTexture(), nullptr);
        EXPECT_EQ(system->getTexture()->image().width(), 4)
            << "the embedded image, not the outside one";
        // Unlike a file that is merely missing, which falls back in silence, a refused name is
        // logged as an error even though the system still loads.
        ASSERT_EQ(errorLines(), 1u);
        EXPECT_EQ(log().lines()[0].text,
                  "Refused asset " + name + ": it leads outside the asset folder");
    }
    std::filesystem::remove(outside);
}

}  // namespace
}  // namespace kiln
