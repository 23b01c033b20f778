#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "DemoEvents.h"
#include "DemoScript.h"
#include "PlayerProcess.h"
#include "Script.h"
#include "SoundMeter.h"
#include "audio/SoundMixer.h"
#include "storage/Image.h"

namespace tuvrina::player {
namespace {

using test::Json;
using test::PlayerResult;
using test::TempFolder;

const Json* firstEvent(const std::vector<Json>& events, const std::string& ev,
                       const std::string& key = {}, const std::string& text = {}) {
    for (const Json& e : events)
        if (e["ev"].text == ev && (key.empty() || e[key].text == text))
            return &e;
    return nullptr;
}

// `--patient N` makes the demo choose patient N and no other: its script, played as far as
// the teeth scene.
TEST(PlayerRunTest, TheDemoWithOnePatientChoosesOnlyThatOne) {
    if (!TUVRINA_PLAYER_HAS_PACK && !std::filesystem::is_directory(TUVRINA_PLAYER_PACK))
        GTEST_SKIP() << "this build makes no asset pack";
    TempFolder work;
    const PlayerResult printed = runPlayer({"--print-demo", "--patient", "3"}, work);
    ASSERT_EQ(printed.status, 0) << printed.errors;
    std::string script;
    for (const std::string& line : printed.lines) {
        script += line + "\n";
        if (line == "expect-scene Teeth_View")
            break;
    }
    work.write("three.txt", "size 384 512\n" + script);
    const PlayerResult result =
        runPlayer({"--script", work.file("three.txt"), "--trace", "--shots", work.path()}, work);
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(test::patientsChosen(test::traceEvents(result)), std::vector<int>{3});
    EXPECT_EQ(runPlayer({"--demo", "--patient", "5"}, work).status, 2);
}

TEST(PlayerRunTest, AFaultyScriptStopsWithStatusTwoNamingTheLine) {
    TempFolder work;
    work.write("walk.txt", "wait 0.1\n# fine so far\ntap 10\nwait 1\n");
    const PlayerResult result = runPlayer({"--script", work.file("walk.txt")}, work);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find(work.file("walk.txt") + ":3: 'tap' takes 2 numbers, got 1"),
              std::string::npos)
        << result.errors;
    // Refused before anything ran: no frame, no output.
    EXPECT_TRUE(result.lines.empty());
}

// What the player cannot run is refused at once with one line and status 2: a script that is
// a folder (it used to run as an empty script), an asset folder that is missing or holds no
// pack (thousands of error lines, then status 0), a duration that does not fit; and a huge
// word is quoted in part.
TEST(PlayerRunTest, WhatCannotRunIsRefusedWithOneLine) {
    TempFolder work;
    std::filesystem::create_directories(work.file("folder.txt"));
    std::filesystem::create_directories(work.file("empty"));
    work.write("s.txt", "wait 0.1\n");
    work.write("long.txt", "wait 0.1\nwait 1e9\n");
    work.write("huge.txt", std::string(10'000'000, 'w') + "\n");
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const Case cases[] = {
        {{"--script", work.file("folder.txt")},
         "tuvrina-player: cannot read " + work.file("folder.txt") + ": not a readable file"},
        {{"--script", work.file("missing.txt")},
         "tuvrina-player: cannot read " + work.file("missing.txt") + ": not a readable file"},
        {{"--script", work.file("s.txt"), "--assets", work.file("nowhere")},
         "tuvrina-player: --assets: " + work.file("nowhere") + " is not a folder"},
        {{"--script", work.file("s.txt"), "--assets", work.file("empty")},
         "tuvrina-player: --assets: " + work.file("empty") +
             " holds no asset pack (no splash_plomvek_portarit.png)"},
        {{"--monkey", "1", "--assets", work.file("empty")},
         "tuvrina-player: --assets: " + work.file("empty") + " holds no asset pack"},
        {{"--script", work.file("long.txt")},
         work.file("long.txt") +
             ":2: 'wait': the time 1e9 is longer than the limit of 600 seconds"},
        {{"--script", work.file("huge.txt")}, work.file("huge.txt") + ":1: unknown command 'www"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const PlayerResult result = runPlayer(c.args, work);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.errors.rfind(c.line, 0), 0u) << result.errors.substr(0, 500);
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1)
            << result.errors.substr(0, 500);
        EXPECT_LT(result.errors.size(), 400u);
        EXPECT_TRUE(result.lines.empty());
    }
}

TEST(PlayerRunTest, AFailedExpectationStopsWithStatusOne) {
    TempFolder work;
    work.write("s.txt", "wait 0.1\nexpect-scene Teeth_View\nshot never.png\n");
    const PlayerResult result =
        runPlayer({"--script", work.file("s.txt"), "--shots", work.path()}, work);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find(":2: expected scene Teeth_View, the running scene is "),
              std::string::npos)
        << result.errors;
    EXPECT_FALSE(std::filesystem::exists(work.file("never.png")));
}

// The trace: every line is one JSON object with "t" (never going back) and "ev", and the
// events of a short run are there with their fields.
TEST(PlayerRunTest, TraceAndDumpFormat) {
    TempFolder work;
    work.write("s.txt",
               "size 384 512\n"
               "seed 3\n"
               "wait 0.1\n"
               "java isAdColonyAdAvailable\n"
               "java ScaleMyView 90\n"
               "wait 0.6\n"
               "background\n"
               "wait 0.5\n"
               "foreground\n"
               "shot small.png\n"
               "dump\n"
               "tap 398 236\n"  // the play image, in design points on a half-size frame
               "wait 0.1\n"
               "expect-scene HelloWorld\n");
    const PlayerResult result = runPlayer({"--script", work.file("s.txt"), "--trace", "--shots",
                                           work.path(), "--data", work.file("data")},
                                          work);
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::vector<Json> events = test::traceEvents(result);
    ASSERT_FALSE(events.empty());

    const std::set<std::string> known = {"scene",
                                         "effect",
                                         "effect-stop",
                                         "effect-pause",
                                         "effect-resume",
                                         "effects-stop-all",
                                         "effects-pause-all",
                                         "effects-resume-all",
                                         "music",
                                         "music-stop",
                                         "music-pause",
                                         "music-resume",
                                         "volume",
                                         "particle",
                                         "bridge",
                                         "setting",
                                         "file",
                                         "log",
                                         "touch"};
    double last = 0;
    for (const Json& e : events) {
        EXPECT_EQ(e.keys()[0], "t");
        EXPECT_EQ(e.keys()[1], "ev");
        EXPECT_TRUE(known.count(e["ev"].text)) << e["ev"].text;
        EXPECT_EQ(e["t"].kind, Json::Kind::Number);
        EXPECT_GE(e["t"].number, last);
        last = e["t"].number;
    }
    EXPECT_NEAR(last, 1.2 + 2.0 / 60.0, 1e-6);  // simulated: the title's entry, 74 steps in

    const Json* scene = firstEvent(events, "scene");
    ASSERT_TRUE(scene);
    EXPECT_EQ((*scene)["t"].number, 0);
    EXPECT_EQ((*scene)["name"].text, "SplashActivity");
    // The tap reached the play image through the view: the music starts, the title follows.
    const Json* music = firstEvent(events, "music");
    ASSERT_TRUE(music);
    EXPECT_EQ((*music)["file"].text, "BGSOUND.m4a");
    EXPECT_TRUE((*music)["loop"].boolean);
    EXPECT_NEAR((*music)["t"].number, 1.2 + 1.0 / 60.0, 1e-6);  // up, one frame after down
    // The tap as the game got it: finger 0 down, then up a frame later, in window pixels (the
    // design's origin is bottom-left, the window's top-left).
    std::vector<const Json*> touches;
    for (const Json& e : events)
        if (e["ev"].text == "touch")
            touches.push_back(&e);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ((*touches[0])["phase"].text, "down");
    EXPECT_EQ((*touches[1])["phase"].text, "up");
    for (const Json* touch : touches) {
        EXPECT_EQ((*touch)["id"].number, 0);
        EXPECT_EQ((*touch)["x"].number, 199);
        EXPECT_EQ((*touch)["y"].number, 512 - 118);
    }
    EXPECT_NEAR((*touches[1])["t"].number - (*touches[0])["t"].number, 1.0 / 60.0, 1e-6);
    const Json* title = firstEvent(events, "scene", "name", "HelloWorld");
    ASSERT_TRUE(title);
    EXPECT_GT((*title)["t"].number, (*music)["t"].number);

    const Json* share = firstEvent(events, "bridge", "method", "showDialog");
    ASSERT_TRUE(share);
    EXPECT_EQ((*share)["class"].text, "org.kiln.lib.KilnHelper");
    ASSERT_EQ((*share)["args"].items.size(), 2u);
    EXPECT_EQ((*share)["args"].items[1].text, "AdColony ad Available");
    EXPECT_TRUE((*share)["found"].boolean);

    const Json* adColony = firstEvent(events, "setting", "key", "isAdColonyAdAvailable");
    ASSERT_TRUE(adColony);
    EXPECT_TRUE((*adColony)["value"].boolean);
    EXPECT_NEAR((*adColony)["t"].number, 0.1, 1e-6);
    const Json* ratio = nullptr;
    for (const Json& e : events)
        if (e["ev"].text == "setting" && e["key"].text == "Scale_Ratio")
            ratio = &e;  // the last one: after the launch's 1.0
    ASSERT_TRUE(ratio);
    EXPECT_EQ((*ratio)["value"].number, 0.91);
    const Json* file = firstEvent(events, "file", "name", "UserDefault.xml");
    ASSERT_TRUE(file);
    EXPECT_TRUE(firstEvent(events, "log", "text", "90 View Scale"));

    // Background and foreground with sound on: both volumes to 0 at 0.7 s, back to 10 at 1.2 s
    // (no frames in between, but the clock goes on).
    std::vector<std::pair<double, double>> musicVolumes;
    for (const Json& e : events)
        if (e["ev"].text == "volume" && e.has("music"))
            musicVolumes.emplace_back(e["t"].number, e["music"].number);
    ASSERT_GE(musicVolumes.size(), 2u);
    EXPECT_NEAR(musicVolumes[0].first, 0.7, 1e-6);
    EXPECT_EQ(musicVolumes[0].second, 0);
    EXPECT_NEAR(musicVolumes[1].first, 1.2, 1e-6);
    EXPECT_EQ(musicVolumes[1].second, 10);

    // The dump: objects without "ev", the scene first, its layer next.
    std::vector<Json> nodes;
    for (const std::string& line : result.lines) {
        std::optional<Json> json = test::JsonReader::parse(line);
        if (json && !json->has("ev"))
            nodes.push_back(*json);
    }
    ASSERT_GE(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]["type"].text, "Scene");
    EXPECT_EQ(nodes[0]["depth"].number, 0);
    EXPECT_NEAR(nodes[0]["scaleY"].number, 0.91, 1e-6);  // ScaleMyView squeezed it
    EXPECT_EQ(nodes[1]["class"].text, "SplashActivity");
    EXPECT_EQ(nodes[1]["depth"].number, 1);

    // The shot has the script's frame size.
    kiln::Image shot;
    ASSERT_TRUE(shot.loadFile(work.file("small.png")));
    EXPECT_EQ(shot.width(), 384);
    EXPECT_EQ(shot.height(), 512);
}

// Two fingers at once: each touch reaches the game, and the trace, with its own id.
TEST(PlayerRunTest, ScriptFingersReachTheGameWithTheirIds) {
    TempFolder work;
    work.write("s.txt",
               "size 384 512\n"
               "down 0 100 200\n"
               "down 2 300 200\n"
               "move 2 310 220\n"
               "up 0 100 200\n"
               "up 2 310 220\n");
    const PlayerResult result =
        runPlayer({"--script", work.file("s.txt"), "--trace", "--data", work.file("data")}, work);
    ASSERT_EQ(result.status, 0) << result.errors;
    std::vector<std::string> touches;
    for (const Json& e : test::traceEvents(result))
        if (e["ev"].text == "touch")
            touches.push_back(e["phase"].text + " " + std::to_string(int(e["id"].number)) + " " +
                              std::to_string(int(e["x"].number)) + " " +
                              std::to_string(int(e["y"].number)));
    EXPECT_EQ(touches, (std::vector<std::string>{"down 0 50 412", "down 2 150 412",
                                                 "move 2 155 402", "up 0 50 412", "up 2 155 402"}));
}

#if TUVRINA_PLAYER_HAS_PACK
// A finger held on the title while the app goes to the background and lifted while it is away
// is cancelled by the going away: the first tap after the return works. A cancelled finger
// ends too.
TEST(PlayerRunTest, AFingerHeldAcrossTheBackgroundLeavesTheFirstTapAfterTheReturnWorking) {
    TempFolder work;
    work.write("s.txt",
               "seed 1\nwait 0.5\ntap 398 236\nwait 3.3\nexpect-scene HelloWorld\n"
               "down 0 200 600\ndown 1 600 600\ncancel 1 600 600\n"
               "background\nup 0 200 600\nwait 0.5\nforeground\n"
               "tap 478 175\nwait 0.7\nexpect-scene Level_Screen\n");
    const PlayerResult result =
        runPlayer({"--script", work.file("s.txt"), "--data", work.file("data")}, work);
    EXPECT_EQ(result.status, 0) << result.errors;
}
#endif

}  // namespace
}  // namespace tuvrina::player
