#include "director/Director.h"

#include <chrono>
#include <cmath>

#include "actions/ActionManager.h"
#include "base/AutoreleasePool.h"
#include "base/Engine.h"
#include "base/Log.h"
#include "director/GLView.h"
#include "director/Transition.h"
#include "input/TouchDispatcher.h"
#include "render/Renderer.h"
#include "scene/Scene.h"
#include "scheduler/Scheduler.h"

namespace kiln {

namespace {

// Frame pacing while paused: the scene is still drawn, a few times a second.
constexpr double kPausedAnimationInterval = 1.0 / 4.0;

std::int64_t steadyMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void exitScene(Scene* scene) {
    if (!scene->isRunning())
        return;
    scene->onExitTransitionDidStart();
    scene->onExit();
}

}  // namespace

Director* Director::getInstance() {
    // The engine holds the director as its SceneHost (SceneHost::current() finds it there).
    return static_cast<Director*>(Engine::get().obtain<SceneHost>(
        EnginePart::Director, [] { return static_cast<SceneHost*>(new Director()); },
        &Director::destroy));
}

bool Director::hasInstance() {
    const Engine* engine = Engine::current();
    return engine && engine->find(EnginePart::Director);
}

void Director::destroyInstance() {
    if (Engine* engine = Engine::current())
        engine->drop(EnginePart::Director);
}

void Director::destroy(void* object) {
    auto* director = static_cast<Director*>(static_cast<SceneHost*>(object));
    // The director stays reachable until it is deleted (the engine keeps it until this
    // returns): nodes dying on the way unschedule themselves through it, so the scheduler and
    // action manager must outlive them.
    director->purge();
    AutoreleasePool::instance().drain();
    director->m_actionManager->removeAllActions();
    AutoreleasePool::instance().drain();
    delete director;
}

Director::Director() : m_scheduler(new Scheduler()), m_actionManager(new ActionManager()) {}

Director::~Director() {
    if (m_view)
        m_view->release();
    m_view = nullptr;
    delete m_actionManager;
    m_actionManager = nullptr;
    delete m_scheduler;
    m_scheduler = nullptr;
}

ActionRunner* Director::getActionRunner() const {
    return m_actionManager;
}

TouchDispatcher* Director::getTouchDispatcher() const {
    return m_view ? m_view->getTouchDispatcher() : nullptr;
}

KeypadDispatcher* Director::getKeypadDispatcher() const {
    return m_view ? m_view->getKeypadDispatcher() : nullptr;
}

void Director::setOpenGLView(GLView* view) {
    if (view == m_view)
        return;
    if (view)
        view->retain();
    if (m_view)
        m_view->release();
    m_view = view;
}

// ---- scenes ----

void Director::runWithScene(Scene* scene) {
    KILN_ASSERT(scene != nullptr,
                "This command can only be used to start the Director. The scene must be non-null");
    if (!scene)
        return;
    if (m_purgePending)
        purge();
    KILN_ASSERT(!m_runningScene && m_sceneStack.empty(),
                "runWithScene with a scene already running; replacing it instead");
    if (m_runningScene || !m_sceneStack.empty()) {
        replaceScene(scene);
        return;
    }
    m_sceneStack.emplace_back(scene);
    m_nextScene.reset();
    m_runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    KILN_ASSERT(scene != nullptr, "the scene should not be null");
    if (!scene)
        return;
    if (m_sceneStack.empty()) {
        m_sceneStack.emplace_back(scene);
    } else {
        RefPtr<Scene> old = m_sceneStack.back();
        m_sceneStack.back() = scene;
        // A scene that was about to come in but never ran is dropped here.
        if (old != m_runningScene && old.get() != scene)
            dropScene(old);
    }
    m_sendCleanupToScene = true;
    m_nextScene = scene;
}

void Director::pushScene(Scene* scene) {
    KILN_ASSERT(scene != nullptr, "the scene should not be null");
    if (!scene)
        return;
    m_sendCleanupToScene = false;
    m_sceneStack.emplace_back(scene);
    m_nextScene = scene;
}

void Director::popScene() {
    KILN_ASSERT(!m_sceneStack.empty(), "popScene with no scene");
    if (m_sceneStack.empty())
        return;
    RefPtr<Scene> top = m_sceneStack.back();
    m_sceneStack.pop_back();
    if (top != m_runningScene)
        dropScene(top);
    if (m_sceneStack.empty()) {
        end();
        return;
    }
    m_sendCleanupToScene = true;
    m_nextScene = m_sceneStack.back();
}

void Director::popToRootScene() {
    if (m_sceneStack.size() <= 1)
        return;
    while (m_sceneStack.size() > 1) {
        RefPtr<Scene> top = m_sceneStack.back();
        m_sceneStack.pop_back();
        // The running scene leaves at the start of the next frame like any replaced scene.
        if (top != m_runningScene)
            dropScene(top);
    }
    m_sendCleanupToScene = true;
    m_nextScene = m_sceneStack.back();
}

void Director::end() {
    m_purgePending = true;
}

void Director::dropScene(Scene* scene) {
    exitScene(scene);
    scene->cleanup();
}

void Director::setNextScene() {
    RefPtr<Scene> next = m_nextScene;
    RefPtr<Scene> previous = m_runningScene;
    if (next == previous) {
        m_nextScene.reset();
        return;
    }

    // A transition that leads away from the running scene takes over its exit; any other
    // change exits the running scene here. The next scene stays visible as getNextScene()
    // meanwhile, so a transition being left can tell a hand-over from an interruption.
    auto* transition = dynamic_cast<TransitionScene*>(next.get());
    const bool transitionTakesOver = transition && transition->getOutScene() == previous.get();
    if (previous && !transitionTakesOver) {
        exitScene(previous);
        if (m_sendCleanupToScene)
            previous->cleanup();
    }
    // A scene change asked for while the old scene was leaving stays pending.
    if (m_nextScene == next)
        m_nextScene.reset();
    m_runningScene = next;
    // The old scene is freed before the new one enters.
    previous.reset();
    // The incoming scene of a finished transition has already entered.
    if (next && !next->isRunning()) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

void Director::purge() {
    m_purgePending = false;
    m_nextScene.reset();
    RefPtr<Scene> running = std::move(m_runningScene);
    m_runningScene.reset();
    std::vector<RefPtr<Scene>> stack;
    stack.swap(m_sceneStack);
    if (running)
        dropScene(running);
    for (const RefPtr<Scene>& scene : stack) {
        if (scene != running)
            dropScene(scene);
    }
}

// ---- pause, frame interval ----

void Director::pause() {
    // A finger down now would never see its up: the platform keeps it while the app is away.
    if (m_view)
        m_view->cancelAllTouches();
    if (m_paused)
        return;
    m_paused = true;
    m_intervalBeforePause = m_animationInterval;
    m_animationInterval = kPausedAnimationInterval;
}

void Director::resume() {
    if (!m_paused)
        return;
    m_paused = false;
    m_animationInterval = m_intervalBeforePause;
    m_nextDeltaTimeZero = true;
}

void Director::setAnimationInterval(double seconds) {
    KILN_ASSERT(seconds > 0.0 && std::isfinite(seconds), "animation interval must be positive");
    if (!(seconds > 0.0 && std::isfinite(seconds)))
        return;
    if (m_paused) {
        m_intervalBeforePause = seconds;
    } else {
        m_animationInterval = seconds;
    }
}

// ---- sizes and conversions ----

Size Director::getWinSize() const {
    return m_view ? m_view->getDesignResolutionSize() : Size();
}

Size Director::getWinSizeInPixels() const {
    return m_view ? m_view->getFrameSize() : Size();
}

Size Director::getVisibleSize() const {
    return m_view ? m_view->getVisibleSize() : Size();
}

Vec2 Director::getVisibleOrigin() const {
    return m_view ? m_view->getVisibleOrigin() : Vec2();
}

Vec2 Director::convertToGL(const Vec2& viewPoint) const {
    return m_view ? m_view->convertToGL(viewPoint) : viewPoint;
}

Vec2 Director::convertToUI(const Vec2& glPoint) const {
    return m_view ? m_view->convertToUI(glPoint) : glPoint;
}

// ---- frames ----

void Director::mainLoop() {
    const std::int64_t now = steadyMicros();
    float dt = 0.0f;
    if (m_lastMainLoopMicros >= 0 && !m_nextDeltaTimeZero) {
        dt = static_cast<float>(static_cast<double>(now - m_lastMainLoopMicros) / 1e6);
    }
    m_nextDeltaTimeZero = false;
    m_lastMainLoopMicros = now;
    stepFrame(dt);
}

void Director::stepFrame(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f)
        dt = 0.0f;
    m_deltaTime = dt;
    m_totalTime += static_cast<double>(dt);
    // Derived from the running total, so rounding does not pile up frame after frame.
    m_clockMicros = std::llround(m_totalTime * 1e6);
    ++m_totalFrames;

    if (m_purgePending)
        purge();
    if (m_nextScene)
        setNextScene();
    if (!m_paused) {
        m_actionManager->update(dt);
        m_scheduler->update(dt);
    }
    drawScene();
    AutoreleasePool::instance().drain();
}

void Director::drawScene() {
    if (!m_renderer || !m_runningScene)
        return;
    // beginFrame clears the screen and starts the frame's statistics; endFrame sends the
    // drawing and shows it.
    m_renderer->beginFrame();
    m_runningScene->visit(*m_renderer, AffineTransform::identity());
    m_renderer->endFrame();
}

ClockTime Director::clockNow() const {
    ClockTime time;
    time.seconds = m_clockMicros / 1000000;
    time.microseconds = m_clockMicros % 1000000;
    return time;
}

void Director::setGLDefaultValues() {
    if (m_glDefaults)
        m_glDefaults();
}

}  // namespace kiln
