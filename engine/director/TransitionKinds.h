#pragma once

// The table of the stock transitions, private to the transition scene: one entry per kind,
// holding what the kind does to the two scenes at each fraction of its duration and how it
// draws what node properties cannot show.

#include <cstdint>
#include <vector>

#include "base/RefPtr.h"
#include "base/Types.h"
#include "director/Transition.h"
#include "render/Renderer.h"

namespace kiln {

class GridBase;
class RenderTargetPool;
class Texture2D;

// The two scenes at one fraction of a transition. A kind's apply() finds both scenes at
// their own placement and moves, scales, turns or hides them; the effects that are not node
// properties it leaves here for the drawing and the transition's getters.
struct TransitionStage {
    Scene& in;
    Scene& out;
    const ScenePlacement& inPlacement;
    const ScenePlacement& outPlacement;
    Size window;
    std::uint8_t outOpacity = 255;
    std::uint8_t inOpacity = 255;
    Color4B overlay{0, 0, 0, 0};
};

// One frame of a transition drawn through render targets: the scene a kind works on is
// drawn into a window-sized buffer and pieces of that buffer are composed on the screen.
struct TransitionCanvas {
    Renderer& renderer;
    RenderTargetPool& pool;
    const AffineTransform& nodeToWorld;
    Size window;
    const TransitionScene& transition;
    Scene& in;
    Scene& out;
    Scene& below;  // drawn first
    Scene& above;  // drawn over it
    // The mesh of the kinds that draw in perspective, kept by the transition between frames.
    RefPtr<GridBase>& grid;

    // `scene` drawn into a pooled buffer of the window's size (release it to the pool), or
    // null when there is none.
    Texture2D* capture(Scene& scene);
    // `scene` drawn through a buffer, the quads showing pieces of it; nothing for no quads.
    void drawPieces(Scene& scene, const std::vector<Quad>& pieces);
};

// Which of the transition's exposed effect states a kind uses.
enum class TransitionEffect { None, CrossFade, Fade, Tiles, Wipe, Split, PageTurn, Flip };

// The axis a flip turns about: vertical (the scene turns left to right), horizontal (bottom
// to top) or the diagonal.
enum class FlipAxis { Vertical, Horizontal, Diagonal };

struct TransitionKindInfo {
    const char* name;
    bool inSceneOnTop;
    TransitionEffect effect;
    // Lays the scenes out at fraction t (0 to 1).
    void (*apply)(const TransitionKindInfo& kind, TransitionStage& stage, float t);
    // Draws the frame; null when node properties show it all and the scenes are drawn as they
    // stand.
    void (*draw)(const TransitionKindInfo& kind, TransitionCanvas& canvas);

    // What sets kinds of one family apart:
    // moves and slides: where the incoming scene starts, in windows (-1, 0, 1 on each axis);
    Vec2 from{};
    // flips: the axis, and whether the scene also zooms to half size and back;
    FlipAxis flipAxis = FlipAxis::Vertical;
    bool zoom = false;
    // tile fades: the order of the sweep over the tile centre (u, v) in 0..1, 0 for the
    // tiles that go first; null for the scattered order of turn-off tiles;
    float (*tileOrder)(float u, float v) = nullptr;
    // progress wipes: the pieces of the upper scene still shown at wipe fraction f;
    std::vector<Quad> (*wipePieces)(float f, const Size& window) = nullptr;
    // splits: strips as columns (or else rows).
    bool columns = false;
};

// The entry of `kind` (a valid one: 0 to kTransitionKindCount - 1).
const TransitionKindInfo& transitionKindInfo(TransitionKind kind);

}  // namespace kiln
