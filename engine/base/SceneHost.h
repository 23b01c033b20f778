#pragma once

// Threads: the GL thread only, as the director behind it.

#include "base/Types.h"

namespace kiln {

class ActionRunner;
class KeypadDispatcher;
class Scheduler;
class TouchDispatcher;

// The director as the modules below it see it: nodes reach their scheduler, the runner of
// their actions, the dispatchers they register with and the window size through it, and
// touches convert their locations through its view. The director (director/Director.h) is
// the one implementation; the engine holds it as its Director part.
class SceneHost {
public:
    // The engine's director, or null when none was made. Never makes one.
    static SceneHost* current();
    // The current director's window size; zero without one (as a director without a view).
    static Size currentWinSize() {
        const SceneHost* stage = current();
        return stage ? stage->getWinSize() : Size();
    }
    // The current director's dispatchers; null without a director or without a view.
    static TouchDispatcher* currentTouchDispatcher() {
        const SceneHost* stage = current();
        return stage ? stage->getTouchDispatcher() : nullptr;
    }
    static KeypadDispatcher* currentKeypadDispatcher() {
        const SceneHost* stage = current();
        return stage ? stage->getKeypadDispatcher() : nullptr;
    }

    virtual Scheduler* getScheduler() const = 0;
    virtual ActionRunner* getActionRunner() const = 0;
    // The dispatchers of the director's view; null without a view.
    virtual TouchDispatcher* getTouchDispatcher() const = 0;
    virtual KeypadDispatcher* getKeypadDispatcher() const = 0;
    // The window size in design points.
    virtual Size getWinSize() const = 0;
    // View (pixels, y down) to GL (design points, y up) through the director's view; the
    // point unchanged without one.
    virtual Vec2 convertToGL(const Vec2& viewPoint) const = 0;

protected:
    SceneHost() = default;
    virtual ~SceneHost() = default;
    SceneHost(const SceneHost&) = default;
    SceneHost& operator=(const SceneHost&) = default;
};

}  // namespace kiln
