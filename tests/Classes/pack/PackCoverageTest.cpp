// Every file a scene asks the engine for is in the generated asset pack.
//
// Each scene of the table is built for each of the four patients and run for a few seconds
// (long enough for the bag to open and the first timers to fire); in the treatment scenes
// each tray slot in turn is pressed and the finger then sweeps the mouth and tongue before it
// lets go, so the tools' hints, sprites, loops, particles and rewards are asked for too. The
// engine's file layer records every relative name it resolves (images, plists, sounds); each must
// be a file of the pack's manifest. A scene is added with one line in kScenes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Globals.h"
#include "HelloWorld.h"
#include "Level_Screen.h"
#include "SplashActivity.h"
#include "Teeth_View.h"
#include "Tongue_Cleaner_View.h"
#include "Tongue_Treatment.h"
#include "Tongue_View.h"
#include "ToungeDoctorPhase5.h"
#include "ToungeDoctorPhase6.h"
#include "base/Log.h"
#include "storage/FileUtils.h"
#include "support/SceneFixture.h"

namespace {

struct SceneCase {
    const char* name;
    kiln::Scene* (*make)();
    // A file the scene surely asks for: proves that the recording saw the scene at all.
    const char* asksFor;
    // Press each of the five tray slots in turn, once the bag is open, and sweep the mouth.
    bool useTray;
};

constexpr SceneCase kScenes[] = {
    {"SplashActivity", &SplashActivity::scene, "splash_plomvek_portarit.png", false},
    {"HelloWorld", &HelloWorld::scene, "main_bg.png", false},
    {"Level_Screen", &Level_Screen::scene, "level_bg.png", false},
    {"Teeth_View", &Teeth_View::scene, "teeth_1.png", true},
    {"Tongue_View", &Tongue_View::scene, "bg.png", true},
    {"Tongue_Cleaner_View", &Tongue_Cleaner_View::scene, "ToungeClener_Mask.png", true},
    {"Tongue_Treatment", &Tongue_Treatment::scene, "pimple.png", true},
    {"ToungeDoctorPhase5", &ToungeDoctorPhase5::scene, "Phase5_Bg.png", true},
    {"ToungeDoctorPhase6", &ToungeDoctorPhase6::scene, "Plate.png", false},
};

constexpr int kPatients[] = {1, 2, 3, 4};

// Tray slots when the bag is open (design points), in tray order.
constexpr kiln::Vec2 kTray[] = {{225, 91}, {345, 91}, {465, 91}, {584, 91}, {705, 91}};

struct Param {
    const SceneCase* scene;
    int patient;
};

void PrintTo(const Param& p, std::ostream* os) {
    *os << p.scene->name << ", patient " << p.patient;
}

std::string paramName(const ::testing::TestParamInfo<Param>& info) {
    return std::string(info.param.scene->name) + "_patient" + std::to_string(info.param.patient);
}

std::vector<Param> allParams() {
    std::vector<Param> out;
    for (const SceneCase& scene : kScenes) {
        for (int patient : kPatients)
            out.push_back({&scene, patient});
    }
    return out;
}

class PackCoverageTest : public kiln::test::SceneFixture,
                         public ::testing::WithParamInterface<Param> {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        const char* root = std::getenv("KILN_TEST_ASSETS");
        ASSERT_NE(root, nullptr) << "KILN_TEST_ASSETS must name the generated asset pack";
        m_pack = root;
        std::ifstream listing(m_pack / "manifest.txt");
        ASSERT_TRUE(listing) << "no manifest.txt in " << m_pack << ": the pack is not built";
        for (std::string line; std::getline(listing, line);) {
            if (!line.empty())
                m_manifest.insert(line);
        }
        ASSERT_FALSE(m_manifest.empty());
        kiln::FileUtils::getInstance()->clearRequestedNames();
    }

    // Presses `slot`, drags the finger onto the mouth and sweeps a serpentine over the mouth and
    // the tongue (design x 150..480, y 220..470) twice, one move a frame, then lets go there.
    void useTool(kiln::Vec2 slot) {
        touch.down(slot);
        stepFrames(1);
        const kiln::Vec2 start(150, 220);
        for (int k = 1; k <= 20; ++k) {
            touch.move(slot + (start - slot) * (static_cast<float>(k) / 20.0f));
            stepFrames(1);
        }
        kiln::Vec2 at = start;
        for (int pass = 0; pass < 2; ++pass) {
            for (int row = 0; row <= 15; ++row) {
                for (int col = 0; col <= 20; ++col) {
                    const int c = row % 2 == 0 ? col : 20 - col;
                    at = kiln::Vec2(150.0f + 16.5f * static_cast<float>(c),
                                    220.0f + 16.0f * static_cast<float>(row));
                    touch.move(at);
                    stepFrames(1);
                }
            }
        }
        touch.up(at);
    }

    std::filesystem::path m_pack;
    std::set<std::string> m_manifest;
};

TEST_P(PackCoverageTest, EveryRequestedFileIsInThePack) {
    const SceneCase& scene = *GetParam().scene;
    choose_char = GetParam().patient;

    kiln::Scene* built = scene.make();
    ASSERT_NE(built, nullptr) << scene.name << " failed to build";
    director()->runWithScene(built);
    step(1.5f);
    if (scene.useTray) {
        for (const kiln::Vec2& slot : kTray) {
            useTool(slot);
            step(2.5f);
        }
    }

    const std::vector<std::string>& asked = kiln::FileUtils::getInstance()->requestedNames();
    const std::set<std::string> askedSet(asked.begin(), asked.end());
    EXPECT_TRUE(askedSet.count(scene.asksFor)) << scene.name << " never asked for " << scene.asksFor
                                               << " (" << asked.size() << " names recorded)";
    for (const std::string& name : asked) {
        EXPECT_TRUE(m_manifest.count(name))
            << scene.name << " asks for \"" << name << "\", which the asset pack's manifest lacks";
        EXPECT_TRUE(std::filesystem::is_regular_file(m_pack / name))
            << scene.name << " asks for \"" << name << "\", which is not in " << m_pack;
    }
    // Nothing the scene loads may have failed to decode either.
    for (const auto& line : log().lines()) {
        if (line.level != kiln::LogLevel::Error && line.level != kiln::LogLevel::Warn)
            continue;
        for (const std::string& name : asked) {
            EXPECT_EQ(line.text.find(name), std::string::npos)
                << scene.name << " logged a problem with a pack file: " << line.text;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, PackCoverageTest, ::testing::ValuesIn(allParams()), paramName);

}  // namespace
