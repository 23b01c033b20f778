#pragma once

// Threads (module render): the GL thread only, the one where the GL context is current.
// Contexts (GLContext.h) are made current on that thread before any drawing.

#include <cstddef>

#include "base/Types.h"
#include "storage/Image.h"

namespace kiln {

class GridBase;
class RenderTargetPool;
class Texture2D;

// One vertex of a textured, tinted quad: position in world (design) points, colour with
// straight (not premultiplied) alpha, texture coordinates (u right, v down from the top row).
struct QuadVertex {
    float x = 0, y = 0;
    Color4B color;
    float u = 0, v = 0;
};

struct Quad {
    QuadVertex bl, br, tl, tr;
};

// What one frame cost: GL draw calls, quads submitted, texture binds, the pixels shaded (the
// area of every quad and grid drawn, clipped to its target, in that target's pixels; clears
// are not counted) and the screen target's pixels, and the wall time from beginFrame to the
// end of endFrame in milliseconds, of which presentMilliseconds in presenting (for headless
// GL: waiting until the driver has drawn the frame).
struct FrameStats {
    unsigned drawCalls = 0;
    unsigned quads = 0;
    unsigned textureBinds = 0;
    // Quads not sent to GL because they could not show (covered or wholly transparent).
    unsigned quadsSkipped = 0;
    double shadedPixels = 0.0;
    double screenPixels = 0.0;
    double frameMilliseconds = 0.0;
    double presentMilliseconds = 0.0;
    // Shaded pixels in screens: 1 is as many as the screen target has.
    double shadedScreens() const { return screenPixels > 0 ? shadedPixels / screenPixels : 0.0; }
};

// Where nodes send their drawing. Implementations batch consecutive quads with the same
// texture and blend function. A null texture draws the quads in their vertex colours.
//
// Blend functions are given as for straight-alpha colours (the default sprite blend is
// (source alpha, one minus source alpha)); the GL renderer keeps its pixels premultiplied and
// translates them (see GLRenderer.h).
class Renderer {
public:
    virtual ~Renderer();

    virtual void drawQuads(Texture2D* texture, const BlendFunc& blend, const Quad* quads,
                           std::size_t count) = 0;
    // Enables or disables writes to colour channels for the drawing that follows.
    virtual void setColorMask(bool red, bool green, bool blue, bool alpha) = 0;
    // Sends everything batched so far.
    virtual void flush() = 0;

    // Grid effects: drawing between these two calls (a node's subtree) goes through `grid`,
    // an active grid whose mesh `nodeToWorld` maps to world points. Grids nest; endGrid names
    // the grid of the matching beginGrid.
    virtual void beginGrid(GridBase& /*grid*/, const AffineTransform& /*nodeToWorld*/) {}
    virtual void endGrid(GridBase& /*grid*/) {}
    // Draws `texture` (a render target's, bottom row first) over the grid's mesh, the mesh in
    // the space that `nodeToWorld` maps to world points.
    virtual void drawGrid(Texture2D& /*texture*/, const GridBase& /*grid*/,
                          const AffineTransform& /*nodeToWorld*/) {}

    // One frame on the screen target. The director calls beginFrame before it draws the
    // running scene (the screen is cleared to opaque black) and endFrame after it (everything
    // is sent and the frame's statistics close).
    virtual void beginFrame() {}
    virtual void endFrame() { flush(); }
    // Statistics of the last completed frame.
    virtual FrameStats lastFrameStats() const { return {}; }

    // Offscreen drawing. Between beginTarget and endTarget drawing lands in `texture`, a
    // render target texture (Texture2D::ownedByRenderTarget), one point per texture pixel from
    // its bottom-left corner. `clearColor` (straight alpha; may be null) clears it first.
    // Targets nest: endTarget goes back to the previous one.
    virtual void beginTarget(Texture2D& /*texture*/, const Color4F* /*clearColor*/) {}
    virtual void endTarget() {}
    // A render target's pixels, top row first, straight alpha. Without GL: a transparent
    // image of the texture's size.
    virtual Image readTarget(Texture2D& texture);

    // Buffers for drawing that goes through a render target first (scene transitions),
    // handed out by size and kept between frames; null when this renderer cannot draw
    // offscreen, and the caller then draws without the effect.
    virtual RenderTargetPool* targetPool() { return nullptr; }

    // True when drawing reaches pixels (false for the null renderer and recording fakes).
    virtual bool drawsPixels() const { return false; }

    // The renderer that render textures and screenshots draw through: the last one made
    // current. Never fails: without one, a shared null renderer (which logs once that
    // nothing is drawn).
    static Renderer& current();
    // Makes `renderer` current (null: back to the null renderer). A renderer that is
    // destroyed while current stops being current.
    static void setCurrent(Renderer* renderer);
};

}  // namespace kiln
