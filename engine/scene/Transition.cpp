#include "scene/Transition.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "actions/Action.h"
#include "base/Log.h"
#include "director/Director.h"
#include "input/TouchDispatcher.h"
#include "render/Renderer.h"

namespace kiln {

namespace {

constexpr const char* kKindNames[kTransitionKindCount] = {
    "CrossFade",
    "Fade",
    "FadeBLTiles",
    "FadeDownTiles",
    "FadeTRTiles",
    "FadeUpTiles",
    "FlipAngular",
    "FlipX",
    "FlipY",
    "JumpZoom",
    "MoveInB",
    "MoveInL",
    "MoveInR",
    "MoveInT",
    "PageTurn",
    "Progress",
    "ProgressHorizontal",
    "ProgressInOut",
    "ProgressOutIn",
    "ProgressRadialCCW",
    "ProgressRadialCW",
    "ProgressVertical",
    "RotoZoom",
    "ShrinkGrow",
    "SlideInB",
    "SlideInL",
    "SlideInR",
    "SlideInT",
    "SplitCols",
    "SplitRows",
    "TurnOffTiles",
    "ZoomFlipAngular",
    "ZoomFlipX",
    "ZoomFlipY",
};

// Width of the band over which a tile fades, as a fraction of the sweep.
constexpr float kTileFadeBand = 0.25f;
// The tile kinds cut the window into this many rows (columns follow the aspect ratio).
constexpr int kTileRows = 12;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Power easing with rate r (t^(1/r) out; in-out mirrors t^r about the midpoint).
float easeOut(float t, float rate) {
    return std::pow(t, 1.0f / rate);
}
float easeInOut(float t, float rate) {
    const float twice = 2.0f * t;
    if (twice < 1.0f)
        return 0.5f * std::pow(twice, rate);
    return 1.0f - 0.5f * std::pow(2.0f - twice, rate);
}

// Height of `jumps` parabolic hops of peak `height` at fraction u of the jump.
float hop(float u, float height, float jumps) {
    const float frac = std::fmod(u * jumps, 1.0f);
    return 4.0f * height * frac * (1.0f - frac);
}

// Where the fraction u lies within [from, to], clamped to 0..1.
float phase(float u, float from, float to) {
    return clamp01((u - from) / (to - from));
}

bool inSceneOnTopFor(TransitionKind kind) {
    switch (kind) {
        case TransitionKind::CrossFade:
        case TransitionKind::Fade:
        case TransitionKind::FadeBLTiles:
        case TransitionKind::FadeDownTiles:
        case TransitionKind::FadeTRTiles:
        case TransitionKind::FadeUpTiles:
        case TransitionKind::PageTurn:
        case TransitionKind::Progress:
        case TransitionKind::ProgressHorizontal:
        case TransitionKind::ProgressOutIn:
        case TransitionKind::ProgressRadialCCW:
        case TransitionKind::ProgressRadialCW:
        case TransitionKind::ProgressVertical:
        case TransitionKind::SlideInL:
        case TransitionKind::SlideInT:
        case TransitionKind::TurnOffTiles:
            return false;
        default:
            return true;
    }
}

bool isFlip(TransitionKind kind) {
    switch (kind) {
        case TransitionKind::FlipAngular:
        case TransitionKind::FlipX:
        case TransitionKind::FlipY:
        case TransitionKind::ZoomFlipAngular:
        case TransitionKind::ZoomFlipX:
        case TransitionKind::ZoomFlipY:
            return true;
        default:
            return false;
    }
}

bool isProgressWipe(TransitionKind kind) {
    return kind >= TransitionKind::Progress && kind <= TransitionKind::ProgressVertical;
}

bool isSplit(TransitionKind kind) {
    return kind == TransitionKind::SplitCols || kind == TransitionKind::SplitRows;
}

// Zoom of the zoom-flips at fraction t: half size at the midpoint.
float flipZoom(TransitionKind kind, float t) {
    if (kind < TransitionKind::ZoomFlipAngular)
        return 1.0f;
    return t < 0.5f ? 1.0f - t : t;
}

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
    return index >= 0 && index < kTransitionKindCount ? kKindNames[index] : "Unknown";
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
    m_inSceneOnTop = inSceneOnTopFor(kind);
    return true;
}

TransitionScene::SavedState TransitionScene::save(const Scene& scene) {
    SavedState state;
    state.position = scene.getPosition();
    state.anchor = scene.getAnchorPoint();
    state.scaleX = scene.getScaleX();
    state.scaleY = scene.getScaleY();
    state.rotation = scene.getRotation();
    state.visible = scene.isVisible();
    return state;
}

void TransitionScene::restore(Scene& scene, const SavedState& state) {
    scene.setPosition(state.position);
    scene.setAnchorPoint(state.anchor);
    scene.setScale(state.scaleX, state.scaleY);
    scene.setRotation(state.rotation);
    scene.setVisible(state.visible);
}

void TransitionScene::restoreScenes() {
    restore(*m_inScene, m_inSaved);
    restore(*m_outScene, m_outSaved);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director* director = Director::getInstance();
    director->getTouchDispatcher()->setDispatchEnabled(false);
    // Replace and pop clean up the scene they leave; push keeps it for later.
    m_cleanupOutScene = director->isSendCleanupToScene();
    if (!m_started) {
        m_started = true;
        m_inSaved = save(*m_inScene);
        m_outSaved = save(*m_outScene);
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
    director->getTouchDispatcher()->setDispatchEnabled(true);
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
    m_progress = clamp01(t);
    if (m_started)
        apply(m_progress);
}

void TransitionScene::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (m_finished) {
        m_inScene->visit(renderer, nodeToWorld);
        return;
    }
    // The renderer draws what is not a node property (fades, tiles, wipes, splits, the page
    // and the flips in perspective); where it cannot, the scenes are drawn as they stand.
    if (renderer.drawTransition(*this, nodeToWorld))
        return;
    Scene* below = m_inSceneOnTop ? m_outScene.get() : m_inScene.get();
    Scene* above = m_inSceneOnTop ? m_inScene.get() : m_outScene.get();
    below->visit(renderer, nodeToWorld);
    above->visit(renderer, nodeToWorld);
}

float TransitionScene::getFlipAngle() const {
    return isFlip(m_kind) ? 180.0f * m_progress : 0.0f;
}

Scene* TransitionScene::getFlipScene() const {
    if (!isFlip(m_kind))
        return nullptr;
    return m_progress < 0.5f ? m_outScene.get() : m_inScene.get();
}

Vec2 TransitionScene::getFlipFaceScale() const {
    if (!isFlip(m_kind))
        return Vec2(1.0f, 1.0f);
    const SavedState& saved = m_progress < 0.5f ? m_outSaved : m_inSaved;
    const float z = flipZoom(m_kind, m_progress);
    return Vec2(saved.scaleX * z, saved.scaleY * z);
}

float TransitionScene::getSplitOffset() const {
    if (!isSplit(m_kind))
        return 0.0f;
    const float e = easeInOut(m_progress, 3.0f);
    return e < 0.5f ? 2.0f * e : 2.0f * (1.0f - e);
}

float TransitionScene::getWipeFraction() const {
    return isProgressWipe(m_kind) ? m_progress : 0.0f;
}

float TransitionScene::getPageTurn() const {
    return m_kind == TransitionKind::PageTurn ? m_progress : 0.0f;
}

bool TransitionScene::isTileKind() const {
    return (m_kind >= TransitionKind::FadeBLTiles && m_kind <= TransitionKind::FadeUpTiles) ||
           m_kind == TransitionKind::TurnOffTiles;
}

int TransitionScene::getTileRows() const {
    return isTileKind() ? kTileRows : 1;
}

int TransitionScene::getTileColumns() const {
    if (!isTileKind())
        return 1;
    const Size win = Director::getInstance()->getWinSize();
    if (!(win.height > 0.0f))
        return kTileRows;
    return std::max(1, static_cast<int>(static_cast<float>(kTileRows) * win.width / win.height));
}

float TransitionScene::getTileVisibility(int column, int row) const {
    if (!isTileKind())
        return 1.0f;
    const int columns = getTileColumns();
    const int rows = getTileRows();
    column = std::clamp(column, 0, columns - 1);
    row = std::clamp(row, 0, rows - 1);
    const float t = m_progress;
    if (m_kind == TransitionKind::TurnOffTiles) {
        // Tiles switch off one by one in a fixed scattered order: the tile's rank comes from
        // a multiplicative hash of its index, co-prime with the tile count so every rank is
        // used once.
        const int count = columns * rows;
        int stride = 37;
        while (std::gcd(stride, count) != 1)
            ++stride;
        const int index = row * columns + column;
        const int rank = (index * stride + 11) % count;
        return static_cast<float>(rank) >= t * static_cast<float>(count) ? 1.0f : 0.0f;
    }
    // The fades sweep across the grid; a tile shrinks away as the sweep front passes it.
    const float u = (static_cast<float>(column) + 0.5f) / static_cast<float>(columns);
    const float v = (static_cast<float>(row) + 0.5f) / static_cast<float>(rows);
    float s = 0.0f;  // 0 for the tiles that go first
    switch (m_kind) {
        case TransitionKind::FadeTRTiles:
            s = (u + v) * 0.5f;
            break;
        case TransitionKind::FadeBLTiles:
            s = 1.0f - (u + v) * 0.5f;
            break;
        case TransitionKind::FadeUpTiles:
            s = v;
            break;
        case TransitionKind::FadeDownTiles:
            s = 1.0f - v;
            break;
        default:
            break;
    }
    return clamp01((s + kTileFadeBand - t * (1.0f + kTileFadeBand)) / kTileFadeBand);
}

void TransitionScene::apply(float t) {
    Scene& in = *m_inScene;
    Scene& out = *m_outScene;
    restoreScenes();
    m_outOpacity = 255;
    m_inOpacity = 255;
    m_overlay = Color4B{0, 0, 0, 0};

    const Size win = Director::getInstance()->getWinSize();
    const float w = win.width;
    const float h = win.height;
    const Vec2 inHome = m_inSaved.position;
    const Vec2 outHome = m_outSaved.position;
    auto scaleBy = [](Scene& scene, const SavedState& saved, float fx, float fy) {
        scene.setScale(saved.scaleX * fx, saved.scaleY * fy);
    };

    switch (m_kind) {
        case TransitionKind::CrossFade:
            m_outOpacity = static_cast<std::uint8_t>(std::lround(255.0f * (1.0f - t)));
            break;

        case TransitionKind::Fade: {
            // Black comes up over the outgoing scene, then goes away over the incoming one.
            const float alpha = t < 0.5f ? 2.0f * t : 2.0f * (1.0f - t);
            m_overlay = Color4B{0, 0, 0, static_cast<std::uint8_t>(std::lround(255.0f * alpha))};
            out.setVisible(m_outSaved.visible && t < 0.5f);
            in.setVisible(m_inSaved.visible && t >= 0.5f);
            break;
        }

        case TransitionKind::FadeBLTiles:
        case TransitionKind::FadeDownTiles:
        case TransitionKind::FadeTRTiles:
        case TransitionKind::FadeUpTiles:
        case TransitionKind::TurnOffTiles:
        case TransitionKind::PageTurn:
        case TransitionKind::Progress:
        case TransitionKind::ProgressHorizontal:
        case TransitionKind::ProgressInOut:
        case TransitionKind::ProgressOutIn:
        case TransitionKind::ProgressRadialCCW:
        case TransitionKind::ProgressRadialCW:
        case TransitionKind::ProgressVertical:
            // Drawn from the exposed state (tile visibility, wipe fraction, page curl).
            break;

        case TransitionKind::FlipAngular:
        case TransitionKind::FlipX:
        case TransitionKind::FlipY:
        case TransitionKind::ZoomFlipAngular:
        case TransitionKind::ZoomFlipX:
        case TransitionKind::ZoomFlipY: {
            // First half: the outgoing scene turns edge-on; second half: the incoming scene
            // turns from edge-on to face the viewer. The zoom kinds also shrink to half size
            // and back.
            const bool first = t < 0.5f;
            const float squash = std::fabs(std::cos(degreesToRadians(180.0f * t)));
            const float z = flipZoom(m_kind, t);
            float fx = z, fy = z;
            if (m_kind == TransitionKind::FlipX || m_kind == TransitionKind::ZoomFlipX) {
                fx *= squash;
            } else if (m_kind == TransitionKind::FlipY || m_kind == TransitionKind::ZoomFlipY) {
                fy *= squash;
            } else {
                // Turning about a diagonal axis foreshortens both directions.
                fx *= squash;
                fy *= 0.5f * (1.0f + squash);
            }
            Scene& turning = first ? out : in;
            scaleBy(turning, first ? m_outSaved : m_inSaved, fx, fy);
            out.setVisible(m_outSaved.visible && first);
            in.setVisible(m_inSaved.visible && !first);
            break;
        }

        case TransitionKind::JumpZoom: {
            // Out: shrink to half (first quarter), jump away to the left (second quarter).
            // In: waits at half size on the right, jumps in (third quarter), grows (last).
            const float height = w / 4.0f;
            const float outShrink = phase(t, 0.0f, 0.25f);
            const float outJump = phase(t, 0.25f, 0.5f);
            scaleBy(out, m_outSaved, 1.0f - 0.5f * outShrink, 1.0f - 0.5f * outShrink);
            out.setPosition(outHome + Vec2(-w * outJump, hop(outJump, height, 2.0f)));
            const float inJump = phase(t, 0.5f, 0.75f);
            const float inGrow = phase(t, 0.75f, 1.0f);
            scaleBy(in, m_inSaved, 0.5f + 0.5f * inGrow, 0.5f + 0.5f * inGrow);
            in.setPosition(inHome + Vec2(w - w * inJump, hop(inJump, height, 2.0f)));
            break;
        }

        case TransitionKind::MoveInB:
        case TransitionKind::MoveInL:
        case TransitionKind::MoveInR:
        case TransitionKind::MoveInT: {
            const Vec2 start = m_kind == TransitionKind::MoveInB   ? Vec2(0.0f, -h)
                               : m_kind == TransitionKind::MoveInL ? Vec2(-w, 0.0f)
                               : m_kind == TransitionKind::MoveInR ? Vec2(w, 0.0f)
                                                                   : Vec2(0.0f, h);
            in.setPosition(inHome + start * (1.0f - easeOut(t, 2.0f)));
            break;
        }

        case TransitionKind::RotoZoom: {
            // Out spins twice while shrinking to nothing in the first half; in does the
            // reverse in the second half.
            const float outPart = phase(t, 0.0f, 0.5f);
            const float inPart = phase(t, 0.5f, 1.0f);
            const float outScale = 1.0f + (0.001f - 1.0f) * outPart;
            const float inScale = 0.001f + (1.0f - 0.001f) * inPart;
            scaleBy(out, m_outSaved, outScale, outScale);
            out.setRotation(m_outSaved.rotation + 720.0f * outPart);
            scaleBy(in, m_inSaved, inScale, inScale);
            in.setRotation(m_inSaved.rotation - 720.0f * inPart);
            break;
        }

        case TransitionKind::ShrinkGrow: {
            const float e = easeOut(t, 2.0f);
            out.setAnchorPoint(Vec2(1.0f / 3.0f, 0.5f));
            in.setAnchorPoint(Vec2(2.0f / 3.0f, 0.5f));
            const float outScale = 1.0f + (0.01f - 1.0f) * e;
            const float inScale = 0.001f + (1.0f - 0.001f) * e;
            scaleBy(out, m_outSaved, outScale, outScale);
            scaleBy(in, m_inSaved, inScale, inScale);
            break;
        }

        case TransitionKind::SlideInB:
        case TransitionKind::SlideInL:
        case TransitionKind::SlideInR:
        case TransitionKind::SlideInT: {
            // Both scenes move together by one window; the incoming one enters from the side.
            const Vec2 start = m_kind == TransitionKind::SlideInB   ? Vec2(0.0f, -h)
                               : m_kind == TransitionKind::SlideInL ? Vec2(-w, 0.0f)
                               : m_kind == TransitionKind::SlideInR ? Vec2(w, 0.0f)
                                                                    : Vec2(0.0f, h);
            const float e = easeOut(t, 2.0f);
            in.setPosition(inHome + start * (1.0f - e));
            out.setPosition(outHome - start * e);
            break;
        }

        case TransitionKind::SplitCols:
        case TransitionKind::SplitRows: {
            // The strips of the outgoing scene part to the midpoint, then those of the
            // incoming scene close; the easing is shared by both halves.
            const bool first = easeInOut(t, 3.0f) < 0.5f;
            out.setVisible(m_outSaved.visible && first);
            in.setVisible(m_inSaved.visible && !first);
            break;
        }
    }
}

}  // namespace kiln
