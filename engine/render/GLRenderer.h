#pragma once

#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/RefPtr.h"
#include "render/GLApi.h"
#include "render/RenderTargetPool.h"
#include "render/Renderer.h"
#include "render/TransitionDrawer.h"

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
// Batching: consecutive quads with the same texture and blend function share one draw call
// (one streaming vertex buffer, a static index buffer). Changing the colour mask, the target
// or drawing a grid ends the batch.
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
    bool drawTransition(TransitionScene& transition, const AffineTransform& nodeToWorld) override;
    bool drawsPixels() const override { return true; }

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
    // Number of textures with GL storage (uploaded images and render targets).
    std::size_t textureCount() const { return m_textures.size(); }

private:
    struct TextureRecord {
        GLuint name = 0;
        GLuint framebuffer = 0;
        unsigned version = 0;
        int width = 0;
        int height = 0;
        // A render target GL cannot hold (too large, or its framebuffer is incomplete); said
        // once in the log, then drawn into without effect.
        bool unusable = false;
    };
    struct Target {
        GLuint framebuffer = 0;
        int x = 0, y = 0, width = 0, height = 0;
        // World points to clip space.
        AffineTransform worldToClip;
        // Drawing and clears are dropped (a render target that cannot be made).
        bool discard = false;
    };
    struct GridFrame {
        Node* node = nullptr;
        RefPtr<Texture2D> texture;
        AffineTransform nodeToWorld;
    };
    struct Program {
        GLuint id = 0;
        GLint rowX = -1, rowY = -1, texture = -1, centre = -1, inverseEye = -1;
        unsigned matrixSerial = 0;
    };
    enum class Layout { None, Quads, Grid };

    explicit GLRenderer(GLContext& context);
    bool createObjects();
    void destroyObjects();
    void forgetTextures();
    bool buildProgram(Program& program, const char* vertexSource, bool grid);

    GLuint textureName(Texture2D* texture);
    TextureRecord& ensureUploaded(Texture2D& texture);
    void uploadPixels(Texture2D& texture, TextureRecord& record);
    void applyParameters(const Texture2D& texture);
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
    void applyBlend(const BlendFunc& blend);

    GLContext& m_context;
    const GLApi& m_gl;
    bool m_ready = false;
    // Set while this renderer is told of destroyed textures.
    bool m_listening = false;

    Program m_quadProgram;
    Program m_gridProgram;
    Program* m_activeProgram = nullptr;
    Layout m_layout = Layout::None;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    GLuint m_gridVertexBuffer = 0;
    GLuint m_gridIndexBuffer = 0;
    GLuint m_whiteTexture = 0;
    GLint m_maxTextureSize = 2048;

    // The batch being collected.
    std::vector<Quad> m_pending;
    GLuint m_batchTexture = 0;
    BlendFunc m_batchBlend;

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
    TransitionDrawer m_transitions;

    FrameStats m_stats, m_lastStats;
    std::chrono::steady_clock::time_point m_frameStart;
    bool m_frameOpen = false;
};

}  // namespace kiln
