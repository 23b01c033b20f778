// The monkey's checks against a running game with faults put in by hand, its event stream,
// and whole monkey runs of the player.

#include "Monkey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <set>

#include "GameHost.h"
#include "JniLaunch.h"
#include "PlayerProcess.h"
#include "Script.h"
#include "StartScene.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "render/RenderDevice.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "storage/TextureCache.h"

namespace tuvrina::player {
namespace {

using test::PlayerResult;
using test::TempFolder;

// One game for the whole test program (the engine is process-wide), started without GL on
// first use and ended after the last test.
class RunningGame : public ::testing::Environment {
public:
    // Null (the test should skip) without the asset pack.
    static GameHost* host() {
        if (!s_tried) {
            s_tried = true;
            const char* assets = std::getenv("KILN_TEST_ASSETS");
            if (!assets)
                return nullptr;
            s_data = std::make_unique<TempFolder>();
            GameHost::Options options;
            options.resourceRoot = assets;
            options.writableFolder = s_data->path();
            options.bridge = std::make_unique<JniLaunch>(options.writableFolder);
            s_host = std::make_unique<GameHost>(std::move(options), s_trace);
            kiln::setLogEcho(false);
            if (!s_host->start(kiln::RenderDevice::createWithoutGL()))
                s_host.reset();
        }
        return s_host.get();
    }
    static const TempFolder& data() { return *s_data; }
    void TearDown() override {
        s_host.reset();
        s_data.reset();
    }

private:
    static inline bool s_tried = false;
    static inline Trace s_trace;
    static inline std::unique_ptr<TempFolder> s_data;
    static inline std::unique_ptr<GameHost> s_host;
};

[[maybe_unused]] ::testing::Environment* const kRunningGame =
    ::testing::AddGlobalTestEnvironment(new RunningGame);

class RunningGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RunningGame::host())
            GTEST_SKIP() << "needs the asset pack (KILN_TEST_ASSETS)";
    }
    GameHost& host() { return *RunningGame::host(); }
    kiln::Node& layer() { return *host().runningScene()->getChildren().front(); }
    // Begins `scene` as `start-scene` does.
    void beginScene(const std::string& scene, int patient) {
        ASSERT_TRUE(startScene(scene, patient));
        host().stepFixedFrame();
        ASSERT_EQ(host().runningSceneClass(), scene);
    }
};

class GameChecksTest : public RunningGameTest {
protected:
    void SetUp() override {
        RunningGameTest::SetUp();
        checks = std::make_unique<GameChecks>(RunningGame::data().path());
    }

    // Begins `scene` as `start-scene` does and checks.
    std::string begin(const std::string& scene, int patient = 1) {
        const std::string before = host().runningSceneClass();
        beginScene(scene, patient);
        return checks->afterCommand(host(), "start-scene", before);
    }
    std::string afterWait() {
        host().stepFixedFrame();
        return checks->afterCommand(host(), "wait", host().runningSceneClass());
    }

    std::unique_ptr<GameChecks> checks;
};

TEST_F(GameChecksTest, AGamePlayedNormallyPassesThem) {
    EXPECT_EQ(begin("Teeth_View"), "");
    host().touchAt(GameHost::Phase::Down, 0, {400, 500});
    host().touchAt(GameHost::Phase::Down, 1, {200, 300});
    host().touchAt(GameHost::Phase::Up, 0, {400, 500});
    host().touchAt(GameHost::Phase::Up, 1, {200, 300});
    EXPECT_EQ(afterWait(), "");
    EXPECT_GT(checks->lastNodeCount(), 20u);
    // The game's own files may be written.
    std::ofstream(RunningGame::data().file("Save_Temp.png")) << "png";
    EXPECT_EQ(afterWait(), "");
    const std::string before = host().runningSceneClass();
    host().backKey();
    EXPECT_EQ(checks->afterCommand(host(), "back", before), "");
    EXPECT_EQ(afterWait(), "");
}

TEST_F(GameChecksTest, AnErrorLineFailsWithItsText) {
    ASSERT_EQ(begin("HelloWorld"), "");
    kiln::logError("Cannot load image %s", "x.png");
    EXPECT_EQ(afterWait(), "error-level log line: Cannot load image x.png");
    // Reported once.
    EXPECT_EQ(afterWait(), "");
}

struct TransformFault {
    const char* name;
    void (*apply)(kiln::Node& node);
    const char* faultPart;
};

const TransformFault kTransformFaults[] = {
    {"NaNPosition", [](kiln::Node& n) { n.setPositionX(std::numeric_limits<float>::quiet_NaN()); },
     "a transform value of Node (tag 77) is not finite"},
    {"InfiniteRotation",
     [](kiln::Node& n) { n.setRotation(std::numeric_limits<float>::infinity()); }, "not finite"},
    // Each scale is finite; the transform to the scene overflows.
    {"OverflowingScales",
     [](kiln::Node& n) {
         n.setScale(1e30f);
         kiln::Node* child = kiln::Node::create();
         child->setScale(1e30f);
         child->setPosition(1, 1);
         n.addChild(child);
     },
     "to the scene is not finite"},
};

class GameChecksTransforms : public GameChecksTest,
                             public ::testing::WithParamInterface<TransformFault> {};

TEST_P(GameChecksTransforms, AreFound) {
    ASSERT_EQ(begin("Tongue_View"), "");
    kiln::Node* node = kiln::Node::create();
    node->setTag(77);
    layer().addChild(node);
    GetParam().apply(*node);
    const std::string fault = checks->afterCommand(host(), "wait", "Tongue_View");
    EXPECT_NE(fault.find(GetParam().faultPart), std::string::npos) << fault;
    layer().removeChild(node);
}

INSTANTIATE_TEST_SUITE_P(Faults, GameChecksTransforms, ::testing::ValuesIn(kTransformFaults),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GameChecksTest, TooManyNodesFail) {
    ASSERT_EQ(begin("Level_Screen"), "");
    kiln::Node* heap = kiln::Node::create();
    for (std::size_t i = 0; i < GameChecks::kMaxNodes; ++i)
        heap->addChild(kiln::Node::create());
    layer().addChild(heap);
    EXPECT_EQ(checks->afterCommand(host(), "wait", "Level_Screen"),
              "the running scene holds more than 5000 nodes");
    layer().removeChild(heap);
    EXPECT_EQ(afterWait(), "");
}

TEST_F(GameChecksTest, AFileTheGameDoesNotWriteFails) {
    ASSERT_EQ(begin("HelloWorld"), "");
    std::ofstream(RunningGame::data().file("UserDefault.xml.tmp-AbC123")) << "left over";
    EXPECT_EQ(afterWait(), "a file the game does not write appeared: UserDefault.xml.tmp-AbC123");
}

TEST_F(GameChecksTest, BackThatDoesNotLeaveFails) {
    ASSERT_EQ(begin("ToungeDoctorPhase5"), "");
    // As if Back had been pressed: the scene is still there a frame later.
    EXPECT_EQ(checks->afterCommand(host(), "back", "ToungeDoctorPhase5"),
              "Back did not leave ToungeDoctorPhase5");
    // Where Back leaves nothing (the title), staying is right.
    ASSERT_EQ(begin("HelloWorld"), "");
    EXPECT_EQ(checks->afterCommand(host(), "back", "HelloWorld"), "");
}

// What Back does in every scene: the scene it leads to, or "" where it stays. The monkey's
// check must expect a new scene after Back exactly where the game leaves.
struct BackCase {
    const char* scene;
    const char* leadsTo;
};

void PrintTo(const BackCase& c, std::ostream* out) {
    *out << c.scene;
}

constexpr BackCase kBackCases[] = {
    {"SplashActivity", ""},
    {"HelloWorld", ""},
    {"Level_Screen", "HelloWorld"},
    {"Teeth_View", "Level_Screen"},
    {"Tongue_View", "Level_Screen"},
    {"Tongue_Cleaner_View", "Level_Screen"},
    {"Tongue_Treatment", "Level_Screen"},
    {"ToungeDoctorPhase5", "Level_Screen"},
    {"ToungeDoctorPhase6", "Level_Screen"},
};

TEST(BackCasesTest, NameEveryScene) {
    std::set<std::string> named, scenes(kStartScenes.begin(), kStartScenes.end());
    for (const BackCase& c : kBackCases)
        named.insert(c.scene);
    EXPECT_EQ(named, scenes);
}

class BackCheckTest : public GameChecksTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackCheckTest, ExpectsANewSceneExactlyWhereBackLeaves) {
    const BackCase& c = GetParam();
    const bool leaves = *c.leadsTo != '\0';
    EXPECT_EQ(backLeaves(c.scene), leaves);
    // The game's own Back passes the check and leads where it should.
    ASSERT_EQ(begin(c.scene), "");
    host().backKey();
    EXPECT_EQ(checks->afterCommand(host(), "back", c.scene), "");
    host().stepFixedFrame();
    EXPECT_EQ(host().runningSceneClass(), leaves ? c.leadsTo : c.scene);
    // A Back the game did not act on fails the check where Back must leave, and only there.
    ASSERT_EQ(begin(c.scene), "");
    EXPECT_EQ(checks->afterCommand(host(), "back", c.scene),
              leaves ? "Back did not leave " + std::string(c.scene) : "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, BackCheckTest, ::testing::ValuesIn(kBackCases),
                         [](const ::testing::TestParamInfo<BackCase>& param) {
                             return std::string(param.param.scene);
                         });

TEST_F(GameChecksTest, AScenesObjectsKeptAliveAfterItIsLeftFailOnItsNextBeginning) {
    ASSERT_EQ(begin("Teeth_View", 2), "");
    ASSERT_EQ(begin("Tongue_Cleaner_View", 2), "");
    EXPECT_EQ(begin("Teeth_View", 2), "");  // all of the first visit was freed
    // Something holds on to the scene's layer, and with it the whole tree.
    kiln::Node* kept = &layer();
    kept->retain();
    // Found on beginning the next scene that has been begun before.
    const std::string fault = begin("Tongue_Cleaner_View", 2);
    EXPECT_NE(fault.find("more than the first time"), std::string::npos) << fault;
    EXPECT_NE(fault.find("Tongue_Cleaner_View (patient 2)"), std::string::npos) << fault;
    kept->release();
    host().stepFixedFrame();
    EXPECT_EQ(begin("Teeth_View", 2), "");
}

// Soak: a hundred times through every scene, each patient in turn, a second in each; the
// live objects and the cached texture memory end where they were after the first rounds
// (which fill the caches with every scene's and every patient's images).
class SoakTest : public RunningGameTest {
protected:
    void cycle(int patient) {
        for (const char* scene : kStartScenes) {
            beginScene(scene, patient);
            for (int frame = 0; frame < 60; ++frame)
                host().stepFixedFrame();
        }
        // The cycle ends where it begins, on the splash.
        beginScene(kStartScenes[0], patient);
    }
};

TEST_F(SoakTest, AHundredCyclesThroughEverySceneLeaveObjectsAndTextureMemoryWhereTheyWere) {
    for (int patient = 1; patient <= kPatientCount; ++patient)
        cycle(patient);
    const std::size_t objects = kiln::Ref::liveCount();
    const std::size_t textureBytes = kiln::TextureCache::getInstance()->totalBytes();
    ASSERT_GT(textureBytes, 0u);
    for (int round = 0; round < 100; ++round) {
        cycle(1 + round % kPatientCount);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(kiln::Ref::liveCount(), objects);
    EXPECT_EQ(kiln::TextureCache::getInstance()->totalBytes(), textureBytes);
}

TEST(MonkeyEventsTest, TheSameSeedGivesTheSameLinesAndOthersDiffer) {
    const auto lines = [](std::uint64_t seed) {
        MonkeyEvents events(seed);
        std::vector<std::string> all;
        for (int i = 0; i < 400; ++i)
            for (std::string& line : events.next(nullptr))
                all.push_back(std::move(line));
        return all;
    };
    const std::vector<std::string> first = lines(42);
    EXPECT_EQ(first, lines(42));
    EXPECT_NE(first, lines(43));
    // Every line is a script line, and every kind of event comes up.
    std::set<std::string> kinds;
    std::set<int> fingers;
    for (const std::string& line : first) {
        Script script;
        ScriptError error;
        ASSERT_TRUE(parseScript(line, script, error)) << line << ": " << error.message;
        ASSERT_EQ(script.commands.size(), 1u);
        const ScriptCommand& c = script.commands[0];
        kinds.insert(commandName(c.kind));
        if (c.kind == ScriptCommand::Kind::Down)
            fingers.insert(fingerOf(c));
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"tap", "down", "move", "up", "cancel", "drag", "back",
                                            "background", "foreground", "java", "wait"}));
    EXPECT_EQ(fingers, (std::set<int>{0, 1, 2}));
}

#if TUVRINA_PLAYER_HAS_PACK
TEST(MonkeyRunTest, ASeededRunOverEverySceneHoldsAndSaysHowFast) {
    TempFolder work;
    const PlayerResult result = runPlayer({"--monkey", "7", "--events", "2400"}, work);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.errors.find("monkey: seed 7: 2400 events in "), std::string::npos)
        << result.errors;
    EXPECT_NE(result.errors.find("all checks held"), std::string::npos) << result.errors;
    // A whole run begins with the hostile files folders and the killed writes.
    EXPECT_NE(result.errors.find("monkey: the file cases held ("), std::string::npos)
        << result.errors;
}

// With a pack of its first image only, every other image fails to load: the first error fails
// the run, and the script printed fails the same way when played with --check.
TEST(MonkeyRunTest, AFailurePrintsTheSeedAndAScriptThatReproducesIt) {
    TempFolder work;
    std::filesystem::create_directories(work.file("no-pack"));
    std::filesystem::copy_file(std::string(TUVRINA_PLAYER_PACK) + "/splash_plomvek_portarit.png",
                               work.file("no-pack/splash_plomvek_portarit.png"));
    const PlayerResult result =
        // One scene: the file cases of a whole run need the title's share button.
        runPlayer({"--monkey", "11", "--events", "100", "--start-scene", "HelloWorld", "--assets",
                   work.file("no-pack")},
                  work);
    EXPECT_EQ(result.status, 1);
    const std::string head = "monkey: seed 11: failed at event ";
    ASSERT_NE(result.errors.find(head), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("error-level log line: Cannot load image"), std::string::npos)
        << result.errors;
    const std::string intro = "(--script FILE --check):\n";
    const std::size_t start = result.errors.find(intro);
    const std::size_t end = result.errors.find("monkey: seed 11: ", start);
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const std::string script =
        result.errors.substr(start + intro.size(), end - start - intro.size());
    EXPECT_EQ(script.rfind("size 768 1024\nseed ", 0), 0u) << script;
    EXPECT_NE(script.find("\nstart-scene "), std::string::npos) << script;

    work.write("repro.txt", script);
    const PlayerResult replay = runPlayer(
        {"--script", work.file("repro.txt"), "--check", "--assets", work.file("no-pack")}, work);
    EXPECT_EQ(replay.status, 3) << replay.errors;
    EXPECT_NE(replay.errors.find("check failed: error-level log line: Cannot load image"),
              std::string::npos)
        << replay.errors;
}

TEST(MonkeyRunTest, StartSceneBeginsInAnySceneWithThePatientChosen) {
    TempFolder work;
    work.write("s.txt",
               "expect-scene Teeth_View\n"
               "dump\n"
               "start-scene Tongue_View 4\n"
               "expect-scene Tongue_View\n"
               "dump\n"
               "back\n"
               "wait 0.1\n"
               "expect-scene Level_Screen\n");
    const PlayerResult result = runPlayer({"--script", work.file("s.txt"), "--start-scene",
                                           "Teeth_View", "--patient", "3", "--check"},
                                          work);
    ASSERT_EQ(result.status, 0) << result.errors;
    // The patient's own images are shown: "Char3_..." in the first scene, "Char4_..." after.
    bool sawThree = false, sawFour = false, sawOther = false;
    for (const std::string& line : result.lines) {
        sawThree = sawThree || line.find("\"image\":\"Char3_") != std::string::npos;
        sawFour = sawFour || line.find("\"image\":\"Char4_") != std::string::npos;
        sawOther = sawOther || line.find("\"image\":\"Char1_") != std::string::npos ||
                   line.find("\"image\":\"Char2_") != std::string::npos;
    }
    EXPECT_TRUE(sawThree);
    EXPECT_TRUE(sawFour);
    EXPECT_FALSE(sawOther);
}

TEST(MonkeyRunTest, BadMonkeyAndStartSceneOptionsAreRefused) {
    TempFolder work;
    EXPECT_EQ(runPlayer({"--monkey", "x"}, work).status, 2);
    EXPECT_EQ(runPlayer({"--monkey", "1", "--events", "-5"}, work).status, 2);
    EXPECT_EQ(runPlayer({"--start-scene", "Nowhere", "--demo"}, work).status, 2);
    EXPECT_EQ(runPlayer({"--start-scene", "Teeth_View", "--patient", "5", "--demo"}, work).status,
              2);
}
#endif

}  // namespace
}  // namespace tuvrina::player
