#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "base/RefPtr.h"
#include "render/DrawPlan.h"
#include "render/GLApi.h"
#include "render/GLTextures.h"
#include "render/QuadGeometry.h"
#include "render/RenderTargetPool.h"
#include "render/Renderer.h"
#include "render/StaticLayer.h"

namespace kiln {

class GLContext;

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
// Batching: quads are collected (DrawPlan) until something needs them drawn (changing the
// colour mask or the target, a grid, a read-back, the end of the frame); then consecutive
// quads with the same GL texture and blend function share one draw call (one streaming vertex
// buffer, a static index buffer).
//
// Atlas (on unless KILN_DRAW_ALL is set, or setUsesAtlas): small images share GL textures, so
// that quads of different images batch together (GLTextures.h).
//
// Drawing less (on unless the environment variable KILN_DRAW_ALL is set, or setDrawLess): the
// picture is the same, with fewer pixels shaded. Before the quads collected are sent, a
// DrawPlan decides what becomes of each (not drawn, trimmed, cut into pieces, drawn with
// blending off, a veil folded into the quads below it): DrawPlan.h gives the rules. Veils are
// folded only where the frame would otherwise shade more than its fill budget
// (setFillBudget).
//
// Static layer (on with drawing less unless KILN_STATIC_LAYER=0, or setKeepsStaticLayer): the
// bottom of the picture that stays the same from frame to frame (StaticLayer.h says when) is drawn
// once into a screen-sized render target, which each frame is copied to the screen with blending
// off, texel for pixel; only what lies above it is drawn. It is drawn again when anything in it
// changes, the screen or its projection included, and made again after a lost context. An
// 8-bit RGBA target of the screen's size holds the same pixels as the screen, so the picture
// is the same.
//
// Parts: GLTextures (texture records, atlas pages, framebuffers), DrawPlan (what is drawn,
// no GL), and this class (the shader programs, the GL state cache, the target stack, grids
// and frames).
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
    // What the screen target follows of a view (a window, a phone's surface): its design size,
    // its frame size in pixels and where the design area lies in the frame (frame pixels).
    // `designOrigin` is the point drawn at the viewport's bottom-left corner: a viewport over
    // the whole frame around a centred design area starts below zero.
    struct ViewFit {
        Size designSize;
        Size frameSize;
        Rect viewport;
        Vec2 designOrigin;
    };
    using ViewSource = std::function<ViewFit()>;
    // Follows a view: `view` is asked at every beginFrame (director/RenderDeviceAttach.h makes
    // one of a GLView). Replaces a projection given by setScreenProjection; an empty one stops
    // following (back to the default).
    void setView(ViewSource view);
    // Colour the screen is cleared to at beginFrame (straight alpha). Default opaque black.
    void setClearColor(const Color4F& color) { m_clearColor = color; }

    void drawQuads(Texture2D* texture, const BlendFunc& blend, const Quad* quads,
                   std::size_t count) override;
    void setColorMask(bool red, bool green, bool blue, bool alpha) override;
    void flush() override;
    void beginGrid(GridBase& grid, const AffineTransform& nodeToWorld) override;
    void endGrid(GridBase& grid) override;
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
    // The static layer (see above); on by default with drawing less. Either call starts it
    // afresh (nothing kept).
    void setKeepsStaticLayer(bool on);
    bool keepsStaticLayer() const { return m_keepsLayer; }
    // Quads of the last frame that came from the static layer (0: none).
    std::size_t staticLayerQuads() const { return m_layerQuadsShown; }
    // The screens' worth of pixels a frame may shade before veils are folded (default 2.5,
    // what a low-end phone fills in a sixtieth of a second); 0 folds every veil that can be.
    void setFillBudget(double screens) { m_fillBudget = screens; }
    // Whether images uploaded from now on may share atlas pages (the default comes from the
    // environment, as for drawing less). Images already uploaded stay where they are.
    void setUsesAtlas(bool on) { m_textures.setUsesAtlas(on); }
    bool usesAtlas() const { return m_textures.usesAtlas(); }
    // Atlas pages in use.
    int atlasPages() const { return m_textures.atlasPages(); }
    // Number of textures with GL storage (uploaded images and render targets).
    std::size_t textureCount() const { return m_textures.count(); }

private:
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
        GridBase* grid = nullptr;
        RefPtr<Texture2D> texture;
        AffineTransform nodeToWorld;
    };
    // The shader programs, one table (kProgramSources in the source) for making, deleting
    // and forgetting them.
    enum ProgramKind : std::size_t { kQuadProgram, kVeiledProgram, kGridProgram, kProgramCount };
    struct Program {
        GLuint id = 0;
        GLint rowX = -1, rowY = -1, texture = -1, centre = -1, inverseEye = -1, veil = -1;
        unsigned matrixSerial = 0;
    };
    enum class Layout { None, Quads, Grid };

    explicit GLRenderer(GLContext& context);
    bool createObjects();
    void destroyObjects();
    bool buildProgram(Program& program, const char* vertexSource, const char* fragmentSource,
                      bool grid);
    // Puts GL in the renderer's default state (blending on, no depth test, culling or
    // scissor, texture unit 0, all colour channels) and forgets every GL state it last set:
    // the one place that does.
    void resetState();
    void onTextureDestroyed(Texture2D& texture);
    // Sends the plan's draw calls into the current framebuffer (the target's matrix).
    void sendDraws(const Target& target);
    // Ends the static layer's recording: copies the layer to the screen where it holds the
    // first quads (drawing them into it first where it is built), and leaves the rest in the
    // plan.
    void drawRecorded();
    // The layer's screen-sized texture; false (one log line) when it cannot be made.
    bool ensureLayerTarget();
    void deleteLayerTarget();
    void copyLayerToScreen();
    StaticLayer::Key layerKey() const;

    void pushTarget(const Target& target);
    void popTarget();
    void bindTarget(const Target& target);
    void clearCurrent(const Color4F& straight);
    void updateScreenTarget();
    Image readFramebuffer(GLuint framebuffer, int width, int height);

    void useProgram(Program& program, Layout layout);
    void applyMatrix(Program& program, const AffineTransform& worldToClip, unsigned serial);
    void applyBlend(const BlendFunc& blend, bool opaque = false);
    // The current target as the draw plan sees it.
    DrawPlan::Target planTarget() const;
    static PixelMapping pixelMapping(const Target& target);

    GLContext& m_context;
    const GLApi& m_gl;
    bool m_ready = false;
    // Set while this renderer is told of destroyed textures.
    bool m_listening = false;

    std::array<Program, kProgramCount> m_programs{};
    Program* m_activeProgram = nullptr;
    Layout m_layout = Layout::None;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    GLuint m_gridVertexBuffer = 0;
    GLuint m_gridIndexBuffer = 0;

    // GL state as last set (textures and framebuffers shared with m_textures).
    GLBindings m_bindings;
    bool m_blendEnabled = true;
    bool m_blendKnown = false;
    GLenum m_blendState[4] = {0, 0, 0, 0};
    unsigned m_matrixSerial = 1;
    // The colour channels drawing asks for (m_bindings.mask is what GL was last told).
    bool m_colorMask[4] = {true, true, true, true};

    FrameStats m_stats, m_lastStats;
    GLTextures m_textures;
    DrawPlan m_plan;
    double m_fillBudget = 2.5;
    bool m_drawLess = true;
    std::vector<std::uint8_t> m_scratch;
    std::vector<float> m_gridVertices;

    std::vector<Target> m_targets;
    std::vector<GridFrame> m_grids;
    Size m_designSize;
    Rect m_viewport;
    bool m_projectionSet = false;
    ViewSource m_view;
    Color4F m_clearColor{0.0f, 0.0f, 0.0f, 1.0f};

    RenderTargetPool m_pool;

    StaticLayer m_layer;
    bool m_keepsLayer = true;
    GLuint m_layerTexture = 0;
    // The screen could not be copied into the layer (until a new context).
    bool m_layerUnusable = false;
    int m_layerWidth = 0, m_layerHeight = 0;
    std::size_t m_layerQuadsShown = 0, m_layerQuadsFrame = 0;

    // Whether endFrame presents (the default); off for hosts that present themselves.
    bool m_presentsFrames = true;
    std::chrono::steady_clock::time_point m_frameStart;
    bool m_frameOpen = false;
};

}  // namespace kiln
