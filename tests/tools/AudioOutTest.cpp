#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "PlayerProcess.h"
#include "SoundMeter.h"
#include "audio/SoundMixer.h"

namespace tuvrina::player {
namespace {

using test::Json;
using test::PlayerResult;
using test::TempFolder;

bool havePack() {
    return TUVRINA_PLAYER_HAS_PACK || std::filesystem::is_directory(TUVRINA_PLAYER_PACK);
}

// The title with its sound switch: the music plays, the switch turns everything off and on,
// and the app goes to the background and back with sound on, then with sound off.
constexpr const char* kTitleScript = R"(wait 0.5
tap 398 236          # the splash's play image: the music starts, the title opens
wait 3.5
tap 80 250           # sound off
wait 1.5
tap 80 250           # sound on
wait 1.5
background
wait 1.0
foreground
wait 1.5
tap 80 250           # sound off
wait 0.5
background
wait 0.5
foreground
wait 1.0
expect-scene HelloWorld
)";

// Music volume changes in the trace, in order: (time, volume).
std::vector<std::pair<double, double>> musicVolumes(const std::vector<Json>& events) {
    std::vector<std::pair<double, double>> volumes;
    for (const Json& e : events)
        if (e["ev"].text == "volume" && e.has("music"))
            volumes.emplace_back(e["t"].number, e["music"].number);
    return volumes;
}

TEST(AudioOutTest, TheTitlesMusicFollowsTheSoundSwitchAndTheBackground) {
    if (!havePack())
        GTEST_SKIP() << "this build makes no asset pack";
    TempFolder work;
    work.write("title.txt", kTitleScript);
    const PlayerResult result = runPlayer(
        {"--script", work.file("title.txt"), "--trace", "--audio-out", work.file("title.wav")},
        work);
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::optional<test::WavSound> wav = test::readWav(work.file("title.wav"));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->rate, 44100);
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->bits, 16);
    // The file covers the run's simulated time, 735 frames a step: waits of 11.5 s and one
    // step for each of the four taps, the time in the background included.
    EXPECT_EQ(wav->frames(), (690u + 4u) * 735u);

    const std::vector<Json> events = test::traceEvents(result);
    double musicStart = -1;
    for (const Json& e : events)
        if (e["ev"].text == "music" && musicStart < 0)
            musicStart = e["t"].number;
    ASSERT_GT(musicStart, 0.4);
    // The music starts in the file where the trace says it starts.
    EXPECT_LT(wav->levelBetween(0.0, musicStart), test::kSilenceDb + 1) << "sound before the music";
    EXPECT_GT(wav->levelBetween(musicStart, musicStart + 2.0 / 60.0), -60.0);

    // Between two volume changes the level is the state's: music heard at 10, silence at 0.
    const std::vector<std::pair<double, double>> volumes = musicVolumes(events);
    // Splash 10; off, on; background 0, foreground 10; off; the second background and
    // foreground (sound off) leave the volumes alone.
    ASSERT_EQ(volumes.size(), 6u);
    int heard = 0, silent = 0;
    for (std::size_t i = 0; i < volumes.size(); ++i) {
        const double from = volumes[i].first + 0.05;
        const double to = i + 1 < volumes.size() ? volumes[i + 1].first : wav->seconds();
        const double level = wav->levelBetween(from, to);
        if (volumes[i].second > 0) {
            EXPECT_GT(level, -45.0) << "no music from " << from << " s to " << to << " s";
            ++heard;
        } else {
            EXPECT_LT(level, test::kSilenceDb + 1) << "sound from " << from << " s to " << to;
            ++silent;
        }
    }
    EXPECT_EQ(heard, 3);
    EXPECT_EQ(silent, 3);
    // The last span holds the background and foreground with sound off: still silent.
    EXPECT_GT(wav->seconds() - volumes.back().first, 2.0);

    // The switch's click, heard over the music where the trace has it: the frames it sounds
    // in with sound on are louder than the music's frames around them.
    const std::vector<double> levels = wav->frameLevels();
    const std::vector<bool> click =
        test::soundingFrames(events, "other button.mp3", levels.size(), 0.2);
    const std::size_t turnedOn = static_cast<std::size_t>(std::lround(volumes[2].first * 60.0));
    ASSERT_TRUE(click[turnedOn]);
    ASSERT_FALSE(click[turnedOn + 30]);
    double clickLevel = test::kSilenceDb, musicLevel = test::kSilenceDb;
    for (std::size_t n = turnedOn; n < turnedOn + 12; ++n)
        clickLevel = std::max(clickLevel, levels[n]);
    for (std::size_t n = turnedOn + 30; n < turnedOn + 60; ++n)
        musicLevel = std::max(musicLevel, levels[n]);
    EXPECT_GT(clickLevel, musicLevel + 3.0);
}

// The same script gives the same file, byte for byte.
TEST(AudioOutTest, AScriptedRunGivesTheSameFileEveryTime) {
    if (!havePack())
        GTEST_SKIP() << "this build makes no asset pack";
    TempFolder work;
    work.write("s.txt",
               "wait 0.3\ntap 398 236\nwait 2.5\ntap 80 250\nwait 0.2\ntap 80 250\n"
               "wait 1.0\n");
    for (const char* name : {"a.wav", "b.wav"}) {
        const PlayerResult result =
            runPlayer({"--script", work.file("s.txt"), "--audio-out", work.file(name)}, work);
        ASSERT_EQ(result.status, 0) << result.errors;
    }
    const std::string a = test::readFile(work.file("a.wav"));
    EXPECT_GT(a.size(), 44u + 4u * 44100u * 3u);
    EXPECT_TRUE(a == test::readFile(work.file("b.wav")));
    // Nothing is left beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(work.path()))
        files += entry.path().filename().string().find(".wav") != std::string::npos;
    EXPECT_EQ(files, 2);
}

TEST(AudioOutTest, AFileThatCannotBeWrittenStopsTheRunBeforeItStarts) {
    TempFolder work;
    work.write("s.txt", "wait 0.1\n");
    const PlayerResult result = runPlayer(
        {"--script", work.file("s.txt"), "--audio-out", work.file("no/such/folder/x.wav")}, work);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("player: --audio-out: cannot create a file beside"),
              std::string::npos)
        << result.errors;
    EXPECT_TRUE(result.lines.empty());
}

// A pack whose music is empty and whose button sound is noise: each is named in one log line
// whether the run plays silently (the trace's recording backend) or mixes (--audio-out), and
// the game goes on.
TEST(AudioOutTest, ABrokenSoundIsNamedOnceInEveryKindOfRun) {
    if (!havePack())
        GTEST_SKIP() << "this build makes no asset pack";
    TempFolder work;
    const std::string pack = work.file("pack");
    std::filesystem::create_directories(pack);
    // Copies: a link that leads outside the asset folder is refused.
    for (const auto& entry : std::filesystem::directory_iterator(TUVRINA_PLAYER_PACK))
        std::filesystem::copy_file(entry.path(), pack + "/" + entry.path().filename().string());
    std::filesystem::remove(pack + "/BGSOUND.m4a");
    std::filesystem::remove(pack + "/other button.mp3");
    work.write("pack/BGSOUND.m4a", "");
    work.write("pack/other button.mp3", std::string(3000, '\x5a'));
    work.write("s.txt",
               "wait 0.3\ntap 398 236\nwait 2.5\ntap 80 250\nwait 0.2\ntap 80 250\n"
               "wait 0.5\nexpect-scene HelloWorld\n");
    for (const bool mixed : {false, true}) {
        std::vector<std::string> args = {"--script", work.file("s.txt"), "--trace", "--assets",
                                         pack};
        if (mixed)
            args.insert(args.end(), {"--audio-out", work.file("out.wav")});
        const PlayerResult result = runPlayer(args, work);
        ASSERT_EQ(result.status, 0) << result.errors;
        std::vector<std::string> sounds;
        for (const Json& e : test::traceEvents(result))
            if (e["ev"].text == "log" && e["text"].text.find("Sound: ") == 0)
                sounds.push_back(e["level"].text + " " + e["text"].text);
        EXPECT_EQ(sounds, (std::vector<std::string>{
                              "error Sound: cannot play BGSOUND.m4a: the file is empty",
                              "error Sound: cannot play other button.mp3: not a sound file"}))
            << (mixed ? "with --audio-out" : "silent");
    }
    const std::optional<test::WavSound> wav = test::readWav(work.file("out.wav"));
    ASSERT_TRUE(wav);
    EXPECT_GT(wav->seconds(), 3.0);
}

// A teeth tool held on each of its targets in turn, as the demo does: a move every frame, 56
// moves a target (51 wear it away), and the scene dumped after every move. The tool's loop
// is heard in the frames in which the dumps show that the move worked (a target or, for the
// brush, a bubble of foam changed), and falls silent in the frames of the spare moves that
// find nothing left to do.
struct WorkCase {
    const char* name;
    const char* loop;
    double trayX;       // the tool's button
    double tipX, tipY;  // the tip's offset from the finger
    // The images of what the tool works, "%d" from 1: the targets (worn away at the end) and
    // the others it changes ("" for none).
    const char* targets;
    const char* others;
    std::vector<int> teeth;  // the teeth the finger holds the tip on, in order
};

void PrintTo(const WorkCase& c, std::ostream* out) {
    *out << c.name;
}

// Where the scene puts the teeth (design points).
constexpr double kToothPoints[12][2] = {{333, 429}, {363, 418}, {399, 415}, {422, 420},
                                        {436, 430}, {451, 449}, {340, 379}, {353, 373},
                                        {373, 370}, {393, 371}, {415, 374}, {433, 381}};
constexpr int kMovesPerTarget = 56;
// Frames held off every target after the pick, so the pick's click has ended.
constexpr int kRestFrames = 40;

// The dump's patterns for the images of `pattern`, numbered 1 to 99 ("black%d.png":
// "black?.png black??.png"; not the crumbs a tool throws, such as "black_partical.png").
std::string dumpPatterns(const std::string& pattern) {
    const std::size_t at = pattern.find("%d");
    if (at == std::string::npos)
        return pattern;
    const std::string before = pattern.substr(0, at), after = pattern.substr(at + 2);
    return before + "?" + after + " " + before + "??" + after;
}

std::string workScript(const WorkCase& c) {
    std::string script = "start-scene Teeth_View\nwait 1.6\n";
    // Each dump lists the scene and the tool's images only: all that is read of it.
    const std::string dump = "dump " + dumpPatterns(c.targets) + " " + dumpPatterns(c.others);
    char line[64];
    std::snprintf(line, sizeof line, "down %g 91\nwait 0.0166667\n", c.trayX);
    script += line;
    auto move = [&](double x, double y) {
        std::snprintf(line, sizeof line, "move %g %g\n", x, y);
        script += line + dump + "\nwait 0.0166667\n";
    };
    for (int i = 0; i < kRestFrames; ++i)
        move(700 + (i % 2), 150);
    for (int tooth : c.teeth)
        for (int i = 0; i < kMovesPerTarget; ++i)
            move(kToothPoints[tooth][0] - c.tipX + (i % 2 == 0 ? 0.5 : -0.5),
                 kToothPoints[tooth][1] - c.tipY);
    return script + "up 700 150\nwait 0.5\n";
}

// Whether `image` is a file of `pattern` ("black%d.png": "black3.png"; one without "%d":
// that file).
bool ofPattern(const std::string& image, const std::string& pattern) {
    const std::size_t at = pattern.find("%d");
    if (pattern.empty() || at == std::string::npos)
        return !pattern.empty() && image == pattern;
    const std::string before = pattern.substr(0, at), after = pattern.substr(at + 2);
    if (image.size() <= before.size() + after.size() ||
        image.compare(0, before.size(), before) != 0 ||
        image.compare(image.size() - after.size(), after.size(), after) != 0)
        return false;
    const std::string number =
        image.substr(before.size(), image.size() - before.size() - after.size());
    return std::all_of(number.begin(), number.end(),
                       [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Per dump, in order: the opacities of the nodes of the targets and of the others.
struct DumpedWork {
    std::vector<std::vector<double>> targets, others;
};

DumpedWork dumpedWork(const PlayerResult& result, const WorkCase& c) {
    DumpedWork work;
    for (const std::string& text : result.lines) {
        // Only the lines that matter are read: a dump's first node and the tool's images.
        const bool first = text.rfind("{\"depth\":0,", 0) == 0;
        if (!first && text.find("\"image\":") == std::string::npos)
            continue;
        std::optional<Json> node = test::JsonReader::parse(text);
        if (!node || !node->has("depth"))
            continue;
        if (first) {
            work.targets.emplace_back();
            work.others.emplace_back();
            continue;
        }
        const std::string& image = (*node)["image"].text;
        if (work.targets.empty())
            continue;
        if (ofPattern(image, c.targets))
            work.targets.back().push_back((*node)["opacity"].number);
        else if (ofPattern(image, c.others))
            work.others.back().push_back((*node)["opacity"].number);
    }
    return work;
}

class ToolWorkSoundTest : public ::testing::TestWithParam<WorkCase> {};

TEST_P(ToolWorkSoundTest, TheLoopIsHeardWhileTheToolWorks) {
    if (!havePack())
        GTEST_SKIP() << "this build makes no asset pack";
    const WorkCase& c = GetParam();
    TempFolder work;
    work.write("work.txt", workScript(c));
    const PlayerResult result = runPlayer(
        {"--script", work.file("work.txt"), "--trace", "--audio-out", work.file("work.wav")}, work);
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::optional<test::WavSound> wav = test::readWav(work.file("work.wav"));
    ASSERT_TRUE(wav);
    const std::vector<double> levels = wav->frameLevels();

    // The pick's click dates the moves: the k-th dump follows the move of frame pick + k + 1.
    long pickFrame = -1;
    for (const std::string& text : result.lines) {
        if (text.rfind("{\"t\":", 0) != 0 || text.find("Click.mp3") == std::string::npos)
            continue;
        std::optional<Json> event = test::JsonReader::parse(text);
        ASSERT_TRUE(event);
        pickFrame = std::lround((*event)["t"].number * 60.0);
        break;
    }
    ASSERT_GT(pickFrame, 0);

    const DumpedWork dumped = dumpedWork(result, c);
    const std::size_t moves = kRestFrames + c.teeth.size() * kMovesPerTarget;
    ASSERT_EQ(dumped.targets.size(), moves);
    ASSERT_FALSE(dumped.targets.front().empty());
    ASSERT_GE(levels.size(), static_cast<std::size_t>(pickFrame) + moves + 1);
    constexpr double kAudible = -50.0;
    std::size_t working = 0, heard = 0, idle = 0, silent = 0;
    bool workedBefore = false;
    for (std::size_t k = 0; k < moves; ++k) {
        const double level = levels[static_cast<std::size_t>(pickFrame) + k + 1];
        if (k < kRestFrames) {
            // Armed, not started: nothing worked yet, nothing heard once the click is over.
            EXPECT_EQ(dumped.targets[k], dumped.targets[0]);
            if (k >= kRestFrames / 2) {
                EXPECT_LT(level, kAudible) << "frame " << k << " before any work";
            }
            continue;
        }
        const bool worked =
            dumped.targets[k] != dumped.targets[k - 1] || dumped.others[k] != dumped.others[k - 1];
        if (worked) {
            ++working;
            heard += level > kAudible ? 1 : 0;
        } else if (!workedBefore) {
            // (The first idle frame after work holds the pause's short fade-out.)
            ++idle;
            silent += level < kAudible ? 1 : 0;
        }
        workedBefore = worked;
    }
    // The targets the tip was held on are worn away, 51 working moves each at least.
    std::size_t gone = 0;
    for (double opacity : dumped.targets.back())
        gone += opacity == 0 ? 1 : 0;
    EXPECT_GE(gone, c.teeth.size());
    EXPECT_GE(working, 51u * c.teeth.size() * 3 / 4);
    EXPECT_GE(static_cast<double>(heard), 0.9 * static_cast<double>(working))
        << heard << " of " << working << " working frames heard";
    // The spare moves on a finished target work nothing: the loop is paused there.
    EXPECT_GT(idle, 0u);
    EXPECT_GE(static_cast<double>(silent), 0.9 * static_cast<double>(idle))
        << silent << " of " << idle << " idle frames silent";
    std::printf("%s: heard in %zu of %zu working frames, silent in %zu of %zu idle ones\n", c.name,
                heard, working, silent, idle);
}

INSTANTIATE_TEST_SUITE_P(
    TeethTools, ToolWorkSoundTest,
    ::testing::Values(
        WorkCase{"Drill", "Dril.mp3", 584, 60, 65, "black%d.png", "", {1, 2, 4, 6, 8, 9, 11}},
        WorkCase{"GreenRemover",
                 "teeth polish machine.mp3",
                 225,
                 10,
                 80,
                 "Greenteeth_%d.png",
                 "",
                 {0, 1, 2, 3, 4}},
        WorkCase{"Brush",
                 "Tooth Brush.m4a",
                 465,
                 30,
                 70,
                 "Yellow_teeth_%d.png",
                 "brush_bubble.png",
                 {0, 1, 2, 3, 4}}),
    [](const ::testing::TestParamInfo<WorkCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace tuvrina::player
