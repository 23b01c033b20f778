// Tests that read the one recorded run of the built-in demo (made by the test
// tools_demo_record: tests/tools/record_demo.sh, at 384 x 512 with its trace, progress lines,
// sound and shots), so that the suite plays the whole demo for them once.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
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

bool havePack() {
    return TUVRINA_PLAYER_HAS_PACK || std::filesystem::is_directory(TUVRINA_PLAYER_PACK);
}

std::string runFile(const std::string& name) {
    return std::string(TUVRINA_DEMO_RUN) + "/" + name;
}

// The recorded run as runPlayer would have returned it (status -1 when there is none).
const PlayerResult& recordedDemo() {
    static const PlayerResult result = [] {
        PlayerResult r;
        const std::string status = test::readFile(runFile("status"));
        if (!status.empty())
            r.status = std::stoi(status);
        std::istringstream out(test::readFile(runFile("trace.jsonl")));
        for (std::string line; std::getline(out, line);)
            r.lines.push_back(line);
        r.errors = test::readFile(runFile("stderr.txt"));
        return r;
    }();
    return result;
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

// The built-in demo plays to its last scene with every file found and no error logged, and
// its sound, mixed as the window mixes it, never reaches full scale.
TEST(PlayerRunTest, TheDemoReachesItsLastSceneCleanly) {
    if (!havePack())
        GTEST_SKIP() << "this build makes no asset pack";
    const PlayerResult& result = recordedDemo();
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::optional<test::WavSound> sound = test::readWav(runFile("demo.wav"));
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
    EXPECT_EQ(test::patientsChosen(events), (std::vector<int>{2, 3, 4, 1}));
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
        ASSERT_TRUE(image.loadFile(runFile("shots/" + c.text))) << c.text;
        std::set<std::uint32_t> colours;
        for (int y = 0; y < image.height(); y += 16)
            for (int x = 0; x < image.width(); x += 16)
                colours.insert(image.pixelRGBA(x, y));
        EXPECT_GT(colours.size(), 8u) << c.text << " looks blank";
        EXPECT_EQ(edgeBands(image), "") << c.text << " has a dark band at these window edges";
    }
    EXPECT_GE(shots, 4);
    kiln::Image sheet;
    ASSERT_TRUE(sheet.loadFile(runFile("shots/contact-sheet.png")));
    EXPECT_GE(sheet.width(), 4 * 192);
    EXPECT_GE(sheet.height(), ((shots + 3) / 4) * 256);
    EXPECT_TRUE(result.errors.find(std::to_string(shots) + " shots and ") != std::string::npos)
        << result.errors;
    // Beside it, the scenes sheet: a start and an end tile for each scene the demo visits
    // (it takes shots in every one), three visits (six 192 x 256 tiles) a row.
    kiln::Image scenesSheet;
    ASSERT_TRUE(scenesSheet.loadFile(runFile("shots/scenes-sheet.png")));
    const int tiles = 2 * static_cast<int>(scenes.size());
    EXPECT_EQ(scenesSheet.width(), 8 + 6 * (192 + 8));
    EXPECT_EQ(scenesSheet.height(), 8 + ((tiles + 5) / 6) * (256 + 8));
}

// Where each scene creates its particle systems, in its parent's space (design points for the
// scene layer): every burst the demo sets off at a point the scene states, by the scene and
// the file. A row marked `only` takes every particle event of its file in its scene; the
// other rows (a file also created at points that follow the play, such as the fifth scene's
// rewards at the spotlight's rim) need their points only. Every point listed is used by the
// demo at least once.
struct BurstRow {
    const char* scene;
    const char* file;
    bool only;
    std::vector<std::pair<double, double>> points;
};

const std::vector<BurstRow>& burstRows() {
    static const std::vector<BurstRow> rows = {
        // The selection sparkle waits far off; a choice celebrates where the patient sits.
        {"Level_Screen", "level_sel_dent.plist", true, {{54000, 65002}}},
        {"Level_Screen",
         "dent_level_part.plist",
         true,
         {{218, 637}, {527, 637}, {235, 294}, {533, 299}}},
        // Teeth: the green and cavity rewards, the wiped nose; the brushing reward; the braces'
        // sparkle waits parked.
        {"Teeth_View", "Dirt_Clining_Particals.plist", true, {{381, 415}, {385, 510}}},
        {"Teeth_View", "brush_done.plist", true, {{381, 450}}},
        {"Teeth_View", "braces_done.plist", true, {{100000, 100000}}},
        // Tongue injuries: shower and spray wait parked; the pain mark's stars; the healed
        // wounds 1 and 3.
        {"Tongue_View", "tongue_shower.plist", true, {{200000, -3800000}}},
        {"Tongue_View", "drug_spray_particle.plist", true, {{200000, -3800000}}},
        {"Tongue_View", "starsExplosion1.plist", true, {{222, 382}}},
        {"Tongue_View", "Cavitiy_Find_Particals.plist", true, {{244, 453}, {492, 412}}},
        // Cleaning: the spray cloud waits parked; the cleared coating, the finished injection.
        {"Tongue_Cleaner_View", "Germs_Spray_Particals.plist", true, {{100000, 100000}}},
        {"Tongue_Cleaner_View", "starsExplosion1.plist", true, {{265, 304}, {438, 442}}},
        // Treatment: the mouth spray waits parked; the laser's and the thermometer's stars;
        // the plaster board's.
        {"Tongue_Treatment", "MouthFreshnerParticals.plist", true, {{100000, 100000}}},
        {"Tongue_Treatment", "starsExplosion1.plist", true, {{272, 309}}},
        {"Tongue_Treatment", "starsExplosion.plist", true, {{384, 350}}},
        // The fifth scene: each pimple, bug, dust spot and laser wound bursts where it stands;
        // the bugs' second reward at the drill's rest.
        {"ToungeDoctorPhase5",
         "Pimple_Remove_Paticals.plist",
         true,
         {{333, 561}, {232, 370}, {583, 210}}},
        {"ToungeDoctorPhase5",
         "starsExplosion.plist",
         false,
         {{144, 799}, {587, 719}, {503, 531}, {96, 490}, {385, 85}}},
        {"ToungeDoctorPhase5",
         "Dirt_Clining_Particals.plist",
         true,
         {{364, 734}, {703, 520}, {333, 243}, {128, 532}, {675, 330}}},
        // Feeding: the dishes' fire and sparkles; the tongue's change of colour.
        {"ToungeDoctorPhase6", "Fire_Particals.plist", true, {{366, 363}}},
        {"ToungeDoctorPhase6", "Normal_Particals.plist", true, {{366, 363}}},
        {"ToungeDoctorPhase6", "TongueChangeParticals.plist", true, {{296, 340}}},
    };
    return rows;
}

TEST(DemoRunTest, EveryParticleBurstStandsWhereItsSceneStatesIt) {
    if (!havePack())
        GTEST_SKIP() << "this build makes no asset pack";
    const PlayerResult& result = recordedDemo();
    ASSERT_EQ(result.status, 0) << result.errors;
    std::map<std::pair<std::string, std::string>, std::vector<std::pair<double, double>>> seen;
    std::string scene;
    for (const Json& e : test::traceEvents(result)) {
        if (e["ev"].text == "scene")
            scene = e["name"].text;
        else if (e["ev"].text == "particle")
            seen[{scene, e["file"].text}].push_back({e["x"].number, e["y"].number});
    }
    for (const BurstRow& row : burstRows()) {
        SCOPED_TRACE(std::string(row.scene) + " " + row.file);
        const auto& at = seen[{row.scene, row.file}];
        const auto holds = [](const auto& points, const std::pair<double, double>& point) {
            return std::find(points.begin(), points.end(), point) != points.end();
        };
        for (const auto& point : row.points)
            EXPECT_TRUE(holds(at, point))
                << "no burst at (" << point.first << ", " << point.second << ")";
        if (!row.only)
            continue;
        for (const auto& point : at)
            EXPECT_TRUE(holds(row.points, point)) << "a burst at (" << point.first << ", "
                                                  << point.second << "), not at a point listed";
    }
}

}  // namespace
}  // namespace tuvrina::player
