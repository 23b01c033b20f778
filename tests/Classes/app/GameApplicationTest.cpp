#include "GameApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "scene/Scene.h"
#include "storage/FileUtils.h"
#include "storage/UserDefault.h"

namespace app_test {
namespace {

// The class of the scene the launch runs first.
constexpr const char* kFirstScene = "SplashActivity";

class GameApplicationTest : public AppFixture {
protected:
    // What the launch finds: another frame rate, no view, and settings from an earlier run.
    void storeEarlierSettings() {
        settings()->setFloatForKey("Scale_Ratio", 0.5f);
        settings()->setBoolForKey("Ad_Gravity_Bottom", true);
        settings()->setBoolForKey("isAdColonyAdAvailable", true);
        ASSERT_TRUE(settings()->flush());
        kiln::UserDefault::destroyInstance();
    }
};

TEST_F(GameApplicationTest, LaunchSetsUpTheDirectorSettingsAndFirstScene) {
    storeEarlierSettings();
    director()->setOpenGLView(nullptr);
    director()->setAnimationInterval(1.0 / 30.0);

    GameApplication app;
    ASSERT_TRUE(app.run());

    kiln::GLView* glView = kiln::GLView::getInstance();
    EXPECT_EQ(director()->getOpenGLView(), glView);
    EXPECT_EQ(glView->getDesignResolutionSize().width, 768.0f);
    EXPECT_EQ(glView->getDesignResolutionSize().height, 1024.0f);
    EXPECT_EQ(glView->getResolutionPolicy(), kiln::ResolutionPolicy::ExactFit);
    EXPECT_EQ(director()->getAnimationInterval(), 1.0 / 60.0);

    // Written whatever was stored, and flushed: a fresh store reads them from the file.
    kiln::UserDefault::destroyInstance();
    EXPECT_EQ(settings()->getFloatForKey("Scale_Ratio"), 1.0f);
    EXPECT_TRUE(settings()->hasKey("Ad_Gravity_Bottom"));
    EXPECT_FALSE(settings()->getBoolForKey("Ad_Gravity_Bottom", true));
    EXPECT_TRUE(settings()->getBoolForKey("isAdColonyAdAvailable")) << "other keys are kept";

    kiln::Scene* scene = director()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_STREQ(scene->getChildren()[0]->typeName(), kFirstScene);
    stepFrames(3);
    EXPECT_EQ(director()->getRunningScene(), scene);
}

// A kill in the middle of a share, a plaster board's save or a settings flush leaves the
// write's temporary file behind; the next launch removes those of every file the game writes,
// and nothing else.
TEST_F(GameApplicationTest, LaunchRemovesTheTemporariesOfInterruptedWrites) {
    kiln::UserDefault::destroyInstance();
    const std::string folder = kiln::FileUtils::getInstance()->getWritablePath();
    const auto write = [&folder](const std::string& name) {
        std::ofstream(folder + name) << "half a picture";
    };
    const std::vector<std::string> stale = {"Image_Save.png.tmp-Ab12Cd",
                                            "Image_Save.png.tmp-000000", "Save_Temp.png.tmp-zZ9yY8",
                                            "UserDefault.xml.tmp-q1w2e3"};
    const std::vector<std::string> kept = {"Image_Save.png", "Image_Save.png.tmp-short",
                                           "Other.png.tmp-Ab12Cd", "notes.txt"};
    for (const std::string& name : stale)
        write(name);
    for (const std::string& name : kept)
        write(name);

    GameApplication app;
    ASSERT_TRUE(app.run());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = kept;
    expected.push_back(kiln::UserDefault::kFileName);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

TEST_F(GameApplicationTest, LaunchSetsTheAnalyticsTrackerFirst) {
    GameApplication app;
    ASSERT_TRUE(app.run());
    ASSERT_NE(GameApplication::analyticsTrackingId(), nullptr);
    EXPECT_GT(std::strlen(GameApplication::analyticsTrackingId()), 0u);
    // Without a Java side the call is skipped with the analytics wrapper's line, and the
    // launch goes on.
    ASSERT_FALSE(log().lines().empty());
    const auto& first = log().lines().front();
    EXPECT_EQ(first.level, kiln::LogLevel::Debug);
    EXPECT_EQ(first.tag, "GoogleAnalyticsJni");
    EXPECT_EQ(first.text, "Failed to find static method of setTrackerWithTrackingId");
    EXPECT_NE(director()->getRunningScene(), nullptr);
    EXPECT_EQ(log().count("Assert failed"), 0u);
}

struct LifecycleCase {
    const char* name;
    int music;
    float volumeBefore;      // both volumes when the app goes to the background
    float volumeBackground;  // both volumes in the background
    float volumeForeground;  // both volumes back in the foreground
};

class GameApplicationLifecycle : public GameApplicationTest,
                                 public ::testing::WithParamInterface<LifecycleCase> {};

TEST_P(GameApplicationLifecycle, PausesResumesAndSetsTheVolumes) {
    const LifecycleCase& c = GetParam();
    GameApplication app;
    ASSERT_TRUE(app.run());
    music = c.music;
    audio()->setBackgroundMusicVolume(c.volumeBefore);
    audio()->setEffectsVolume(c.volumeBefore);

    app.applicationDidEnterBackground();
    EXPECT_TRUE(director()->isPaused());
    EXPECT_EQ(audio()->getBackgroundMusicVolume(), c.volumeBackground);
    EXPECT_EQ(audio()->getEffectsVolume(), c.volumeBackground);

    app.applicationWillEnterForeground();
    EXPECT_FALSE(director()->isPaused());
    EXPECT_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(audio()->getBackgroundMusicVolume(), c.volumeForeground);
    EXPECT_EQ(audio()->getEffectsVolume(), c.volumeForeground);
    EXPECT_EQ(music, c.music) << "the sound switch is not changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, GameApplicationLifecycle,
                         ::testing::Values(LifecycleCase{"SoundOn", 1, 10.0f, 0.0f, 10.0f},
                                           LifecycleCase{"SoundOff", 0, 0.0f, 0.0f, 0.0f},
                                           // With sound off the volumes are not touched at all.
                                           LifecycleCase{"SoundOffLeavesVolumesAlone", 0, 7.0f,
                                                         7.0f, 7.0f},
                                           // Any value but 1 is "off".
                                           LifecycleCase{"OnlyOneMeansOn", 2, 7.0f, 7.0f, 7.0f}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace app_test
