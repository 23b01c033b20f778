#pragma once

// Shared set-up for tests that run the engine: a fresh director with a 768 x 1024 view in
// a 768 x 1024 exact-fit design space, frames stepped at exactly 1/60 s, the log kept quiet
// and captured, and a temporary writable folder. The engine is shut down before and after
// each test (Engine::shutdown(), the one teardown), so every test starts from the same empty
// engine.
//
//   class MySceneTest : public kiln::test::EngineFixture {};
//   TEST_F(MySceneTest, Runs) {
//       director()->runWithScene(MyScene::scene());
//       step(0.5f);                        // 30 frames
//       EXPECT_TRUE(logContains("ready"));
//   }

#include <gtest/gtest.h>

#include <stdlib.h>  // mkdtemp
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Engine.h"
#include "base/Log.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "storage/FileUtils.h"
#include "storage/SpriteFrameCache.h"
#include "storage/TextureCache.h"

namespace kiln::test {

// Collects every log line while it lives; the platform echo is left as it is.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string tag;
        std::string text;
    };

    LogCapture() {
        m_id =
            addLogListener([this](LogLevel level, const std::string& tag, const std::string& text) {
                m_lines.push_back({level, tag, text});
            });
    }
    ~LogCapture() { removeLogListener(m_id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }
    // Number of lines whose text contains `part`.
    std::size_t count(std::string_view part) const {
        std::size_t n = 0;
        for (const Line& line : m_lines) {
            if (line.text.find(part) != std::string::npos)
                ++n;
        }
        return n;
    }
    bool contains(std::string_view part) const { return count(part) > 0; }

private:
    int m_id = 0;
    std::vector<Line> m_lines;
};

class EngineFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr float kDesignWidth = 768.0f;
    static constexpr float kDesignHeight = 1024.0f;

    void SetUp() override {
        setLogEcho(false);
        m_log = std::make_unique<LogCapture>();
        Engine::shutdown();
        AutoreleasePool::instance().drain();

        // The process-wide view, so that code which hands GLView::getInstance() to the
        // director (as an application's launch does) finds the same one.
        GLView* view = GLView::getInstance();
        view->setFrameSize(kDesignWidth, kDesignHeight);
        view->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::ExactFit);
        Director* d = Director::getInstance();
        d->setOpenGLView(view);
        d->setAnimationInterval(1.0 / 60.0);

        std::string pattern =
            (std::filesystem::temp_directory_path() / "kiln-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot create a temporary folder";
        m_tempDir = pattern;
        FileUtils::getInstance()->setWritablePath(m_tempDir + "/");
        if (const char* assets = std::getenv("KILN_TEST_ASSETS")) {
            FileUtils::getInstance()->setResourceRoot(assets);
        }
    }

    void TearDown() override {
        Engine::shutdown();
        AutoreleasePool::instance().drain();
        if (!m_tempDir.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_tempDir, ignored);
        }
        m_log.reset();
        setLogEcho(true);
    }

    Director* director() const { return Director::getInstance(); }
    GLView* view() const { return Director::getInstance()->getOpenGLView(); }

    // Advances the engine by `seconds`, in whole frames of exactly 1/60 s (the count is
    // rounded to the nearest frame: step(0.5f) runs 30 frames).
    void step(float seconds) {
        stepFrames(static_cast<int>(std::lround(static_cast<double>(seconds) * 60.0)));
    }
    void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            director()->stepFrame(kFrame);
    }

    // Changes the frame size in pixels; the design resolution stays 768 x 1024 exact fit.
    void resizeFrame(float width, float height) {
        view()->setFrameSize(width, height);
        view()->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::ExactFit);
    }

    // Log lines captured since SetUp (or the last clearLog).
    const LogCapture& log() const { return *m_log; }
    bool logContains(std::string_view part) const { return m_log->contains(part); }
    void clearLog() { m_log->clear(); }

    // Writable folder for this test, removed afterwards; ends without '/'.
    const std::string& tempDir() const { return m_tempDir; }

private:
    std::unique_ptr<LogCapture> m_log;
    std::string m_tempDir;
};

}  // namespace kiln::test
