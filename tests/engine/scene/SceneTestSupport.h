/*
 * Lets scene tests run without drawing anything: a renderer that records what it is given, a
 * fixture that drives the director, and helpers for textures and log lines. The fixture starts an
 * empty scene before each test; the test then sends touches through the view and advances time by
 * stepping frames. A test that needs no director can visit a node with the recording renderer
 * alone and read the collected quads. The director, the autorelease pool and the log echo are
 * shared by the whole process, so teardown has to reset them.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "render/GridBase.h"
#include "render/Renderer.h"
#include "scene/Scene.h"
#include "storage/Image.h"
#include "storage/Texture2D.h"

namespace kiln::scenetest {

constexpr float kWinWidth = 768.0f;
constexpr float kWinHeight = 1024.0f;

// Keeps every quad drawn, with its texture and blend function.
class RecordingRenderer : public Renderer {
public:
    struct Draw {
        // A plain pointer that does not keep the texture alive, so compare it while something else
        // still owns the texture.
        Texture2D* texture;
        BlendFunc blend;
        Quad quad;
    };

    void drawQuads(Texture2D* texture, const BlendFunc& blend, const Quad* quads,
                   std::size_t count) override {
        // Each quad is copied, so the caller may reuse its array; a batch of three quads gives
        // three entries with the same texture and blend function.
        for (std::size_t i = 0; i < count; ++i)
            draws.push_back({texture, blend, quads[i]});
    }
    void setColorMask(bool, bool, bool, bool) override {}
    void flush() override {}
    void beginGrid(GridBase& grid, const AffineTransform& nodeToWorld) override {
        gridEvents.push_back("begin " + gridName(grid) + " at " + std::to_string(nodeToWorld.tx) +
                             ", " + std::to_string(nodeToWorld.ty));
    }
    void endGrid(GridBase& grid) override { gridEvents.push_back("end " + gridName(grid)); }
    // A grid named by its cells, "2x2".
    static std::string gridName(const GridBase& grid) {
        return std::to_string(grid.gridSize().x) + "x" + std::to_string(grid.gridSize().y);
    }

    std::vector<Draw> draws;
    std::vector<std::string> gridEvents;
};

// A director with a 768 x 1024 frame and design size (one point per pixel, y flipped for
// touches) running an empty scene; destroyed after each test.
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        GLView* view = GLView::createWithFrameSize(kWinWidth, kWinHeight);
        view->setDesignResolutionSize(kWinWidth, kWinHeight, ResolutionPolicy::ExactFit);
        Director::getInstance()->setOpenGLView(view);
        m_view = view;
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene);
    }
    // The fixture drops its own references first, then the director goes, and the drain releases
    // what was still waiting in the pool. Echo is switched on again in case a test silenced it.
    void TearDown() override {
        m_scene.reset();
        m_view.reset();
        Director::destroyInstance();
        AutoreleasePool::instance().drain();
        setLogEcho(true);
    }

    static void step(float dt = 1.0f / 60.0f) { Director::getInstance()->stepFrame(dt); }

    // Touch phases at a point in GL space (design points, y up).
    void touchDown(int id, Vec2 p) { send(&GLView::handleTouchesBegin, id, p); }
    void touchMove(int id, Vec2 p) { send(&GLView::handleTouchesMove, id, p); }
    void touchUp(int id, Vec2 p) { send(&GLView::handleTouchesEnd, id, p); }
    void touchCancel(int id, Vec2 p) { send(&GLView::handleTouchesCancel, id, p); }

    RefPtr<GLView> m_view;
    RefPtr<Scene> m_scene;

private:
    using Handler = void (GLView::*)(int, const int[], const float[], const float[]);
    void send(Handler handler, int id, Vec2 p) {
        // Undoes the view's y flip: a point at y = 24 is sent as 1024 - 24 = 1000.
        const float x = p.x, y = kWinHeight - p.y;
        ((*m_view).*handler)(1, &id, &x, &y);
    }
};

// A texture of solid pixels, not cached.
inline Texture2D* makeTexture(int width, int height, const std::string& key) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixelRGBA(x, y, 0xff8040ffu);
    }
    return Texture2D::createWithImage(image, key);
}

// Collects the log lines written while it lives, with the output kept quiet.
class LogCapture {
public:
    LogCapture() {
        setLogEcho(false);
        // The listener captures this, so a copied object would share the id while the lines still
        // went to the first one; hence the deleted copy operations.
        m_id = addLogListener([this](LogLevel level, const std::string&, const std::string& text) {
            lines.push_back({level, text});
        });
    }
    ~LogCapture() {
        removeLogListener(m_id);
        setLogEcho(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Matches within a single line, so text split over two log lines is not found.
    bool contains(const std::string& part) const {
        for (const auto& line : lines) {
            if (line.second.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    std::vector<std::pair<LogLevel, std::string>> lines;

private:
    int m_id = 0;
};

}  // namespace kiln::scenetest
