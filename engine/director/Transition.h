#pragma once

#include <cstdint>

#include "base/RefPtr.h"
#include "base/Types.h"
#include "scene/Scene.h"

namespace kiln {

class GridBase;
struct TransitionKindInfo;

// The stock scene transitions, numbered as the game's navigation numbers them (0-33).
enum class TransitionKind {
    CrossFade,
    Fade,  // through black
    FadeBLTiles,
    FadeDownTiles,
    FadeTRTiles,
    FadeUpTiles,
    FlipAngular,
    FlipX,
    FlipY,
    JumpZoom,
    MoveInB,
    MoveInL,
    MoveInR,
    MoveInT,
    PageTurn,  // forward
    Progress,
    ProgressHorizontal,
    ProgressInOut,
    ProgressOutIn,
    ProgressRadialCCW,
    ProgressRadialCW,
    ProgressVertical,
    RotoZoom,
    ShrinkGrow,
    SlideInB,
    SlideInL,
    SlideInR,
    SlideInT,
    SplitCols,
    SplitRows,
    TurnOffTiles,
    ZoomFlipAngular,
    ZoomFlipX,
    ZoomFlipY,
};

constexpr int kTransitionKindCount = 34;

// A short name for logs and test output ("CrossFade", "SlideInL", ...).
const char* transitionKindName(TransitionKind kind);

// A scene's own placement, which a transition changes while it runs and puts back after.
struct ScenePlacement {
    Vec2 position;
    Vec2 anchor;
    float scaleX = 1.0f, scaleY = 1.0f, rotation = 0.0f;
    bool visible = true;
};

// A scene that leads from the scene running when it was created (the outgoing scene) to
// another (the incoming scene) over a duration, then replaces itself by the incoming scene,
// which is then running and has had onEnterTransitionDidFinish. The two scenes are not
// children: the transition keeps them, moves, scales, rotates and hides them according to its
// kind, and draws them in the order isInSceneOnTop() says. Effects that are not node
// properties (fades, tiles, wipes, splits, page curl, flips in perspective) are exposed as
// state and drawn by the transition through the renderer's render targets; a renderer
// without them gets the scenes drawn as they stand. Each kind is one entry of a table
// (scene/TransitionKinds.h) holding its layout and its drawing together.
// Touch dispatch is off while a transition runs.
class TransitionScene : public Scene {
public:
    // Null (with an assertion line) when `scene` is null or is the running scene. A negative
    // or non-finite duration counts as 0 (the hand-over comes at the first frame).
    static TransitionScene* create(TransitionKind kind, float duration, Scene* scene);

    TransitionKind getKind() const { return m_kind; }
    Scene* getInScene() const { return m_inScene.get(); }
    Scene* getOutScene() const { return m_outScene.get(); }
    float getDuration() const { return m_duration; }
    // Fraction of the duration elapsed, 0 to 1.
    float getProgress() const { return m_progress; }
    bool isInSceneOnTop() const { return m_inSceneOnTop; }
    // True once the duration has run out and the hand-over to the incoming scene is asked for.
    bool isFinished() const { return m_finished; }

    // Opacity the outgoing/incoming scene is drawn with (cross-fade), 0-255.
    std::uint8_t getOutSceneOpacity() const { return m_outOpacity; }
    std::uint8_t getInSceneOpacity() const { return m_inOpacity; }
    // Colour drawn over both scenes (fade through black); alpha 0 when there is none.
    const Color4B& getOverlayColor() const { return m_overlay; }
    // Flip kinds: rotation of the flip in degrees, 0 to 180 (the outgoing scene shows below
    // 90, the incoming one from 90).
    float getFlipAngle() const;
    // Flip kinds: the scene that is turning (the outgoing one in the first half, the
    // incoming one from the midpoint) and the scale it has when it faces the viewer: its own
    // scale times the zoom of the zoom-flips. The scene itself carries that scale
    // foreshortened by the turn; a renderer that turns it in perspective draws it at the
    // face scale instead. Null and (1, 1) for other kinds.
    Scene* getFlipScene() const;
    Vec2 getFlipFaceScale() const;
    // Split kinds: how far the strips are pushed apart, as a fraction of the window
    // (0 closed, 1 fully open at the midpoint).
    float getSplitOffset() const;
    // Progress kinds: fraction of the outgoing scene wiped away (or, for in-out, of the
    // incoming scene grown in).
    float getWipeFraction() const;
    // Page turn: fraction of the page (the outgoing scene) turned over.
    float getPageTurn() const;
    // Tile kinds: the grid of tiles the outgoing scene is cut into.
    int getTileColumns() const;
    int getTileRows() const;
    // Tile kinds: how much of the outgoing scene's tile at column/row is still shown, 0 to 1
    // (tile fades shrink it, turn-off tiles switch it off). 1 for other kinds.
    float getTileVisibility(int column, int row) const;

    // Ends the transition now: puts both scenes back as they were and asks the director to
    // replace the transition by the incoming scene (from the next frame). Idempotent.
    void finish();

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    const char* typeName() const override { return "TransitionScene"; }

    // Applies the state at fraction t of the duration; the transition's own action calls it
    // every frame.
    void setProgress(float t);

protected:
    TransitionScene() = default;
    ~TransitionScene() override;
    bool initWithKind(TransitionKind kind, float duration, Scene* scene);

private:
    static ScenePlacement save(const Scene& scene);
    static void restore(Scene& scene, const ScenePlacement& placement);
    const TransitionKindInfo& kindInfo() const;
    void restoreScenes();
    void apply(float t);

    TransitionKind m_kind = TransitionKind::CrossFade;
    RefPtr<Scene> m_inScene;
    RefPtr<Scene> m_outScene;
    float m_duration = 0.0f;
    float m_progress = 0.0f;
    bool m_inSceneOnTop = true;
    bool m_started = false;
    bool m_finished = false;
    bool m_cleanupOutScene = false;
    bool m_inSceneAbandoned = false;
    std::uint8_t m_outOpacity = 255;
    std::uint8_t m_inOpacity = 255;
    Color4B m_overlay;
    ScenePlacement m_inPlacement, m_outPlacement;
    // The mesh of the kinds drawn in perspective (page turn, flips).
    RefPtr<GridBase> m_grid;
};

// Factory by number, as the navigation passes it: null for kinds outside 0-33.
class Transition {
public:
    Transition() = delete;
    static TransitionScene* create(int kind, float duration, Scene* scene);
};

}  // namespace kiln
