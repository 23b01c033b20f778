#pragma once

#include "base/RefPtr.h"
#include "base/Types.h"

namespace kiln {

class GridBase;
class Renderer;
class RenderTargetPool;
class Scene;
class Texture2D;
class TransitionScene;
enum class TransitionKind;

// Draws the effects of a scene transition that are not node properties, through any renderer
// with render targets: the cross-fade, the fade colour, the tile fades and turn-off tiles,
// the progress wipes, the split strips, the page turn and the flips (turned in perspective).
// Each effect draws the scene it concerns into a window-sized buffer and composes pieces of
// that buffer; the other scene is visited as it is. Moves, slides and the zooms are node
// properties already and are left to the transition's own drawing.
class TransitionDrawer {
public:
    TransitionDrawer();
    ~TransitionDrawer();
    TransitionDrawer(const TransitionDrawer&) = delete;
    TransitionDrawer& operator=(const TransitionDrawer&) = delete;

    // True when it drew the transition; false when the kind needs no help (the caller draws
    // the two scenes itself).
    bool draw(Renderer& renderer, RenderTargetPool& pool, TransitionScene& transition,
              const AffineTransform& nodeToWorld);

private:
    Texture2D* capture(Renderer& renderer, RenderTargetPool& pool, Scene& scene,
                       const AffineTransform& nodeToWorld, const Size& window);
    void drawFlip(Renderer& renderer, Texture2D& picture, TransitionKind kind, float radians,
                  const Size& window);
    void drawPageTurn(Renderer& renderer, Texture2D& page, float t, const Size& window);

    RefPtr<GridBase> m_pageGrid;
    RefPtr<GridBase> m_flipGrid;
};

}  // namespace kiln
