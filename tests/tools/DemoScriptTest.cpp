#include <gtest/gtest.h>

#include <set>
#include <string>

#include "DemoScript.h"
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

}  // namespace
}  // namespace tuvrina::player
