#pragma once

#include <cstdint>
#include <vector>

#include "base/RefPtr.h"
#include "base/Types.h"

namespace kiln {

class ActionManager;
class GLView;
class KeypadDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

// The engine clock: time of the current frame since the director started.
struct ClockTime {
    std::int64_t seconds = 0;
    std::int64_t microseconds = 0;  // 0..999999
};

// Owns the running scene and the engine's per-frame services. One frame: apply a pending
// scene change, advance the scheduler (timers, updates, actions) unless paused, draw the
// running scene, drain the autorelease pool. Everything runs on the thread that calls
// mainLoop() or stepFrame().
class Director {
public:
    static Director* getInstance();
    // Ends the director and frees it with every scene and service it owns; the next
    // getInstance() starts afresh. Tests call it between cases.
    static void destroyInstance();

    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return m_view; }
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    Renderer* getRenderer() const { return m_renderer; }

    // Scenes. runWithScene starts the first scene. replaceScene takes effect at the start of
    // the next frame; the old scene gets onExit and cleanup (ending its timers and actions)
    // and is released.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    // Stops drawing and releases every scene at the start of the next frame.
    void end();
    Scene* getRunningScene() const { return m_runningScene.get(); }
    Scene* getNextScene() const { return m_nextScene.get(); }
    std::size_t getSceneStackSize() const { return m_sceneStack.size(); }

    // Paused: timers and actions stop, drawing goes on at a low rate.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }

    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }

    // The window size in design points (the design resolution when one is set).
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // View (pixels, y down) to GL (design points, y up), and back.
    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;

    // One frame with dt measured by the platform clock.
    void mainLoop();
    // One frame of exactly dt seconds; the engine clock advances by dt. Deterministic.
    void stepFrame(float dt);
    // Engine clock and counters.
    ClockTime clockNow() const;
    float getDeltaTime() const { return m_deltaTime; }
    double getTotalTime() const { return m_totalTime; }
    std::uint64_t getTotalFrames() const { return m_totalFrames; }

    Scheduler* getScheduler() const { return m_scheduler; }
    ActionManager* getActionManager() const { return m_actionManager; }
    TouchDispatcher* getTouchDispatcher() const { return m_touchDispatcher; }
    KeypadDispatcher* getKeypadDispatcher() const { return m_keypadDispatcher; }

    // Restores the engine's default GL state after the context was recreated.
    void setGLDefaultValues();

private:
    Director();
    ~Director();
    void setNextScene();
    void drawScene(float dt);
    void purge();

    GLView* m_view = nullptr;
    Renderer* m_renderer = nullptr;
    Scheduler* m_scheduler = nullptr;
    ActionManager* m_actionManager = nullptr;
    TouchDispatcher* m_touchDispatcher = nullptr;
    KeypadDispatcher* m_keypadDispatcher = nullptr;

    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    std::vector<RefPtr<Scene>> m_sceneStack;
    bool m_sendCleanupToScene = false;
    bool m_purgePending = false;

    bool m_paused = false;
    double m_animationInterval = 1.0 / 60.0;
    float m_deltaTime = 0.0f;
    double m_totalTime = 0.0;
    std::uint64_t m_totalFrames = 0;
    std::int64_t m_clockMicros = 0;
    std::int64_t m_lastMainLoopMicros = -1;
};

}  // namespace kiln
