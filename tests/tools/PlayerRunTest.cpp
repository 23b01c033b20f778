#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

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

// A pixel is dark when none of red, green and blue is above a trace: the window's clear colour
// shows where no picture covers it.
bool isDark(std::uint32_t rgba) {
    return (rgba >> 24) <= 8 && ((rgba >> 16) & 0xff) <= 8 && ((rgba >> 8) & 0xff) <= 8;
}

// The share of dark pixels on the line of pixels `inset` in from one edge (0 left, 1 right,
// 2 top, 3 bottom).
double darkShare(const kiln::Image& image, int edge, int inset) {
    const bool column = edge < 2;
    const int length = column ? image.height() : image.width();
    const int at = (edge % 2 == 0) ? inset : (column ? image.width() : image.height()) - 1 - inset;
    int dark = 0;
    for (int i = 0; i < length; ++i)
        dark += isDark(column ? image.pixelRGBA(at, i) : image.pixelRGBA(i, at)) ? 1 : 0;
    return static_cast<double>(dark) / length;
}

// The edges of a shot along which a dark band runs beside a picture: the outermost line is
// dark all along while the line a few pixels in is a picture nearly all along (a scene that
// is dark across, as under a spotlight's mask, has no band).
std::string edgeBands(const kiln::Image& image) {
    static const char* const kEdges[] = {"left", "right", "top", "bottom"};
    std::string bands;
    for (int edge = 0; edge < 4; ++edge)
        if (darkShare(image, edge, 0) == 1.0 && darkShare(image, edge, 4) < 0.1)
            bands += std::string(bands.empty() ? "" : ", ") + kEdges[edge];
    return bands;
}

// The patients chosen on the selection screen, in order, told by where each choice's
// celebration burst appears (0 for a burst elsewhere).
std::vector<int> patientsChosen(const std::vector<Json>& events) {
    const double seats[4][2] = {{218, 637}, {527, 637}, {235, 294}, {533, 299}};
    std::vector<int> chosen;
    for (const Json& e : events) {
        if (e["ev"].text != "particle" || e["file"].text != "dent_level_part.plist")
            continue;
        int patient = 0;
        for (int n = 0; n < 4; ++n)
            if (e["x"].number == seats[n][0] && e["y"].number == seats[n][1])
                patient = n + 1;
        chosen.push_back(patient);
    }
    return chosen;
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
    EXPECT_EQ(patientsChosen(test::traceEvents(result)), std::vector<int>{3});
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

// The built-in demo plays to its last scene with every file found and no error logged, and
// its sound, mixed as the window mixes it, never reaches full scale.
TEST(PlayerRunTest, TheDemoReachesItsLastSceneCleanly) {
    if (!TUVRINA_PLAYER_HAS_PACK && !std::filesystem::is_directory(TUVRINA_PLAYER_PACK))
        GTEST_SKIP() << "this build makes no asset pack";
    TempFolder work;
    // Half the design size in each direction: the same play, a quarter of the pixels to fill.
    const PlayerResult result =
        runPlayer({"--demo", "--trace", "--size", "384x512", "--shots", work.file("shots"),
                   "--audio-out", work.file("demo.wav")},
                  work);
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::optional<test::WavSound> sound = test::readWav(work.file("demo.wav"));
    ASSERT_TRUE(sound);
    EXPECT_GT(sound->seconds(), 60.0);
    EXPECT_EQ(sound->fullScaleSamples(), 0u);
    EXPECT_LE(sound->peak(), static_cast<int>(kiln::SoundMixer::kCeiling * 32767.0f) + 1);
    EXPECT_GT(sound->levelBetween(0.0, sound->seconds()), -40.0);  // and it is not silence
    const std::vector<Json> events = test::traceEvents(result);

    std::vector<std::string> scenes;
    int particles = 0;
    for (const Json& e : events) {
        if (e["ev"].text == "scene")
            scenes.push_back(e["name"].text);
        if (e["ev"].text == "particle") {
            ++particles;
            const std::string& file = e["file"].text;
            EXPECT_TRUE(file.size() > 6 && file.substr(file.size() - 6) == ".plist") << file;
        }
        if (e["ev"].text == "log") {
            EXPECT_NE(e["level"].text, "error") << e["text"].text;
            EXPECT_EQ(e["text"].text.find("missing file"), std::string::npos) << e["text"].text;
        }
    }
    EXPECT_GT(particles, 0);
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.front(), "SplashActivity");
    EXPECT_EQ(scenes.back(), kDemoLastScene);
    // Each of the four patients is chosen (its celebration bursts where it sits) and shown.
    EXPECT_EQ(patientsChosen(events), (std::vector<int>{2, 3, 4, 1}));
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "Teeth_View"), 4);
    // Quiet: a progress line per stage, none of the game's debug lines.
    const std::string last = "demo stage " + std::to_string(demoStages().size()) + " of " +
                             std::to_string(demoStages().size()) + ": " + kDemoLastScene;
    EXPECT_NE(result.errors.find("demo stage 1 of "), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find(last), std::string::npos) << result.errors;
    EXPECT_EQ(result.errors.find("debug "), std::string::npos) << result.errors;

    // Every shot the demo names was written, shows something with no dark band along a window
    // edge, and the contact sheet holds them.
    Script demo;
    ScriptError error;
    ASSERT_TRUE(parseScript(demoScript(), demo, error)) << error.message;
    int shots = 0;
    for (const ScriptCommand& c : demo.commands) {
        if (c.kind != ScriptCommand::Kind::Shot)
            continue;
        ++shots;
        kiln::Image image;
        ASSERT_TRUE(image.loadFile(work.file("shots/" + c.text))) << c.text;
        std::set<std::uint32_t> colours;
        for (int y = 0; y < image.height(); y += 16)
            for (int x = 0; x < image.width(); x += 16)
                colours.insert(image.pixelRGBA(x, y));
        EXPECT_GT(colours.size(), 8u) << c.text << " looks blank";
        EXPECT_EQ(edgeBands(image), "") << c.text << " has a dark band at these window edges";
    }
    EXPECT_GE(shots, 4);
    kiln::Image sheet;
    ASSERT_TRUE(sheet.loadFile(work.file("shots/contact-sheet.png")));
    EXPECT_GE(sheet.width(), 4 * 192);
    EXPECT_GE(sheet.height(), ((shots + 3) / 4) * 256);
    EXPECT_TRUE(result.errors.find(std::to_string(shots) + " shots and ") != std::string::npos)
        << result.errors;
    // Beside it, the scenes sheet: a start and an end tile for each scene the demo visits
    // (it takes shots in every one), three visits (six 192 x 256 tiles) a row.
    kiln::Image scenesSheet;
    ASSERT_TRUE(scenesSheet.loadFile(work.file("shots/scenes-sheet.png")));
    const int tiles = 2 * static_cast<int>(scenes.size());
    EXPECT_EQ(scenesSheet.width(), 8 + 6 * (192 + 8));
    EXPECT_EQ(scenesSheet.height(), 8 + ((tiles + 5) / 6) * (256 + 8));
}

}  // namespace
}  // namespace tuvrina::player
