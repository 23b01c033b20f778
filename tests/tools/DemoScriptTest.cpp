#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DemoScript.h"
#include "PlayerProcess.h"
#include "Script.h"

namespace tuvrina::player {
namespace {

// Every stage is a valid script that starts by checking its own scene, so moving
// kDemoLastScene along the stages always gives a demo that runs and checks where it is.
TEST(DemoScriptTest, EveryStageIsAValidScriptAboutItsScene) {
    bool lastFound = false;
    for (const DemoStage& stage : demoStages()) {
        SCOPED_TRACE(stage.scene);
        Script script;
        ScriptError error;
        ASSERT_TRUE(parseScript(stage.play + stage.leave, script, error))
            << error.line << ": " << error.message;
        ASSERT_FALSE(script.commands.empty());
        bool checksItsScene = false;
        for (const ScriptCommand& c : script.commands)
            checksItsScene = checksItsScene ||
                             (c.kind == ScriptCommand::Kind::ExpectScene && c.text == stage.scene);
        EXPECT_TRUE(checksItsScene);
        lastFound = lastFound || stage.scene == kDemoLastScene;
    }
    EXPECT_TRUE(lastFound) << kDemoLastScene << " is not a stage of the demo";
}

TEST(DemoScriptTest, TheDemoEndsExpectingItsLastScene) {
    Script script;
    ScriptError error;
    ASSERT_TRUE(parseScript(demoScript(), script, error)) << error.line << ": " << error.message;
    ASSERT_FALSE(script.commands.empty());
    EXPECT_EQ(script.commands.front().kind, ScriptCommand::Kind::Seed);
    EXPECT_EQ(script.commands.back().kind, ScriptCommand::Kind::ExpectScene);
    EXPECT_EQ(script.commands.back().text, kDemoLastScene);
    // Shots have distinct names, so none overwrites another.
    std::set<std::string> shots;
    for (const ScriptCommand& c : script.commands) {
        if (c.kind == ScriptCommand::Kind::Shot) {
            EXPECT_TRUE(shots.insert(c.text).second) << c.text;
        }
    }
}

// A demo run clears what an earlier run left in its shots folder (the shots of a demo with
// any patient, and the contact sheet), and nothing else.
TEST(DemoScriptTest, ClearingTheShotsFolderRemovesOnlyTheDemosFiles) {
    const auto shotsOf = [](int patient) {
        Script script;
        ScriptError error;
        std::set<std::string> names;
        if (parseScript(demoScript(patient), script, error)) {
            for (const ScriptCommand& c : script.commands) {
                if (c.kind == ScriptCommand::Kind::Shot)
                    names.insert(c.text);
            }
        }
        return names;
    };
    // A shot only the demo of patient 3 alone takes.
    const std::set<std::string> all = shotsOf(0);
    std::string onlyOfThree;
    for (const std::string& name : shotsOf(3)) {
        if (!all.count(name))
            onlyOfThree = name;
    }
    ASSERT_FALSE(onlyOfThree.empty());
    test::TempFolder shots;
    for (const std::string& name :
         {std::string("07a-patient-two.png"), onlyOfThree, std::string("contact-sheet.png"),
          std::string("mine.png"), std::string("01-splash.png.txt")})
        shots.write(name, "x");

    EXPECT_EQ(clearDemoShots(shots.path()), 3);
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(shots.path()))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"mine.png", "01-splash.png.txt"}));
    EXPECT_EQ(clearDemoShots(shots.path() + "/missing"), 0);
}

// For the progress lines: each stage's start is the line its own text begins on, for the demo
// with all patients and with each one.
TEST(DemoScriptTest, StageStartsPointAtTheirStages) {
    for (int patient = 0; patient <= kPatientCount; ++patient) {
        SCOPED_TRACE(patient);
        std::vector<DemoStageStart> starts;
        std::istringstream text(demoScript(patient, &starts));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        const std::vector<DemoStage> stages = demoStages(patient);
        ASSERT_EQ(starts.size(), stages.size());
        for (std::size_t i = 0; i < stages.size(); ++i) {
            EXPECT_EQ(starts[i].scene, stages[i].scene);
            ASSERT_GE(starts[i].line, 1);
            ASSERT_LE(starts[i].line, static_cast<int>(lines.size()));
            EXPECT_EQ(lines[starts[i].line - 1] + "\n",
                      stages[i].play.substr(0, stages[i].play.find('\n') + 1));
        }
    }
}

}  // namespace
}  // namespace tuvrina::player
