#pragma once

// Threads (module director: director, GL view, application, transitions): the GL thread, the
// one that runs mainLoop() or stepFrame() and has the GL context current.

#include <cstdint>
#include <functional>
#include <vector>

#include "base/RefPtr.h"
#include "base/SceneHost.h"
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
// scene change; unless paused, step the actions, then the scheduler (updates, then timers);
// draw the running scene through the renderer, if one is set; drain the autorelease pool.
// Everything runs on the thread that calls mainLoop() or stepFrame().
class Director final : public SceneHost {
public:
    // The engine's director (base/Engine.h), made on first use; never null.
    static Director* getInstance();
    // Ends the director and frees it with every scene and service it owns; the next
    // getInstance() starts afresh (Engine::shutdown() does this with the rest of the engine).
    // Order: the scenes exit and are cleaned up and released, the autorelease pool is
    // drained, the remaining actions are dropped, then the action manager and scheduler are
    // deleted.
    static void destroyInstance();
    // True while a director exists; lets destructors avoid creating one.
    static bool hasInstance();

    // The view is retained; null detaches it. Touches and keys arrive through the view's
    // dispatchers: delegates registered with one view's stay with that view.
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return m_view; }
    // Not owned; null draws nothing.
    void setRenderer(Renderer* renderer) { m_renderer = renderer; }
    Renderer* getRenderer() const { return m_renderer; }

    // Scenes. runWithScene starts the first scene at once (it enters before the call
    // returns). replaceScene takes effect at the start of the next frame; the old scene gets
    // onExitTransitionDidStart, onExit and cleanup (ending its timers and actions) and is
    // released. pushScene keeps the old scene on the stack (exited, not cleaned up); popScene
    // returns to it, and popping the last scene ends the director. A null scene is refused
    // with an assertion line.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    // Stops drawing and releases every scene at the start of the next frame. A later
    // runWithScene starts again.
    void end();
    Scene* getRunningScene() const { return m_runningScene.get(); }
    Scene* getNextScene() const { return m_nextScene.get(); }
    std::size_t getSceneStackSize() const { return m_sceneStack.size(); }
    // Whether the scene change in progress cleans up the scene it leaves (replace and pop do,
    // push does not). Transitions read it when they start.
    bool isSendCleanupToScene() const { return m_sendCleanupToScene; }

    // Paused: timers and actions stop, drawing goes on at a low rate (the animation interval
    // reads 1/4 s until resume restores the one set before); the engine clock keeps running.
    // The first mainLoop frame after resume has dt 0, so time spent paused is not replayed.
    // Pausing cancels every touch that is down (the view's cancelAllTouches), so no finger
    // stays down while the app is away.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }

    // Seconds between frames, for the platform's frame pacing.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return m_animationInterval; }

    // The window size in design points (the design resolution when one is set).
    Size getWinSize() const override;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // View (pixels, y down) to GL (design points, y up), and back, through the view's design
    // resolution. Without a view the point is returned unchanged.
    Vec2 convertToGL(const Vec2& viewPoint) const override;
    Vec2 convertToUI(const Vec2& glPoint) const;

    // One frame with dt measured by the platform clock.
    void mainLoop();
    // One frame of exactly dt seconds; the engine clock advances by dt. Deterministic. A
    // negative or non-finite dt counts as 0.
    void stepFrame(float dt);
    // Engine clock: the sum of the frames' dt since the director was created, starting at 0.
    // During a frame it already includes that frame's dt.
    ClockTime clockNow() const;
    float getDeltaTime() const { return m_deltaTime; }
    double getTotalTime() const { return m_totalTime; }
    std::uint64_t getTotalFrames() const { return m_totalFrames; }

    Scheduler* getScheduler() const override { return m_scheduler; }
    ActionManager* getActionManager() const { return m_actionManager; }
    ActionRunner* getActionRunner() const override;
    // The dispatchers of the view (GLView holds them); null without a view, when no touch
    // or key can arrive.
    TouchDispatcher* getTouchDispatcher() const override;
    KeypadDispatcher* getKeypadDispatcher() const override;

    // Restores the engine's default GL state after the context was recreated, through the
    // handler the GL renderer installs; without one it does nothing.
    void setGLDefaultValues();
    void setGLDefaultsHandler(std::function<void()> handler) { m_glDefaults = std::move(handler); }

private:
    Director();
    ~Director() override;
    // The engine's deleter: the teardown described at destroyInstance().
    static void destroy(void* object);
    void setNextScene();
    void drawScene();
    void purge();
    // Exits and cleans up a scene that leaves the stack without being the running one.
    static void dropScene(Scene* scene);

    GLView* m_view = nullptr;
    Renderer* m_renderer = nullptr;
    Scheduler* m_scheduler = nullptr;
    ActionManager* m_actionManager = nullptr;

    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    std::vector<RefPtr<Scene>> m_sceneStack;
    bool m_sendCleanupToScene = false;
    bool m_purgePending = false;

    bool m_paused = false;
    bool m_nextDeltaTimeZero = false;
    double m_animationInterval = 1.0 / 60.0;
    double m_intervalBeforePause = 1.0 / 60.0;
    std::function<void()> m_glDefaults;
    float m_deltaTime = 0.0f;
    double m_totalTime = 0.0;
    std::uint64_t m_totalFrames = 0;
    std::int64_t m_clockMicros = 0;
    std::int64_t m_lastMainLoopMicros = -1;
};

}  // namespace kiln
