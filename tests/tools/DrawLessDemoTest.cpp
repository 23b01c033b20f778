// The renderer's optimisations leave the picture as it is. The whole demo is played in this
// process, and:
// - at every shot of the demo and every few frames besides, the screen is drawn with the
//   renderer drawing everything and then drawing less, and the two compared (at most 1 of
//   difference in any channel at the shots; every few frames, where new corners of a trimmed
//   quad move its texture coordinates by a float rounding, the driver's 8-bit filter weights
//   may step once in each direction: at most 2, and on very few pixels);
// - a second process plays the demo at the same time with every optimisation off
//   (KILN_DRAW_ALL=1: no atlas, everything drawn), and its screen at every shot is compared
//   with this one's (at most 1 of difference in any channel, but for a very few channels off
//   by 2: see the end of the test).
// The frames in between are not drawn to the screen (the director draws through the null
// renderer), so a run takes little more than the game's own work; render textures, which the
// game draws into itself, are drawn as always.

#include <gtest/gtest.h>

#include <stdlib.h>  // mkdtemp
#include <sys/wait.h>
#include <unistd.h>  // environ, execve, fork

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "DemoScript.h"
#include "GameHost.h"
#include "JniLaunch.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "director/Director.h"
#include "render/GLRenderer.h"
#include "render/NullRenderer.h"
#include "render/RenderDevice.h"
#include "scene/Scene.h"
#include "support/PixelDifference.h"

namespace tuvrina::player {
namespace {

// Every this many frames the screen is drawn both ways.
constexpr std::uint64_t kEvery = 12;

// Set in the second process: the folder its shots go to.
constexpr const char* kReferenceFolder = "KILN_DEMO_REFERENCE_FOLDER";

std::string shotFile(const std::string& folder, int index) {
    return folder + "/shot-" + std::to_string(index) + ".png";
}

// Starts this test again in a new process with every optimisation off, writing its shots
// into `folder`. The process id, or -1.
pid_t startReferenceRun(const std::string& folder) {
    // Everything the new process needs is made before the fork: the driver's threads are
    // running, so the child may only exec.
    std::vector<std::string> variables = {"KILN_DRAW_ALL=1",
                                          std::string(kReferenceFolder) + "=" + folder};
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (entry.rfind("KILN_DRAW_ALL=", 0) != 0 &&
            entry.rfind(std::string(kReferenceFolder) + "=", 0) != 0)
            variables.push_back(entry);
    }
    std::vector<char*> environment;
    for (std::string& v : variables)
        environment.push_back(v.data());
    environment.push_back(nullptr);
    std::string name = "test_tools";
    std::string filter =
        "--gtest_filter=DrawLessDemoTest."
        "EveryScenePaintsTheSamePixelsDrawingLessAsDrawingEverything";
    char* arguments[] = {name.data(), filter.data(), nullptr};
    const pid_t child = fork();
    if (child == 0) {
        execve("/proc/self/exe", arguments, environment.data());
        _exit(127);
    }
    return child;
}

TEST(DrawLessDemoTest, EveryScenePaintsTheSamePixelsDrawingLessAsDrawingEverything) {
    if (!TUVRINA_PLAYER_HAS_PACK && !std::filesystem::is_directory(TUVRINA_PLAYER_PACK))
        GTEST_SKIP() << "this build makes no asset pack";
    const char* referenceFolder = std::getenv(kReferenceFolder);
    const bool reference = referenceFolder && *referenceFolder;
    Script script;
    ScriptError error;
    ASSERT_TRUE(parseScript(demoScript(), script, error)) << error.message;

    std::string folder = (std::filesystem::temp_directory_path() / "kiln-less-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const Trace trace;
    GameHost::Options options;
    options.width = 768;
    options.height = 1024;
    options.resourceRoot = TUVRINA_PLAYER_PACK;
    options.writableFolder = folder;
    options.bridge = std::make_unique<JniLaunch>(folder);
    GameHost host(std::move(options), trace);
    ASSERT_TRUE(host.start(kiln::RenderDevice::createHeadless(768, 1024)));
    kiln::GLRenderer* renderer = host.device().glRenderer();
    if (!renderer) {
        const char* allow = std::getenv("KILN_ALLOW_NO_GL");
        if (allow && std::string(allow) == "1")
            GTEST_SKIP() << "no headless GL";
        FAIL() << "no headless GL";
    }

    // The run with every optimisation off, beside this one.
    std::string otherFolder;
    pid_t other = -1;
    if (!reference) {
        otherFolder = folder + "/reference";
        std::filesystem::create_directories(otherFolder);
        other = startReferenceRun(otherFolder);
        ASSERT_GT(other, 0);
    }
    std::vector<kiln::Image> shotScreens;

    kiln::NullRenderer offScreen(false);
    kiln::Director::getInstance()->setRenderer(&offScreen);

    struct Comparison {
        int frames = 0, worst = 0;
        long long pixelsAboveOne = 0;
        std::string worstAt;
    };
    Comparison shots, sampled;
    unsigned skipped = 0;
    double shadedAll = 0, shadedLess = 0;
    // Draws the current frame both ways and compares the screens.
    const auto compare = [&](Comparison& into) {
        kiln::Scene* scene = kiln::Director::getInstance()->getRunningScene();
        if (!scene)
            return;
        // The frame drawn again as the director draws it.
        const auto draw = [&] {
            renderer->beginFrame();
            scene->visit(*renderer, kiln::AffineTransform::identity());
            renderer->endFrame();
        };
        renderer->setDrawLess(false);
        draw();
        shadedAll += renderer->lastFrameStats().shadedPixels;
        const kiln::Image all = renderer->readScreen();
        renderer->setDrawLess(true);
        draw();
        shadedLess += renderer->lastFrameStats().shadedPixels;
        skipped += renderer->lastFrameStats().quadsSkipped;
        const kiln::Image less = renderer->readScreen();
        ASSERT_EQ(all.byteSize(), less.byteSize());
        for (std::size_t i = 0; i < all.byteSize(); ++i) {
            const int d = std::abs(int{all.data()[i]} - int{less.data()[i]});
            into.pixelsAboveOne += d > 1;
            if (d > into.worst) {
                into.worst = d;
                into.worstAt = host.runningSceneClass() + " frame " +
                               std::to_string(host.frames()) + " pixel " + std::to_string(i / 4);
            }
        }
        ++into.frames;
    };
    if (!reference) {
        host.setBeforePresent([&] {
            if (host.frames() % kEvery == 0)
                compare(sampled);
        });
    }
    // The screen at a shot as the renderer draws it now.
    const auto shot = [&] {
        kiln::Scene* scene = kiln::Director::getInstance()->getRunningScene();
        if (!scene)
            return;
        renderer->beginFrame();
        scene->visit(*renderer, kiln::AffineTransform::identity());
        renderer->endFrame();
        kiln::Image screen = renderer->readScreen();
        if (reference) {
            EXPECT_TRUE(
                screen.savePng(shotFile(referenceFolder, static_cast<int>(shotScreens.size()))));
            shotScreens.emplace_back();
        } else {
            shotScreens.push_back(std::move(screen));
        }
    };
    ScriptRunner runner(
        host, folder, [](const std::string&) {}, [](const std::string&) {});
    // The demo in parts, each up to a shot; the shot's frame compared after it.
    Script part = script;
    part.commands.clear();
    for (const ScriptCommand& command : script.commands) {
        part.commands.push_back(command);
        if (command.kind != ScriptCommand::Kind::Shot)
            continue;
        ASSERT_EQ(runner.run(part, "demo"), ScriptRunner::kOk);
        part.commands.clear();
        if (!reference)
            compare(shots);
        shot();
    }
    ASSERT_EQ(runner.run(part, "demo"), ScriptRunner::kOk);
    host.setBeforePresent(nullptr);
    kiln::Director::getInstance()->setRenderer(renderer);
    if (reference) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return;
    }

    // This run's shots against those of the run with every optimisation off.
    int status = -1;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the run with every optimisation off failed";
    int worstShot = 0;
    long long channelsAboveOne = 0;
    std::string worstShotAt;
    for (std::size_t i = 0; i < shotScreens.size(); ++i) {
        kiln::Image theirs;
        ASSERT_TRUE(theirs.loadFile(shotFile(otherFolder, static_cast<int>(i)))) << i;
        const int d = kiln::test::worstDifference(shotScreens[i], theirs);
        worstShot = std::max(worstShot, d);
        // (Above 255: no two images of one size to count in.)
        if (d > 1 && d <= 255) {
            long long channels = 0;
            std::size_t first = 0;
            for (std::size_t b = 0; b < theirs.byteSize(); ++b)
                if (std::abs(int{theirs.data()[b]} - int{shotScreens[i].data()[b]}) > 1 &&
                    channels++ == 0)
                    first = b / 4;
            worstShotAt += " shot " + std::to_string(i) + ": " + std::to_string(d) + " on " +
                           std::to_string(channels) + " channels, the first at (" +
                           std::to_string(first % 768) + ", " + std::to_string(first / 768) + ");";
            channelsAboveOne += channels;
        }
    }
    // Moved into an atlas page, a texture coordinate can round to another 8-bit filter
    // weight in the driver; where the texel's colour and alpha then both step by 1, blending
    // "over" adds the two: a 2 here and there (two channels in the whole demo as this was
    // written), never more.
    EXPECT_LE(worstShot, 2) << "at" << worstShotAt;
    EXPECT_LE(channelsAboveOne, 8) << "at" << worstShotAt;

    EXPECT_GE(shots.frames, 40);
    EXPECT_LE(shots.worst, 1) << "at " << shots.worstAt;
    EXPECT_GT(sampled.frames, 500);
    EXPECT_LE(sampled.worst, 2) << "at " << sampled.worstAt;
    // Off by 2 on a few channels of a frame, here and there: about 130 in the whole demo as
    // this was written, most where the bandage view's dimming veil is folded into the tongue
    // scene below it (their count follows the art under the veil).
    EXPECT_LT(sampled.pixelsAboveOne, 160);
    // And it does draw less.
    EXPECT_GT(skipped, 0u);
    EXPECT_LT(shadedLess, shadedAll * 0.8);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace tuvrina::player
