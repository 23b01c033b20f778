#include "director/Transition.h"

#include <algorithm>
#include <cmath>

#include "actions/Action.h"
#include "base/Log.h"
#include "director/Director.h"
#include "director/TransitionKinds.h"
#include "input/TouchDispatcher.h"
#include "render/GridBase.h"
#include "render/Renderer.h"

namespace kiln {

namespace {

// Advances its transition by the frame's dt and finishes it when the duration is reached.
// Elapsed time is summed in double so that n frames of 1/n s end exactly on time.
class TransitionDriver : public Action {
public:
    explicit TransitionDriver(float duration) : m_duration(duration) {}

    Action* clone() const override {
        auto* copy = new TransitionDriver(m_duration);
        copy->autorelease();
        return copy;
    }
    bool isDone() const override { return m_done; }
    void step(float dt) override {
        if (m_done)
            return;
        m_elapsed += static_cast<double>(dt);
        // A sliver of tolerance: float frame times that add up to the duration count as it.
        const bool reached = m_elapsed + 1e-6 >= static_cast<double>(m_duration);
        update(reached ? 1.0f : static_cast<float>(m_elapsed / static_cast<double>(m_duration)));
    }
    void update(float t) override {
        auto* transition = dynamic_cast<TransitionScene*>(getTarget());
        if (!transition)
            return;
        transition->setProgress(t);
        if (t >= 1.0f) {
            m_done = true;
            transition->finish();
        }
    }

private:
    float m_duration;
    double m_elapsed = 0.0;
    bool m_done = false;
};

void exitIfRunning(Scene& scene) {
    if (!scene.isRunning())
        return;
    scene.onExitTransitionDidStart();
    scene.onExit();
}

}  // namespace

const char* transitionKindName(TransitionKind kind) {
    const int index = static_cast<int>(kind);
    return index >= 0 && index < kTransitionKindCount ? transitionKindInfo(kind).name : "Unknown";
}

TransitionScene* Transition::create(int kind, float duration, Scene* scene) {
    if (kind < 0 || kind >= kTransitionKindCount)
        return nullptr;
    return TransitionScene::create(static_cast<TransitionKind>(kind), duration, scene);
}

TransitionScene* TransitionScene::create(TransitionKind kind, float duration, Scene* scene) {
    auto* transition = new TransitionScene();
    if (!transition->initWithKind(kind, duration, scene)) {
        transition->release();
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

TransitionScene::~TransitionScene() = default;

bool TransitionScene::initWithKind(TransitionKind kind, float duration, Scene* scene) {
    KILN_ASSERT(scene != nullptr, "Argument scene must be non-nil");
    if (!scene)
        return false;
    Scene* running = Director::getInstance()->getRunningScene();
    KILN_ASSERT(scene != running, "Incoming scene must be different from the outgoing scene");
    if (scene == running)
        return false;
    if (!Scene::init())
        return false;

    m_kind = kind;
    m_duration = std::isfinite(duration) && duration > 0.0f ? duration : 0.0f;
    m_inScene = scene;
    // With nothing running, the transition leads in from an empty scene.
    m_outScene = running ? running : Scene::create();
    m_inSceneOnTop = kindInfo().inSceneOnTop;
    return true;
}

const TransitionKindInfo& TransitionScene::kindInfo() const {
    return transitionKindInfo(m_kind);
}

ScenePlacement TransitionScene::save(const Scene& scene) {
    ScenePlacement state;
    state.position = scene.getPosition();
    state.anchor = scene.getAnchorPoint();
    state.scaleX = scene.getScaleX();
    state.scaleY = scene.getScaleY();
    state.rotation = scene.getRotation();
    state.visible = scene.isVisible();
    return state;
}

void TransitionScene::restore(Scene& scene, const ScenePlacement& state) {
    scene.setPosition(state.position);
    scene.setAnchorPoint(state.anchor);
    scene.setScale(state.scaleX, state.scaleY);
    scene.setRotation(state.rotation);
    scene.setVisible(state.visible);
}

void TransitionScene::restoreScenes() {
    restore(*m_inScene, m_inPlacement);
    restore(*m_outScene, m_outPlacement);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director* director = Director::getInstance();
    if (TouchDispatcher* touches = director->getTouchDispatcher())
        touches->setDispatchEnabled(false);
    // Replace and pop clean up the scene they leave; push keeps it for later.
    m_cleanupOutScene = director->isSendCleanupToScene();
    if (!m_started) {
        m_started = true;
        m_inPlacement = save(*m_inScene);
        m_outPlacement = save(*m_outScene);
        auto* driver = new TransitionDriver(m_duration);
        driver->autorelease();
        runAction(driver);
    }
    if (m_outScene->isRunning())
        m_outScene->onExitTransitionDidStart();
    if (!m_inScene->isRunning())
        m_inScene->onEnter();
    apply(m_progress);
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director* director = Director::getInstance();
    // Handing over: the director is putting the incoming scene in our place. Otherwise the
    // transition was cut short by another scene change, and both scenes leave with it.
    const bool handingOver = m_finished || director->getNextScene() == m_inScene.get();
    restoreScenes();
    if (m_outScene->isRunning())
        m_outScene->onExit();
    if (handingOver) {
        m_inScene->onEnterTransitionDidFinish();
    } else {
        exitIfRunning(*m_inScene);
        m_inSceneAbandoned = true;
    }
    if (TouchDispatcher* touches = director->getTouchDispatcher())
        touches->setDispatchEnabled(true);
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (m_cleanupOutScene)
        m_outScene->cleanup();
    if (m_inSceneAbandoned)
        m_inScene->cleanup();
}

void TransitionScene::finish() {
    if (m_finished)
        return;
    m_finished = true;
    m_progress = 1.0f;
    restoreScenes();
    Director::getInstance()->replaceScene(m_inScene.get());
}

void TransitionScene::setProgress(float t) {
    if (m_finished)
        return;
    m_progress = std::clamp(t, 0.0f, 1.0f);
    if (m_started)
        apply(m_progress);
}

void TransitionScene::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (m_finished) {
        m_inScene->visit(renderer, nodeToWorld);
        return;
    }
    Scene* below = m_inSceneOnTop ? m_outScene.get() : m_inScene.get();
    Scene* above = m_inSceneOnTop ? m_inScene.get() : m_outScene.get();
    // What is not a node property (fades, tiles, wipes, splits, the page and the flips in
    // perspective) is drawn through render targets; where the renderer has none, or the
    // kind needs none, the scenes are drawn as they stand.
    const TransitionKindInfo& kind = kindInfo();
    RenderTargetPool* pool = renderer.targetPool();
    const Size window = Director::getInstance()->getWinSize();
    if (kind.draw && pool && window.width > 0.0f && window.height > 0.0f) {
        TransitionCanvas canvas{renderer,   *pool,       nodeToWorld, window, *this,
                                *m_inScene, *m_outScene, *below,      *above, m_grid};
        kind.draw(kind, canvas);
        return;
    }
    below->visit(renderer, nodeToWorld);
    above->visit(renderer, nodeToWorld);
}

void TransitionScene::apply(float t) {
    restoreScenes();
    TransitionStage stage{*m_inScene, *m_outScene, m_inPlacement, m_outPlacement,
                          Director::getInstance()->getWinSize()};
    const TransitionKindInfo& kind = kindInfo();
    kind.apply(kind, stage, t);
    m_outOpacity = stage.outOpacity;
    m_inOpacity = stage.inOpacity;
    m_overlay = stage.overlay;
}

}  // namespace kiln
