#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/RefPtr.h"
#include "render/AtlasPacker.h"
#include "render/GLApi.h"
#include "render/QuadGeometry.h"
#include "render/RenderTargetPool.h"
#include "render/Renderer.h"

namespace kiln {

class GLContext;
class GLView;

// The GLES 2.0 renderer.
//
// Alpha, decided once for the whole engine: every pixel inside GL is premultiplied.
// - Textures keep straight alpha in memory; they are premultiplied when uploaded (on first
//   use, and again when Texture2D::version() changes). Vertex colours arrive straight and are
//   premultiplied in the vertex shader. Render targets and the screen therefore hold
//   premultiplied colour.
// - Blend functions keep their straight-alpha meaning. One translation makes them right for
//   premultiplied sources: a source factor of source alpha becomes one (the colour already
//   carries its alpha). Every other factor is used as given. So the default (source alpha,
//   one minus source alpha) is the usual "over"; (source alpha, one) adds; (one, one minus
//   source alpha) is "over" as well; (one, zero) copies the source; (destination alpha,
//   zero) gives the source's colours with its alpha times the destination's alpha.
// - An alpha-only colour mask (red, green and blue off) with a zero source factor scales the
//   stored colour by the same factor as the alpha, which is what leaving the straight colour
//   untouched means in premultiplied storage. A mask drawn with (zero, one minus source
//   alpha) thus cuts a clean hole. Other colour masks are applied as given.
// - Read-back divides by alpha, so images come back with straight alpha.
//
// Batching: quads are collected until something needs them drawn (changing the colour mask or
// the target, a grid, a read-back, the end of the frame); then consecutive quads with the same
// GL texture and blend function share one draw call (one streaming vertex buffer, a static
// index buffer).
//
// Atlas (on unless KILN_DRAW_ALL is set, or setUsesAtlas): images small enough to share go
// into shared GL textures (pages of up to 2048 x 2048), each with a margin of copies of its
// edge texels, so that quads of different images on one page batch together. Each Texture2D
// keeps its own size, pixels and texture coordinates; the renderer maps the coordinates into
// the page when it sends the quads (Texture2D::uvOffsetU and the like). Render targets,
// images with nearest filtering and images too large for a quarter of a page stay alone. A
// page goes when the last of its images is destroyed. Quads of no texture (vertex colours
// only) draw from a white corner of the page drawn before them, so they batch too.
//
// Drawing less (on unless the environment variable KILN_DRAW_ALL is set, or setDrawLess): the
// picture is the same, with fewer pixels shaded.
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
//   the frame would otherwise shade more than its fill budget (setFillBudget).
// - A large quad that is opaque all over is drawn with blending off.
// - A render target remembers which of its pixels were drawn into since it was last cleared;
//   a quad showing it on the screen is trimmed to those, like an image to its visible texels.
//
// Coordinates: the screen target shows the design area stretched over the viewport (exact
// fit); render targets map one point to one pixel from their bottom-left corner.
class GLRenderer final : public Renderer {
public:
    // A renderer drawing through `context`, which must be current and outlive the renderer.
    // Becomes the current renderer and frees the GL names of textures as they are destroyed.
    // Null (one log line) when the shaders or buffers cannot be made.
    static std::unique_ptr<GLRenderer> create(GLContext& context);
    ~GLRenderer() override;

    // The design area and where it lies on the screen target, in pixels from its bottom-left
    // corner. Default: the whole screen target, one point per pixel. Of this and setView the
    // later call wins: setting a projection stops following a view.
    void setScreenProjection(const Size& designSize, const Rect& viewport);
    // Follows `view` (retained): its design size and viewport are read at every beginFrame.
    // Replaces a projection given by setScreenProjection; null stops following (back to the
    // default).
    void setView(GLView* view);
    // Colour the screen is cleared to at beginFrame (straight alpha). Default opaque black.
    void setClearColor(const Color4F& color) { m_clearColor = color; }

    void drawQuads(Texture2D* texture, const BlendFunc& blend, const Quad* quads,
                   std::size_t count) override;
    void setColorMask(bool red, bool green, bool blue, bool alpha) override;
    void flush() override;
    void beginGrid(Node& node) override;
    void endGrid(Node& node) override;
    void drawGrid(Texture2D& texture, const GridBase& grid,
                  const AffineTransform& nodeToWorld) override;
    void beginFrame() override;
    void endFrame() override;
    FrameStats lastFrameStats() const override { return m_lastStats; }
    // Statistics of the frame in progress (or of the drawing since the last endFrame).
    const FrameStats& currentStats() const { return m_stats; }
    void beginTarget(Texture2D& texture, const Color4F* clearColor) override;
    void endTarget() override;
    Image readTarget(Texture2D& texture) override;
    RenderTargetPool* targetPool() override { return &m_pool; }
    bool drawsPixels() const override { return true; }
    // Whether endFrame calls the context's present (default true). A host that draws more
    // over the frame before it shows it (an overlay) turns this off and presents itself.
    void setPresentsFrames(bool presents) { m_presentsFrames = presents; }

    // The screen target's pixels, top row first, straight alpha.
    Image readScreen();
    // After the GL context was lost and a new one made current: forgets every GL name of the
    // old context (render target contents are gone) and makes the renderer's objects again.
    // Returns false (one log line) when they cannot be made.
    bool recreateGLObjects();
    // Forgets the GL state the renderer last set (bound texture, program, buffers and vertex
    // layout, blend function, colour mask, framebuffer and viewport) so that it sets it again
    // before the next drawing: for code that drew with raw GL calls in the same context.
    void invalidateStateCache();
    // Drawing less (see above); the default comes from the environment.
    void setDrawLess(bool on);
    bool drawsLess() const { return m_drawLess; }
    // The screens' worth of pixels a frame may shade before veils are folded (default 2.5,
    // what a low-end phone fills in a sixtieth of a second); 0 folds every veil that can be.
    void setFillBudget(double screens) { m_fillBudget = screens; }
    // Whether images uploaded from now on may share atlas pages (the default comes from the
    // environment, as for drawing less). Images already uploaded stay where they are.
    void setUsesAtlas(bool on) { m_atlasOn = on; }
    bool usesAtlas() const { return m_atlasOn; }
    // Atlas pages in use.
    int atlasPages() const { return m_atlas.pagesInUse(); }
    // Number of textures with GL storage (uploaded images and render targets).
    std::size_t textureCount() const { return m_textures.size(); }

private:
    struct TextureRecord {
        GLuint name = 0;
        GLuint framebuffer = 0;
        unsigned version = 0;
        unsigned pixelVersion = 0;
        int width = 0;
        int height = 0;
        // A render target GL cannot hold (too large, or its framebuffer is incomplete); said
        // once in the log, then drawn into without effect.
        bool unusable = false;
        // Valid when the pixels are on an atlas page (name is then the page's).
        AtlasPacker::Slot slot;
        // Render targets: the pixels drawn into since the last clear (rows from the bottom, as
        // GL keeps them); outside them the target is transparent. And where it is opaque for
        // sure: all over `opaque` but, maybe, inside `hole`.
        PixelBox drawn;
        PixelBox opaque, hole;
    };
    struct AtlasPage {
        GLuint name = 0;
        // Texture coordinates of the middle of the page's white corner.
        float whiteU = 0, whiteV = 0;
    };
    struct Target {
        GLuint framebuffer = 0;
        int x = 0, y = 0, width = 0, height = 0;
        // World points to clip space.
        AffineTransform worldToClip;
        // Drawing and clears are dropped (a render target that cannot be made).
        bool discard = false;
        // The render target texture drawn into; null for the screen.
        const Texture2D* texture = nullptr;
    };
    struct GridFrame {
        Node* node = nullptr;
        RefPtr<Texture2D> texture;
        AffineTransform nodeToWorld;
    };
    struct Program {
        GLuint id = 0;
        GLint rowX = -1, rowY = -1, texture = -1, centre = -1, inverseEye = -1, veil = -1;
        unsigned matrixSerial = 0;
    };
    enum class Layout { None, Quads, Grid };

    explicit GLRenderer(GLContext& context);
    bool createObjects();
    void destroyObjects();
    void forgetTextures();
    bool buildProgram(Program& program, const char* vertexSource, const char* fragmentSource,
                      bool grid);

    GLuint textureName(Texture2D* texture);
    TextureRecord& ensureUploaded(Texture2D& texture);
    void uploadPixels(Texture2D& texture, TextureRecord& record);
    bool placeInAtlas(Texture2D& texture, TextureRecord& record);
    void uploadToAtlas(Texture2D& texture, const TextureRecord& record);
    void leaveAtlas(Texture2D& texture, TextureRecord& record);
    const AtlasPage* pageNamed(GLuint name) const;
    void applyParameters(const Texture2D& texture);
    // Filtering and clamping of the bound texture.
    void applySampling(bool linear);
    bool ensureFramebuffer(Texture2D& texture, TextureRecord& record);
    void onTextureDestroyed(Texture2D& texture);

    void pushTarget(const Target& target);
    void popTarget();
    void bindTarget(const Target& target);
    void clearCurrent(const Color4F& straight);
    void updateScreenTarget();
    Image readFramebuffer(GLuint framebuffer, int width, int height);

    void bindTexture(GLuint name);
    void useProgram(Program& program, Layout layout);
    void applyMatrix(Program& program, const AffineTransform& worldToClip, unsigned serial);
    void applyBlend(const BlendFunc& blend, bool opaque = false);
    void appendQuads(Texture2D* texture, GLuint name, const BlendFunc& blend, const Quad* quads,
                     std::size_t count);
    void classifyPending();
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
    // Keeps a render target's record of its opaque pixels true after `quad` is drawn into it.
    void trackOpaque(TextureRecord& into, const Quad& quad, const Texture2D* texture,
                     const BlendFunc& blend, const PixelMapping& mapping, const PixelBox& view);
    // The pixels a quad of `texture` drawn with `blend` can change where the target is transparent
    // (false: none).
    bool reachedPixels(const Quad& quad, const Texture2D* texture, const BlendFunc& blend,
                       const PixelMapping& mapping, const TexelRect& showing, PixelBox& out) const;
    void splitAroundCovers(std::size_t index, const PixelBox& outer, const PixelMapping& mapping);
    // A veil: a quad along the pixel axes laying one translucent colour (a colour quad, or an
    // image of one colour all over) "over" the whole of `view`. Quads before it are veiled:
    // drawn with its colour folded in, the veil itself not drawn.
    struct Veil {
        std::size_t index = 0;
        // Its colour as the screen would store it, premultiplied, and one minus its alpha.
        float color[3] = {0, 0, 0};
        float keep = 1;
    };
    // The pixels the quads of the collection that are not hidden shade, pieces counted.
    double pendingArea(const PixelMapping& mapping) const;
    // The veil that quad `index` lays, if it is one.
    static std::optional<Veil> veilOf(const Quad& quad, const Texture2D* texture,
                                      const BlendFunc& blend, const PixelMapping& mapping,
                                      const PixelBox& view, std::size_t index);
    // Adds a covering rectangle; when they are many, it replaces the smallest if larger.
    void addCover(const PixelBox& cover);
    static PixelMapping pixelMapping(const Target& target);

    GLContext& m_context;
    const GLApi& m_gl;
    bool m_ready = false;
    // Set while this renderer is told of destroyed textures.
    bool m_listening = false;

    Program m_quadProgram;
    Program m_gridProgram;
    // The quad program with a veil folded in (see classifyPending).
    Program m_veiledProgram;
    Program* m_activeProgram = nullptr;
    Layout m_layout = Layout::None;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    GLuint m_gridVertexBuffer = 0;
    GLuint m_gridIndexBuffer = 0;
    GLuint m_whiteTexture = 0;
    GLint m_maxTextureSize = 2048;

    // The quads being collected, in runs of one texture and blend function, and what becomes
    // of each quad when they are sent.
    struct Run {
        GLuint name = 0;
        Texture2D* texture = nullptr;
        BlendFunc blend;
        std::size_t first = 0, count = 0;
        bool opaque = false;  // sent with blending off
        bool veiled = false;  // drawn with the veil folded in
    };
    // kSplit: drawn as the pieces of it that later quads do not cover (m_pieces).
    enum QuadFate : std::uint8_t { kBlended, kOpaque, kHidden, kSplit };
    struct PieceSpan {
        std::uint32_t first = 0, count = 0;
    };
    std::vector<Quad> m_pending;
    std::vector<Run> m_runs;
    std::vector<std::uint8_t> m_fates;
    std::vector<Run> m_draws;
    std::vector<PieceSpan> m_pieceSpans;
    std::vector<Quad> m_pieces;
    std::vector<Quad> m_out;
    std::vector<PixelBox> m_covers;
    // The veil of the collection being sent, when it is folded into the quads below it.
    std::optional<Veil> m_veil;
    double m_fillBudget = 2.5;
    // Covering rectangles with a hole in which they may not cover (render targets).
    struct Window {
        PixelBox outer, hole;
    };
    std::vector<Window> m_windows;
    bool m_drawLess = true;
    bool m_atlasOn = true;
    AtlasPacker m_atlas;
    std::vector<AtlasPage> m_pages;
    bool m_blendEnabled = true;

    // GL state as last set.
    GLuint m_boundTexture = 0;
    bool m_blendKnown = false;
    GLenum m_blendState[4] = {0, 0, 0, 0};
    bool m_maskState[4] = {true, true, true, true};
    bool m_colorMask[4] = {true, true, true, true};
    unsigned m_matrixSerial = 1;

    std::unordered_map<const Texture2D*, TextureRecord> m_textures;
    std::vector<std::uint8_t> m_scratch;
    std::vector<float> m_gridVertices;

    std::vector<Target> m_targets;
    std::vector<GridFrame> m_grids;
    Size m_designSize;
    Rect m_viewport;
    bool m_projectionSet = false;
    RefPtr<GLView> m_view;
    Color4F m_clearColor{0.0f, 0.0f, 0.0f, 1.0f};

    RenderTargetPool m_pool;

    FrameStats m_stats, m_lastStats;
    // Whether endFrame presents (the default); off for hosts that present themselves.
    bool m_presentsFrames = true;
    std::chrono::steady_clock::time_point m_frameStart;
    bool m_frameOpen = false;
};

}  // namespace kiln
