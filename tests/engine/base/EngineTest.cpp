/*
 * Checks the life cycle of the engine that owns the services. Parts are adopted together with a
 * deleter, and the deleters here write names into one shared list, so the order of a shutdown can
 * be compared as text. Later tests use the real director, settings and files to show that scenes
 * can still save while the engine goes down, and that lookups do not create a director by
 * accident. Every test starts and ends without an engine, since the engine is global state.
 */
#include "base/Engine.h"

#include <gtest/gtest.h>

#include <stdlib.h>  // mkdtemp
#include <filesystem>
#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/SceneHost.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "storage/FileUtils.h"
#include "storage/TextureCache.h"
#include "storage/UserDefault.h"
#include "support/EngineFixture.h"

namespace kiln {
namespace {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::shutdown(); }
    // Shuts down first and drains second, so objects the shutdown itself puts into the pool are
    // freed as well.
    void TearDown() override {
        Engine::shutdown();
        AutoreleasePool::instance().drain();
    }
};

// What the deleters saw, in the order they ran.
std::vector<std::string>& teardown() {
    // Static, so it outlives each engine and carries lines from test to test; a test that reads it
    // clears it first.
    static std::vector<std::string> lines;
    return lines;
}

struct Part {
    std::string name;
};

void deletePart(void* object) {
    auto* part = static_cast<Part*>(object);
    // The name is recorded before the delete, as the part is gone afterwards.
    teardown().push_back(part->name);
    delete part;
}

TEST_F(EngineTest, ShutdownDeletesThePartsLastFirstAndStartsAfresh) {
    teardown().clear();
    Engine& engine = Engine::get();
    // Adopted in a jumbled order: the order of deletion is the parts' order, not this one.
    for (EnginePart part : {EnginePart::Textures, EnginePart::Application, EnginePart::Files,
                            EnginePart::Director, EnginePart::Settings, EnginePart::Audio}) {
        // Each part is named after its own enum number, which lets the expected list below be
        // built from the enum values.
        engine.adopt(part, new Part{std::to_string(static_cast<int>(part))}, &deletePart);
    }
    Engine::shutdown();
    const auto name = [](EnginePart part) { return std::to_string(static_cast<int>(part)); };
    EXPECT_EQ(teardown(),
              (std::vector<std::string>{name(EnginePart::Application), name(EnginePart::Director),
                                        name(EnginePart::Audio), name(EnginePart::Textures),
                                        name(EnginePart::Settings), name(EnginePart::Files)}));
    // current() only looks and gives null without an engine, while get() makes one.
    EXPECT_EQ(Engine::current(), nullptr);
    EXPECT_FALSE(Director::hasInstance());
    EXPECT_EQ(SceneHost::current(), nullptr);
    // The next access makes a fresh engine with a fresh part.
    EXPECT_EQ(Engine::get().find(EnginePart::Files), nullptr);
}

// A deleter that makes a part below it again, as a late callback asking for a service would.
void deleteAndRemakeFiles(void* object) {
    deletePart(object);
    // Relies on current() still giving the engine while its parts are being deleted.
    Engine::current()->adopt(EnginePart::Files, new Part{"files again"}, &deletePart);
}

TEST_F(EngineTest, APartMadeAgainDuringTheTeardownIsDeletedToo) {
    teardown().clear();
    Engine::get().adopt(EnginePart::Director, new Part{"director"}, &deleteAndRemakeFiles);
    Engine::get().adopt(EnginePart::Files, new Part{"files"}, &deletePart);
    Engine::shutdown();
    // The remake happens while the director goes, before the first files part has had its turn.
    // Both must appear: the old one and its successor.
    EXPECT_EQ(teardown(), (std::vector<std::string>{"director", "files", "files again"}));
}

TEST_F(EngineTest, TheDirectorsScenesLeaveWhileTheSettingsAndFilesStillLive) {
    std::string folder = (std::filesystem::temp_directory_path() / "kiln-engine-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    // Has to come before the settings are used, so that they are stored in this test's own folder.
    FileUtils::getInstance()->setWritablePath(folder + "/");

    // A scene that saves a setting as it leaves, as the game's scenes do.
    class SavingScene : public Scene {
    public:
        // Gives the test a public way to call init().
        bool start() { return init(); }
        void onExit() override {
            // Runs inside Engine::shutdown() below, so the settings part must still be there when
            // the director lets its scenes go.
            UserDefault::getInstance()->setIntegerForKey("left", 7);
            Scene::onExit();
        }
    };
    auto* scene = new SavingScene();
    ASSERT_TRUE(scene->start());
    scene->autorelease();
    Director::getInstance()->setOpenGLView(GLView::getInstance());
    Director::getInstance()->runWithScene(scene);
    ASSERT_NE(SceneHost::current(), nullptr);
    EXPECT_NE(SceneHost::current()->getTouchDispatcher(), nullptr);

    // The scene is still running here; the shutdown is what makes it exit.
    Engine::shutdown();
    // The value set during the teardown was written when the store went.
    FileUtils::getInstance()->setWritablePath(folder + "/");
    // This is a new engine with a new store, so the 7 can only have come from disk.
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("left"), 7);
    // Ends the second engine before its folder is deleted.
    Engine::shutdown();
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed clean-up cannot fail the test.
    std::filesystem::remove_all(folder, ignored);
}

TEST_F(EngineTest, ANodeWithoutADirectorSchedulesNothingAndSaysSo) {
    setLogEcho(false);
    test::LogCapture log;
    Node* node = Node::create();
    node->retain();
    node->scheduleUpdate();
    EXPECT_TRUE(log.contains("a node schedules only once the engine has a director"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Neither scheduling nor asking for the action count may create a director as a side effect.
    EXPECT_FALSE(Director::hasInstance());
    node->release();
    setLogEcho(true);
}

TEST_F(EngineTest, TheViewHoldsTheDispatchersTheDirectorHandsOut) {
    Director* director = Director::getInstance();
    // Without a view there is no dispatcher to hand out, so the answer is null.
    EXPECT_EQ(director->getTouchDispatcher(), nullptr);
    GLView* view = GLView::getInstance();
    director->setOpenGLView(view);
    EXPECT_EQ(director->getTouchDispatcher(), view->getTouchDispatcher());
    EXPECT_EQ(director->getKeypadDispatcher(), view->getKeypadDispatcher());
    EXPECT_EQ(SceneHost::current(), director);
}

}  // namespace
}  // namespace kiln
