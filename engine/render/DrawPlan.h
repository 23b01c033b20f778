#pragma once

// Threads: the GL thread, as the renderer that owns the plan; the plan itself makes no GL call.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "render/QuadGeometry.h"
#include "render/Renderer.h"
#include "storage/Texture2D.h"

namespace kiln {

// A straight colour channel times alpha, rounded as textures are premultiplied when uploaded.
inline std::uint8_t premultiply(std::uint8_t c, std::uint8_t a) {
    return static_cast<std::uint8_t>((unsigned{c} * a + 127u) / 255u);
}

// What a render target holds since it was last cleared, in its pixels (rows from the bottom,
// as GL keeps them): where it was drawn into (outside that it is transparent) and where it is
// opaque for sure (all over `opaque` but, maybe, inside `hole`).
struct TargetPixels {
    PixelBox drawn;
    PixelBox opaque, hole;
};

// The quads collected for one target and what becomes of each when they are sent: the
// CPU-only part of drawing less, which the GL renderer asks before it draws (GLRenderer.h
// gives the renderer's other rules). The picture is the same, with fewer pixels shaded:
// - A quad is trimmed to the part of it that shows texels that are not fully transparent
//   (Texture2D::visibleBounds, with a texel of margin for linear filtering), when its blend
//   leaves the destination as it is under a transparent source.
// - A quad is not drawn when every pixel it could touch is covered, later in the same
//   collection, by a fully opaque part (one of Texture2D::opaqueRects) of a quad that lies
//   along the pixel axes and replaces what is below it (opaque colour, "over" blend, all
//   channels). A quad on the screen that such parts cover in part is drawn as the pieces
//   left uncovered, cut along pixel borders (piecesOutside).
// - A veil, one translucent colour laid "over" the whole screen (a dimming colour layer, an
//   image of one colour all over), is not drawn when everything below it in the collection is
//   drawn "over" and something opaque there covers the screen: the quads below it are drawn
//   with its colour folded in instead, which blending "over" being linear gives the same
//   pixels but for rounding (up to 2 in a channel, on a few pixels), with a screen less
//   shaded. So that pictures stay exact while there is time for it, this is done only where
//   the frame would otherwise shade more than its fill budget.
// - A large quad that is opaque all over is drawn with blending off.
// - A render target remembers which of its pixels were drawn into since it was last cleared
//   (TargetPixels); a quad showing it on the screen is trimmed to those, like an image to its
//   visible texels.
// Trimming, cutting and veils happen on the screen only: render textures drawn over and over
// again would add up any difference.
//
// Use: add() the quads as they come, then decide() (only when drawing less), then build() the
// draw calls and their vertices, then clear(). Its vectors are reserved once: a frame
// allocates nothing.
class DrawPlan {
public:
    // Quads collected at most (a draw call's worth: 16-bit indices address four times as many
    // vertices).
    static constexpr std::size_t kMaxQuads = 8192;

    // What the plan asks about the textures it draws.
    class Textures {
    public:
        virtual ~Textures();
        // A render target's record of its pixels; null when it has none yet.
        virtual const TargetPixels* targetPixels(const Texture2D& target) const = 0;
        // The texture coordinates of the middle of the white corner of the atlas page
        // called `name`; false when no page is called so.
        virtual bool whiteCorner(unsigned name, float& u, float& v) const = 0;
    };

    // The target the quads land in.
    struct Target {
        PixelMapping mapping;
        // Its pixels.
        PixelBox view;
        // The screen (trimming, cutting and veils happen only there).
        bool screen = true;
        // Drawing into it is dropped: nothing is counted or recorded.
        bool discard = false;
        // The colour channels written.
        bool colorMask[4] = {true, true, true, true};
    };

    // Consecutive quads of one texture (GL name) and blend function; as a draw call, also
    // whether blending is off and whether the veil is folded in.
    struct Run {
        unsigned name = 0;
        Texture2D* texture = nullptr;
        BlendFunc blend;
        std::size_t first = 0, count = 0;
        bool opaque = false;  // sent with blending off
        bool veiled = false;  // drawn with the veil folded in
    };

    // What becomes of a collected quad. kSplit: drawn as the pieces of it that later quads do
    // not cover (pieces()).
    enum Fate : std::uint8_t { kBlended, kOpaque, kHidden, kSplit };

    // A veil: a quad along the pixel axes laying one translucent colour (a colour quad, or an
    // image of one colour all over) "over" the whole view. Quads before it are veiled: drawn
    // with its colour folded in, the veil itself not drawn.
    struct Veil {
        std::size_t index = 0;
        // Its colour as the screen would store it, premultiplied, and one minus its alpha.
        float color[3] = {0, 0, 0};
        float keep = 1;
    };

    explicit DrawPlan(const Textures& textures);

    bool empty() const { return m_pending.empty(); }
    std::size_t size() const { return m_pending.size(); }
    // Adds up to kMaxQuads - size() quads of `texture` (null: vertex colours only; `name` its
    // GL name) landing in `target`. `trim`: trims them to the texels that show.
    void add(Texture2D* texture, unsigned name, const BlendFunc& blend, const Quad* quads,
             std::size_t count, const Target& target, bool trim);
    // Decides the fate of every quad collected: from the last back to the first, hidden under
    // what covers it, cut into the pieces left uncovered, sent with blending off; and whether
    // a veil is folded. `shadedSoFar`: the pixels the frame shaded before these; `fillBudget`:
    // the screens' worth of pixels it may shade before a veil is folded (0 folds every veil
    // that can be).
    void decide(const Target& target, double shadedSoFar, double fillBudget);
    // The draw calls (runs into vertices()) of what is drawn, the quads' texture coordinates
    // mapped into their atlas pages; counts the shaded pixels and the quads skipped into
    // `stats` and keeps `into` (the target's record, null for the screen) true.
    void build(const Target& target, TargetPixels* into, FrameStats& stats);
    const std::vector<Run>& draws() const { return m_draws; }
    const std::vector<Quad>& vertices() const { return m_out; }
    // The veil folded into the veiled draws, if any.
    const std::optional<Veil>& veil() const { return m_veil; }
    // Forgets the quads, ready for the next collection.
    void clear();

    // What decide() made of quad `index` (as collected: trimmed maybe), and its pieces.
    Fate fate(std::size_t index) const { return static_cast<Fate>(m_fates[index]); }
    const Quad& quad(std::size_t index) const { return m_pending[index]; }
    std::size_t pieceCount(std::size_t index) const;
    const Quad& piece(std::size_t index, std::size_t k) const;

    // The pixels a quad of `texture` drawn with `blend` can change where the target is
    // transparent (false: none).
    bool reachedPixels(const Quad& quad, const Texture2D* texture, const BlendFunc& blend,
                       const PixelMapping& mapping, const TexelRect& showing, PixelBox& out) const;
    // Keeps a render target's record of its opaque pixels true after `quad` is drawn into it.
    void trackOpaque(TargetPixels& into, const Quad& quad, const Texture2D* texture,
                     const BlendFunc& blend, const Target& target) const;

private:
    struct PieceSpan {
        std::uint32_t first = 0, count = 0;
    };
    // Covering rectangles with a hole in which they may not cover (render targets).
    struct Window {
        PixelBox outer, hole;
    };

    // The texels of `texture` that may not be transparent: an image's visible bounds, what was
    // drawn into a render target (rows from the bottom).
    TexelRect showingTexels(const Texture2D& texture) const;
    // The texels of `texture` that are opaque for sure: all over the result but, maybe, inside
    // `hole` (render targets).
    TexelRect opaqueTexels(const Texture2D& texture, TexelRect& hole) const;
    // The pixels of the target that `quad` (of a texture whose opaque texels are `opaque`)
    // covers with opaque colour; false when none or too few. `whole`: opaque all over.
    static bool coveredPixels(const Quad& quad, const Texture2D* texture, const TexelRect& opaque,
                              const PixelMapping& mapping, const PixelBox& view, PixelBox& inner,
                              bool& whole);
    void splitAroundCovers(std::size_t index, const PixelBox& outer, const PixelMapping& mapping);
    // The pixels the quads of the collection that are not hidden shade, pieces counted.
    double pendingArea(const PixelMapping& mapping) const;
    // The veil that quad `index` lays, if it is one.
    static std::optional<Veil> veilOf(const Quad& quad, const Texture2D* texture,
                                      const BlendFunc& blend, const PixelMapping& mapping,
                                      const PixelBox& view, std::size_t index);
    // Adds a covering rectangle; when they are many, it replaces the smallest if larger.
    void addCover(const PixelBox& cover);

    const Textures& m_textures;
    std::vector<Quad> m_pending;
    std::vector<Run> m_runs;
    std::vector<std::uint8_t> m_fates;
    std::vector<Run> m_draws;
    std::vector<PieceSpan> m_pieceSpans;
    std::vector<Quad> m_pieces;
    std::vector<Quad> m_out;
    std::vector<PixelBox> m_covers;
    std::vector<Window> m_windows;
    // The veil of the collection being sent, when it is folded into the quads below it.
    std::optional<Veil> m_veil;
};

}  // namespace kiln
