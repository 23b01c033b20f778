#include "NativeInit.h"

#include <gtest/gtest.h>

#include <stdlib.h>  // mkdtemp
#include <filesystem>
#include <string>

#include "GameApplication.h"
#include "base/AutoreleasePool.h"
#include "base/NotificationCenter.h"
#include "director/Application.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "render/NullRenderer.h"
#include "scene/Scene.h"
#include "storage/FileUtils.h"
#include "storage/UserDefault.h"
#include "support/EngineFixture.h"

namespace {

using kiln::Director;
using kiln::GLView;

// Native init as the Java side calls it: an engine without a view yet, a writable folder of
// its own. The application object, like the app's, is never deleted.
class NativeInitTest : public ::testing::Test {
protected:
    void SetUp() override {
        kiln::setLogEcho(false);
        Director::destroyInstance();
        GLView::destroyInstance();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tuvrina-init-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        kiln::FileUtils::getInstance()->setWritablePath(m_dir);
        kiln::UserDefault::destroyInstance();
        kiln::NotificationCenter::getInstance()->addObserver(
            this, "event_come_to_foreground", [this](kiln::Ref*) { ++foregroundPosts; });
    }
    void TearDown() override {
        kiln::NotificationCenter::getInstance()->removeAllObservers(this);
        kiln::UserDefault::destroyInstance();
        Director::destroyInstance();
        GLView::destroyInstance();
        kiln::AutoreleasePool::instance().drain();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
        kiln::setLogEcho(true);
    }

    int foregroundPosts = 0;

private:
    std::string m_dir;
};

TEST_F(NativeInitTest, FirstInitLaunchesTheGameSecondRestoresTheContext) {
    kiln::test::LogCapture log;
    ASSERT_EQ(kiln::Application::getInstance(), nullptr);
    // A host that draws for itself (the desktop player) gives the director its renderer
    // before native init, which keeps it.
    kiln::NullRenderer hostRenderer(false);
    Director::getInstance()->setRenderer(&hostRenderer);
    tuvrina::nativeInit(1080, 1920);

    kiln::Application* app = kiln::Application::getInstance();
    ASSERT_NE(dynamic_cast<GameApplication*>(app), nullptr);
    EXPECT_TRUE(app->hasLaunched());
    Director* director = Director::getInstance();
    ASSERT_EQ(director->getOpenGLView(), GLView::getInstance());
    EXPECT_EQ(GLView::getInstance()->getFrameSize().width, 1080.0f);
    EXPECT_EQ(GLView::getInstance()->getFrameSize().height, 1920.0f);
    kiln::Scene* first = director->getRunningScene();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->getChildrenCount(), 1u);
    EXPECT_STREQ(first->getChildren()[0]->typeName(), "SplashActivity");
    EXPECT_EQ(foregroundPosts, 0);
    director->stepFrame(1.0f / 60.0f);

    // The GL context was recreated: same application and scene, one notification, and the
    // surface size of this call is not applied.
    tuvrina::nativeInit(720, 1280);
    director->stepFrame(1.0f / 60.0f);
    EXPECT_EQ(kiln::Application::getInstance(), app);
    EXPECT_EQ(director->getRunningScene(), first);
    EXPECT_EQ(foregroundPosts, 1);
    EXPECT_EQ(GLView::getInstance()->getFrameSize().width, 1080.0f);
    EXPECT_EQ(director->getRenderer(), &hostRenderer);
    EXPECT_EQ(log.count("Renderer:"), 0u) << "no renderer of its own was made";
    EXPECT_EQ(log.count("Assert failed"), 0u);
    Director::destroyInstance();
}

}  // namespace
