/*
 * Draws textured quads and vertex grids with GLES 2.0, collecting quads and sending them in
 * batches. drawQuads() gives quads to the static layer while that is recording and otherwise to
 * the draw plan; flush() turns both into draw calls for the target on top of the m_targets stack,
 * whose bottom entry is the screen. What would change the meaning of collected quads (another
 * target, projection or colour mask) flushes first, while the old state still holds. GL state is
 * mirrored in members so that repeated calls can be skipped, and the mirror has to stay true to
 * GL. Colours are premultiplied in the targets.
 */
#include "render/GLRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "render/GLContext.h"
#include "render/GridBase.h"
#include "storage/Texture2D.h"

namespace kiln {

namespace {

// Quads per draw call at most; the index buffer holds this many (16-bit indices).
constexpr std::size_t kMaxBatchQuads = DrawPlan::kMaxQuads;
// Four vertices a quad: 8192 quads use indices 0 to 32767. More than 16384 quads would not fit 16
// bits, and createObjects() would wrap its indices silently.
static_assert(kMaxBatchQuads * 4 <= 65536);
// A vertex is a position of two floats, four colour bytes and two floats of texture coordinates.
// Padding between them or between quads would shift what the GPU reads, as whole arrays of Quad
// are uploaded at once.
static_assert(sizeof(QuadVertex) == 20 && sizeof(Quad) == 80,
              "quads are sent to GL as they are laid out in memory");

// The static layer is kept only where the quads below it shade at least this many screens:
// copying it costs one screen (without blending), so below that it would save little.
constexpr double kLayerWorthScreens = 1.2;

// Fixed slots, tied to the attribute names before linking in buildProgram(). Both quad programs
// therefore read the same vertex pointers, and switching between them needs no new setup.
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kColorAttribute = 1;
constexpr GLuint kTexCoordAttribute = 2;

// Both programs compute a homogeneous point h and map it with the 2D affine world-to-clip
// rows: clip = (rowX . h, rowY . h, 0, h.z). Quads have h = (x, y, 1); grid vertices are
// seen in perspective from an eye above the grid's centre, which scales the homogeneous
// coordinate so the interpolation of texture coordinates stays perspective-correct.
const char* const kQuadVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec3 u_rowX;
uniform vec3 u_rowY;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    vec3 h = vec3(a_position, 1.0);
    gl_Position = vec4(dot(u_rowX, h), dot(u_rowY, h), 0.0, 1.0);
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texCoord = a_texCoord;
}
)";

// k is the homogeneous coordinate. At z = 0 it is 1 and the vertex lies where a flat quad would
// put it. At half the eye's height k is 0.5, and dividing by it puts the vertex twice as far from
// the centre. At or beyond the eye k is zero or negative, and GL clips the vertex.
const char* const kGridVertexShader = R"(
attribute vec3 a_position;
attribute vec2 a_texCoord;
uniform vec3 u_rowX;
uniform vec3 u_rowY;
uniform vec2 u_centre;
uniform float u_inverseEye;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    float k = 1.0 - a_position.z * u_inverseEye;
    vec3 h = vec3(u_centre * k + (a_position.xy - u_centre), k);
    gl_Position = vec4(dot(u_rowX, h), dot(u_rowY, h), 0.0, k);
    v_color = vec4(1.0);
    v_texCoord = a_texCoord;
}
)";

// The vertex colour arrives multiplied by its alpha and so do the texels, so the product is
// premultiplied too. applyBlend() counts on this when it replaces a source factor of GL_SRC_ALPHA
// by GL_ONE.
const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// The same, with a veil's colour folded in: what the quad leaves on the screen is what it
// would leave with the veil drawn "over" it afterwards (colour premultiplied; u_veil.rgb the
// veil's colour, u_veil.a one minus its alpha). Blending "over" is linear in the colour, so
// folding the veil into every quad drawn below it, the opaque one under all of them included,
// gives the same pixels as drawing it.
const char* const kVeiledFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform vec4 u_veil;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    gl_FragColor = vec4(c.rgb * u_veil.a + u_veil.rgb * c.a, c.a);
}
)";

// The programs, in the order of GLRenderer::ProgramKind. Grid vertices carry no colour.
struct ProgramSource {
    const char* vertex;
    const char* fragment;
    // True when the vertex shader has no a_color; buildProgram() then gives that name no slot.
    bool grid;
};
// createObjects() pairs these with m_programs by index. The static_assert in the constructor
// notices a missing entry but not two swapped ones.
const ProgramSource kProgramSources[] = {
    {kQuadVertexShader, kFragmentShader, false},
    {kQuadVertexShader, kVeiledFragmentShader, false},
    {kGridVertexShader, kFragmentShader, true},
};

// Ortho projection of (0..width, 0..height) onto clip space.
AffineTransform orthoToClip(float width, float height) {
    // Sets scale and translation only and relies on a new AffineTransform having no skew. x
    // becomes 2x / width - 1: with a width of 800, 0 goes to -1, 400 to 0 and 800 to 1. Both sizes
    // are divisors and must be above zero.
    AffineTransform m;
    m.a = 2.0f / width;
    m.d = 2.0f / height;
    m.tx = -1.0f;
    m.ty = -1.0f;
    return m;
}

// The factor of the alpha channel that matches a colour factor.
GLenum alphaFactorOf(GLenum factor) {
    // Factors that already mean the same for colour and alpha, such as GL_ONE or
    // GL_ONE_MINUS_SRC_ALPHA, pass through unchanged.
    switch (factor) {
        case GL_SRC_COLOR:
            return GL_SRC_ALPHA;
        case GL_ONE_MINUS_SRC_COLOR:
            return GL_ONE_MINUS_SRC_ALPHA;
        case GL_DST_COLOR:
            return GL_DST_ALPHA;
        case GL_ONE_MINUS_DST_COLOR:
            return GL_ONE_MINUS_DST_ALPHA;
        default:
            return factor;
    }
}

// Needs an alpha above zero, which readFramebuffer() sees to. Half the divisor is added to round
// to nearest: a colour of 64 at alpha 128 gives (16320 + 64) / 128 = 128. The limit is for colours
// stored brighter than their alpha, as additive blending can leave them: 200 at alpha 100 would
// give 510.
std::uint8_t unpremultiply(std::uint8_t c, std::uint8_t a) {
    const unsigned value = (unsigned{c} * 255u + a / 2u) / a;
    return static_cast<std::uint8_t>(std::min(value, 255u));
}

// KILN_DRAW_ALL unset, empty or "0" means drawing less. Another value also turns off the atlas and
// the static layer, since both defaults ask this function when a renderer is constructed.
bool drawLessByDefault() {
    const char* all = std::getenv("KILN_DRAW_ALL");
    return !all || !*all || std::strcmp(all, "0") == 0;
}

// The static layer too, unless KILN_STATIC_LAYER=0 turns it alone off (for comparisons).
bool staticLayerByDefault() {
    // Only the exact text "0" turns the layer off; an empty value leaves it on.
    const char* layer = std::getenv("KILN_STATIC_LAYER");
    return drawLessByDefault() && !(layer && std::strcmp(layer, "0") == 0);
}

// Uses the steady clock, so setting the system time during a frame cannot make the result
// negative.
double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

// A constructor cannot return a failure, so it leaves m_ready false and this turns that into null.
// By then the GL objects are released again and the renderer has not been made current, so its
// destructor has nothing to undo.
std::unique_ptr<GLRenderer> GLRenderer::create(GLContext& context) {
    std::unique_ptr<GLRenderer> renderer(new GLRenderer(context));
    if (!renderer->m_ready)
        return nullptr;
    return renderer;
}

// m_plan keeps a reference to m_textures, which must therefore outlive it. The destroy listener
// captures this renderer and is set for the whole Texture2D class, so it is registered only once
// the GL objects exist and is taken off again in the destructor.
GLRenderer::GLRenderer(GLContext& context)
    : m_context(context),
      m_gl(context.gl()),
      m_textures(m_gl, m_bindings, m_stats, [this] { flush(); }),
      m_plan(m_textures),
      m_drawLess(drawLessByDefault()),
      m_keepsLayer(staticLayerByDefault()) {
    static_assert(std::size(kProgramSources) == kProgramCount);
    m_textures.setUsesAtlas(drawLessByDefault());
    m_ready = createObjects();
    if (!m_ready) {
        destroyObjects();
        m_textures.destroy();
        return;
    }
    Texture2D::setDestroyListener([this](Texture2D& texture) { onTextureDestroyed(texture); });
    // Kept apart from m_ready, which recreateGLObjects() can turn false later: the listener has to
    // be removed even then.
    m_listening = true;
    Renderer::setCurrent(this);
}

GLRenderer::~GLRenderer() {
    if (!m_listening)
        return;
    // The renderer's own buffers die first, while the listener still removes their records;
    // every texture left in the records is then alive and only loses its GL names.
    m_grids.clear();
    m_pool = RenderTargetPool{};
    Texture2D::setDestroyListener(nullptr);
    // False after recreateGLObjects() has failed; then no GL names are deleted here and the
    // texture records are only dropped.
    if (m_ready) {
        m_textures.destroy();
        destroyObjects();
    }
    m_textures.forget();
}

// Runs for a new renderer and again after a lost context. On failure it returns with whatever was
// made so far; the constructor then calls destroyObjects(), which copes with a partial set.
bool GLRenderer::createObjects() {
    const GLApi& gl = m_gl;
    // GL keeps an error until it is read and may hold several. They are emptied here so that the
    // check at the end reports only what this function caused.
    while (gl.GetError() != GL_NO_ERROR) {
    }
    for (std::size_t k = 0; k < kProgramCount; ++k)
        if (!buildProgram(m_programs[k], kProgramSources[k].vertex, kProgramSources[k].fragment,
                          kProgramSources[k].grid))
            return false;

    // Quad q always uses vertices 4q to 4q + 3, so the indices are uploaded once and a draw call
    // only picks its range. Quad 1 gets 4, 5, 6 and 5, 7, 6.
    std::vector<std::uint16_t> indices(kMaxBatchQuads * 6);
    for (std::size_t q = 0; q < kMaxBatchQuads; ++q) {
        const auto base = static_cast<std::uint16_t>(q * 4);
        // Corners in memory order bl, br, tl, tr: triangles (bl, br, tl) and (br, tr, tl).
        const std::uint16_t quad[6] = {base,
                                       static_cast<std::uint16_t>(base + 1),
                                       static_cast<std::uint16_t>(base + 2),
                                       static_cast<std::uint16_t>(base + 1),
                                       static_cast<std::uint16_t>(base + 3),
                                       static_cast<std::uint16_t>(base + 2)};
        std::memcpy(&indices[q * 6], quad, sizeof quad);
    }
    gl.GenBuffers(1, &m_indexBuffer);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                  GL_STATIC_DRAW);
    gl.GenBuffers(1, &m_vertexBuffer);
    gl.GenBuffers(1, &m_gridVertexBuffer);
    gl.GenBuffers(1, &m_gridIndexBuffer);

    // Comes after the buffers and programs were bound directly, past the mirror. It leaves no
    // layout known, so the first useProgram() binds the buffers it needs.
    resetState();
    m_textures.create();

    // The bottom entry is the screen and stays for good: popTarget() refuses to remove it, so
    // front() and back() are valid everywhere. After a lost context this also drops render targets
    // that were open.
    m_targets.clear();
    m_targets.push_back(Target{});
    updateScreenTarget();
    bindTarget(m_targets.back());

    const GLenum error = gl.GetError();
    if (error != GL_NO_ERROR) {
        logError("Renderer: GL error 0x%04x while creating its objects", error);
        return false;
    }
    return true;
}

// Zero names are skipped and deleted ones set to zero, so this works on a partial set, a program
// that did not link included, and does nothing when called twice.
void GLRenderer::destroyObjects() {
    const GLApi& gl = m_gl;
    deleteLayerTarget();
    for (Program& program : m_programs) {
        if (program.id)
            gl.DeleteProgram(program.id);
        program = Program{};
    }
    const GLuint buffers[4] = {m_vertexBuffer, m_indexBuffer, m_gridVertexBuffer,
                               m_gridIndexBuffer};
    for (GLuint buffer : buffers)
        if (buffer)
            gl.DeleteBuffers(1, &buffer);
    m_vertexBuffer = m_indexBuffer = m_gridVertexBuffer = m_gridIndexBuffer = 0;
}

bool GLRenderer::recreateGLObjects() {
    // The old names died with their context: forget them without deleting.
    m_plan.clear();
    m_grids.clear();
    m_textures.forget();
    m_programs.fill(Program{});
    m_vertexBuffer = m_indexBuffer = m_gridVertexBuffer = m_gridIndexBuffer = 0;
    m_layerTexture = 0;
    m_layerWidth = m_layerHeight = 0;
    // The layer's picture was lost with its texture, so the StaticLayer must not offer it any
    // more. A copy that failed in the old context may be tried again in the new one.
    m_layerUnusable = false;
    m_layer.invalidate();
    m_colorMask[0] = m_colorMask[1] = m_colorMask[2] = m_colorMask[3] = true;
    m_ready = createObjects();
    if (!m_ready)
        logError("Renderer: cannot recreate GL objects after the context was lost");
    return m_ready;
}

void GLRenderer::invalidateStateCache() {
    flush();
    // This leaves framebuffer and viewport alone, so the current target is bound again afterwards.
    resetState();
    if (!m_targets.empty())
        bindTarget(m_targets.back());
}

// Each mirrored value is set either to what the GL calls below establish or to one that forces the
// next use through to GL: no program, no layout, blend function unknown, and serial 0, which a
// bound target does not have. A new mirrored state needs its line here, or a stale value would
// make a needed call look redundant.
void GLRenderer::resetState() {
    m_bindings.texture = 0;
    m_bindings.mask[0] = m_bindings.mask[1] = m_bindings.mask[2] = m_bindings.mask[3] = true;
    m_activeProgram = nullptr;
    m_layout = Layout::None;
    m_blendKnown = false;
    for (Program& program : m_programs)
        program.matrixSerial = 0;
    const GLApi& gl = m_gl;
    gl.Enable(GL_BLEND);
    m_blendEnabled = true;
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_SCISSOR_TEST);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

bool GLRenderer::buildProgram(Program& program, const char* vertexSource,
                              const char* fragmentSource, bool grid) {
    const GLApi& gl = m_gl;
    // Returns 0 on failure, a name GL never gives to a shader, with the log written and the shader
    // deleted.
    auto compile = [&gl](GLenum type, const char* source) -> GLuint {
        const GLuint shader = gl.CreateShader(type);
        gl.ShaderSource(shader, 1, &source, nullptr);
        gl.CompileShader(shader);
        GLint ok = GL_FALSE;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok != GL_TRUE) {
            char log[1024] = {};
            gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
            logError("Renderer: shader does not compile: %s", log);
            gl.DeleteShader(shader);
            return 0;
        }
        return shader;
    };
    // Both are compiled before either is tested, so that one run logs the errors of both.
    // Whichever did compile is then deleted.
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vertex || !fragment) {
        if (vertex)
            gl.DeleteShader(vertex);
        if (fragment)
            gl.DeleteShader(fragment);
        return false;
    }
    program.id = gl.CreateProgram();
    gl.AttachShader(program.id, vertex);
    gl.AttachShader(program.id, fragment);
    // Has to come before LinkProgram(): a slot bound later takes effect only at the next link.
    gl.BindAttribLocation(program.id, kPositionAttribute, "a_position");
    gl.BindAttribLocation(program.id, kTexCoordAttribute, "a_texCoord");
    if (!grid)
        gl.BindAttribLocation(program.id, kColorAttribute, "a_color");
    gl.LinkProgram(program.id);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    GLint ok = GL_FALSE;
    gl.GetProgramiv(program.id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        gl.GetProgramInfoLog(program.id, sizeof log, nullptr, log);
        logError("Renderer: shader program does not link: %s", log);
        return false;
    }
    // All names are looked up in each program. One that a program lacks gives -1, for instance
    // u_veil outside the veiled program, and GL ignores a uniform call with -1.
    program.rowX = gl.GetUniformLocation(program.id, "u_rowX");
    program.rowY = gl.GetUniformLocation(program.id, "u_rowY");
    program.texture = gl.GetUniformLocation(program.id, "u_texture");
    program.centre = gl.GetUniformLocation(program.id, "u_centre");
    program.inverseEye = gl.GetUniformLocation(program.id, "u_inverseEye");
    program.veil = gl.GetUniformLocation(program.id, "u_veil");
    // The sampler's unit is stored in the program and is always 0, so setting it once is enough. A
    // uniform call acts on the program in use, hence the switch, which goes past m_activeProgram.
    gl.UseProgram(program.id);
    gl.Uniform1i(program.texture, 0);
    gl.UseProgram(0);
    return true;
}

// ---- textures ----

void GLRenderer::onTextureDestroyed(Texture2D& texture) {
    // Without a record there are no GL names to give back, so such a texture costs no flush.
    const GLTextures::Record* record = m_textures.find(texture);
    if (!record)
        return;
    // Quads still collected may use it: send them while its name is valid.
    flush();
    for (const Target& target : m_targets) {
        // A target texture freed while drawn into (a bug in the caller); keep GL valid.
        if (record->framebuffer && target.framebuffer == record->framebuffer)
            KILN_ASSERT(false, "Render target destroyed while it is being drawn into");
    }
    m_layer.forgetTexture(texture);
    m_textures.destroyed(texture);
}

// ---- targets ----

void GLRenderer::setScreenProjection(const Size& designSize, const Rect& viewport) {
    flush();
    m_designSize = designSize;
    m_viewport = viewport;
    // With an empty size the projection counts as not set, and updateScreenTarget() falls back to
    // one unit a pixel over the whole framebuffer.
    m_projectionSet = designSize.width > 0 && designSize.height > 0 && viewport.size.width > 0 &&
                      viewport.size.height > 0;
    // The latest choice wins: an explicit projection stops following the view.
    m_view = nullptr;
    // While a render target is open the new values are only stored: binding the screen now would
    // send the rest of the target's drawing there. beginFrame() works the screen out again.
    if (m_targets.size() == 1) {
        updateScreenTarget();
        bindTarget(m_targets.back());
    }
}

void GLRenderer::setView(ViewSource view) {
    flush();
    m_view = std::move(view);
    // The latest choice wins: following a view (or none) replaces an explicit projection.
    m_projectionSet = false;
    if (m_targets.size() == 1) {
        updateScreenTarget();
        bindTarget(m_targets.back());
    }
}

// Tries three sources in turn: the view, if it reports usable sizes; the explicit projection; else
// one design unit a pixel. A view that reports empty sizes ends at the last one, because setView()
// has cleared the projection.
void GLRenderer::updateScreenTarget() {
    Target& screen = m_targets.front();
    screen.framebuffer = m_context.screenFramebuffer();
    const float pixelsWide = static_cast<float>(m_context.width());
    const float pixelsHigh = static_cast<float>(m_context.height());
    Size design(pixelsWide, pixelsHigh);
    Rect viewport(0, 0, pixelsWide, pixelsHigh);
    Vec2 origin;
    const ViewFit fit = m_view ? m_view() : ViewFit{};
    if (m_view && fit.designSize.width > 0 && fit.frameSize.width > 0 && fit.frameSize.height > 0) {
        // The view's viewport is in frame pixels; the screen target may differ in size.
        design = fit.designSize;
        origin = fit.designOrigin;
        const Rect& r = fit.viewport;
        // For a frame of 1280 x 720 shown on a target of 640 x 360 both factors are 0.5, and a
        // viewport at 160 with width 960 becomes one at 80 with width 480.
        const float kx = pixelsWide / fit.frameSize.width;
        const float ky = pixelsHigh / fit.frameSize.height;
        viewport = Rect(r.origin.x * kx, r.origin.y * ky, r.size.width * kx, r.size.height * ky);
    } else if (m_projectionSet) {
        design = m_designSize;
        viewport = m_viewport;
    }
    screen.x = static_cast<int>(std::lround(viewport.origin.x));
    screen.y = static_cast<int>(std::lround(viewport.origin.y));
    // A viewport narrower than half a pixel would round to 0; one pixel is the least.
    screen.width = std::max(1, static_cast<int>(std::lround(viewport.size.width)));
    screen.height = std::max(1, static_cast<int>(std::lround(viewport.size.height)));
    screen.worldToClip = orthoToClip(design.width, design.height);
    // Puts the design origin on the viewport's lower left corner: x = origin.x gives a * origin.x
    // - 1 - a * origin.x = -1.
    screen.worldToClip.tx -= screen.worldToClip.a * origin.x;
    screen.worldToClip.ty -= screen.worldToClip.d * origin.y;
    ++m_matrixSerial;
}

void GLRenderer::bindTarget(const Target& target) {
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    m_bindings.framebuffer = target.framebuffer;
    // An empty viewport rasterises nothing.
    if (target.discard)
        m_gl.Viewport(0, 0, 0, 0);
    else
        m_gl.Viewport(target.x, target.y, target.width, target.height);
    // Each program remembers the serial of the matrix it last received. A new number at each bind
    // makes every one of them upload again at its next draw, also one that was idle while targets
    // changed.
    ++m_matrixSerial;
}

void GLRenderer::pushTarget(const Target& target) {
    // flush() draws into the top of the stack, so it has to run before the new target is pushed;
    // popTarget() flushes before its pop for the same reason.
    flush();
    m_targets.push_back(target);
    bindTarget(target);
}

void GLRenderer::popTarget() {
    flush();
    if (m_targets.size() <= 1) {
        KILN_ASSERT(false, "endTarget without a matching beginTarget");
        return;
    }
    m_targets.pop_back();
    bindTarget(m_targets.back());
}

// Takes effect at once, so quads still collected would land on top of the clear. pushTarget() has
// flushed before beginTarget() and beginGrid() come here.
void GLRenderer::clearCurrent(const Color4F& c) {
    // Clears ignore the viewport: a discarding target must not clear the one below.
    if (m_targets.back().discard)
        return;
    // The cleared pixels are premultiplied like the drawn ones: full red at alpha 0.5 is stored as
    // red 0.5, alpha 0.5.
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    // Clears ignore the blend but not the colour mask: all channels, then back.
    m_gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m_gl.ClearColor(std::clamp(c.r, 0.0f, 1.0f) * a, std::clamp(c.g, 0.0f, 1.0f) * a,
                    std::clamp(c.b, 0.0f, 1.0f) * a, a);
    m_gl.Clear(GL_COLOR_BUFFER_BIT);
    m_gl.ColorMask(m_bindings.mask[0], m_bindings.mask[1], m_bindings.mask[2], m_bindings.mask[3]);
    const Target& target = m_targets.back();
    if (target.texture) {
        // Transparent all over, or drawn all over (and opaque all over).
        TargetPixels& pixels = m_textures.record(*target.texture).pixels;
        // The record starts anew from the clear: an alpha of 0.5 makes the target drawn all over
        // but opaque nowhere.
        const PixelBox all{0, 0, target.width, target.height};
        pixels.drawn = a > 0 ? all : PixelBox{};
        pixels.opaque = a >= 1 ? all : PixelBox{};
        pixels.hole = PixelBox{};
    }
}

void GLRenderer::beginTarget(Texture2D& texture, const Color4F* clearColor) {
    flush();
    GLTextures::Record& record = m_textures.ensureUploaded(texture);
    Target target;
    if (!texture.ownedByRenderTarget || !m_textures.ensureFramebuffer(texture, record)) {
        KILN_ASSERT(texture.ownedByRenderTarget,
                    "beginTarget on a texture that is no render target");
        // Keep begin/end balanced, but let nothing of it reach the target below.
        target = m_targets.back();
        // The copy still names the other target's framebuffer. It does no harm, since bindTarget()
        // gives it an empty viewport, clearCurrent() skips it and flush() keeps no record for it;
        // endTarget() then pops it as usual.
        target.discard = true;
    } else {
        target.framebuffer = record.framebuffer;
        target.width = record.width;
        target.height = record.height;
        target.worldToClip =
            orthoToClip(static_cast<float>(record.width), static_cast<float>(record.height));
        target.texture = &texture;
    }
    pushTarget(target);
    if (clearColor)
        clearCurrent(*clearColor);
}

void GLRenderer::endTarget() {
    popTarget();
}

// Returns straight colours with the top row first. It reads what GL has been sent, so callers
// flush beforehand.
Image GLRenderer::readFramebuffer(GLuint framebuffer, int width, int height) {
    Image image(width, height);
    if (image.empty())
        return image;
    // Bound past the mirror, which stays true because the current target's framebuffer is bound
    // again straight after the read.
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Rows follow each other without padding, as the offsets computed from rowBytes expect.
    m_gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    m_scratch.resize(image.byteSize());
    m_gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, m_scratch.data());
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_targets.back().framebuffer);
    // GL rows run from the bottom; images from the top. Divide the alpha back out.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // With a height of 3, image row 0 comes from GL row 2 and image row 2 from GL row 0.
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src =
            m_scratch.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        std::uint8_t* dst = image.data() + static_cast<std::size_t>(y) * rowBytes;
        for (std::size_t i = 0; i < rowBytes; i += 4) {
            const std::uint8_t a = src[i + 3];
            // Opaque pixels have nothing to divide out. Alpha 0 cannot be divided by, so colour
            // left there, for instance by additive blending, is dropped and the pixel becomes all
            // zero.
            if (a == 255) {
                std::memcpy(dst + i, src + i, 4);
            } else if (a == 0) {
                std::memset(dst + i, 0, 4);
            } else {
                dst[i] = unpremultiply(src[i], a);
                dst[i + 1] = unpremultiply(src[i + 1], a);
                dst[i + 2] = unpremultiply(src[i + 2], a);
                dst[i + 3] = a;
            }
        }
    }
    return image;
}

Image GLRenderer::readTarget(Texture2D& texture) {
    flush();
    if (!texture.ownedByRenderTarget)
        return texture.image();
    // A render target without a framebuffer has nothing in GL to read; the base class answers for
    // it.
    const GLTextures::Record* record = m_textures.find(texture);
    if (!record || !record->framebuffer)
        return Renderer::readTarget(texture);
    return readFramebuffer(record->framebuffer, record->width, record->height);
}

Image GLRenderer::readScreen() {
    flush();
    return readFramebuffer(m_context.screenFramebuffer(), m_context.width(), m_context.height());
}

// ---- frames ----

void GLRenderer::beginFrame() {
    if (m_targets.size() > 1) {
        KILN_ASSERT(false, "A render target was left open at the end of the frame");
        // Runs before the stack is cut, so that the remaining quads still go to the target they
        // were meant for.
        flush();
        m_targets.resize(1);
    }
    m_grids.clear();
    m_stats = FrameStats{};
    m_frameStart = std::chrono::steady_clock::now();
    m_frameOpen = true;
    // Worked out every frame, because the framebuffer's size or the view's answer may have
    // changed. It also has to precede layerKey(), which reads the screen target.
    updateScreenTarget();
    bindTarget(m_targets.back());
    clearCurrent(m_clearColor);
    m_layerQuadsFrame = 0;
    const bool allChannels = m_colorMask[0] && m_colorMask[1] && m_colorMask[2] && m_colorMask[3];
    m_layer.beginFrame(layerKey(), m_keepsLayer && m_drawLess && allChannels);
}

void GLRenderer::endFrame() {
    flush();
    // After the flush, in which quads still recorded are decided on and drawn.
    m_layer.endFrame();
    m_layerQuadsShown = m_layerQuadsFrame;
    m_stats.screenPixels =
        static_cast<double>(m_context.width()) * static_cast<double>(m_context.height());
    if (m_presentsFrames) {
        const auto presentStart = std::chrono::steady_clock::now();
        m_context.present();
        // Measured separately because a swap may wait for the display. The frame's own time below
        // includes it.
        m_stats.presentMilliseconds = millisecondsSince(presentStart);
    }
    // Without a matching beginFrame() the start time is an old one, so 0 is reported.
    m_stats.frameMilliseconds = m_frameOpen ? millisecondsSince(m_frameStart) : 0.0;
    m_lastStats = m_stats;
    m_stats = FrameStats{};
    m_frameOpen = false;
}

void GLRenderer::setDrawLess(bool on) {
    // Quads already in the plan were added under the old setting and are sent under it.
    flush();
    m_drawLess = on;
}

void GLRenderer::setKeepsStaticLayer(bool on) {
    flush();
    m_keepsLayer = on;
    // Starts afresh: nothing kept, nothing learnt of the frames before.
    m_layer = StaticLayer{};
}

// ---- the static layer ----

StaticLayer::Key GLRenderer::layerKey() const {
    // Holds what the layer's picture depends on besides the quads: the framebuffer's size and
    // name, the viewport, the projection and the clear colour. Something new that changes how the
    // same quads look on the screen has to be added here, or an outdated picture could be shown.
    const Target& screen = m_targets.front();
    const AffineTransform& m = screen.worldToClip;
    return StaticLayer::Key{{static_cast<float>(m_context.width()),
                             static_cast<float>(m_context.height()),
                             static_cast<float>(screen.framebuffer), static_cast<float>(screen.x),
                             static_cast<float>(screen.y), static_cast<float>(screen.width),
                             static_cast<float>(screen.height), m.a, m.b, m.c, m.d, m.tx, m.ty,
                             m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a}};
}

bool GLRenderer::ensureLayerTarget() {
    const int width = m_context.width();
    const int height = m_context.height();
    // The texture is reused only at exactly the screen's size; after a resize it is deleted and
    // made anew.
    if (m_layerTexture && width == m_layerWidth && height == m_layerHeight)
        return true;
    deleteLayerTarget();
    const GLint most = m_textures.maxTextureSize();
    if (m_layerUnusable || width <= 0 || height <= 0 || width > most || height > most)
        return false;
    const GLApi& gl = m_gl;
    while (gl.GetError() != GL_NO_ERROR) {
    }
    // The texture takes the screen's channels (a window may have no alpha): copying into a
    // texture with channels the framebuffer lacks is an error in GLES 2.0.
    GLint alphaBits = 0;
    // Answers for the framebuffer bound now, which is the screen's while recorded quads are drawn.
    gl.GetIntegerv(GL_ALPHA_BITS, &alphaBits);
    const GLenum format = alphaBits > 0 ? GL_RGBA : GL_RGB;
    gl.GenTextures(1, &m_layerTexture);
    m_textures.bind(m_layerTexture);
    // Texel for pixel: nearest, so that the copy reads each texel as it was drawn.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
                  GL_UNSIGNED_BYTE, nullptr);
    // Only this attempt fails. m_layerUnusable stays false, so a later frame may try again.
    if (gl.GetError() != GL_NO_ERROR) {
        logWarn("Renderer: no %d x %d texture for the static layer; drawn as it comes", width,
                height);
        deleteLayerTarget();
        return false;
    }
    m_layerWidth = width;
    m_layerHeight = height;
    return true;
}

void GLRenderer::deleteLayerTarget() {
    if (m_layerTexture) {
        // GL unbinds a deleted texture and may give its name to a new one. A stale entry in the
        // mirror would then make the new texture look bound already.
        if (m_bindings.texture == m_layerTexture)
            m_bindings.texture = 0;
        m_gl.DeleteTextures(1, &m_layerTexture);
    }
    m_layerTexture = 0;
    m_layerWidth = m_layerHeight = 0;
}

void GLRenderer::copyLayerToScreen() {
    const auto width = static_cast<float>(m_layerWidth);
    const auto height = static_cast<float>(m_layerHeight);
    // The whole framebuffer, the clear colour around the viewport included, texel for pixel.
    m_gl.Viewport(0, 0, m_layerWidth, m_layerHeight);
    Program& program = m_programs[kQuadProgram];
    useProgram(program, Layout::Quads);
    // Serial 0: the target's matrix is uploaded again by the next draw.
    applyMatrix(program, orthoToClip(width, height), 0);
    m_textures.bind(m_layerTexture);
    // Blending is off because the layer already contains the clear colour and replaces all that is
    // there. The default blend function given here is not sent to GL.
    applyBlend(BlendFunc{}, true);
    const Color4B white{255, 255, 255, 255};
    // Corners run bottom left, bottom right, top left, top right, as the index buffer expects. v =
    // 0 is at the bottom, since the texture was copied from a framebuffer.
    const Quad quad{{0, 0, white, 0, 0},
                    {width, 0, white, 1, 0},
                    {0, height, white, 0, 1},
                    {width, height, white, 1, 1}};
    m_gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof quad), &quad, GL_STREAM_DRAW);
    m_gl.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    ++m_stats.drawCalls;
    m_stats.shadedPixels += static_cast<double>(width) * static_cast<double>(height);
    // Restores the screen's viewport, which the copy had widened to the whole framebuffer.
    bindTarget(m_targets.back());
}

// Replays the recorded quads. The decision splits them at below: when building, the quads before
// it are drawn and the screen is copied into the layer; when using, the kept copy takes their
// place; otherwise nothing is special about them. from is the first quad still to be drawn, and
// the quads from there on are left in the plan for flush() to send.
void GLRenderer::drawRecorded() {
    const StaticLayer::Decision decision = m_layer.decide();
    const std::vector<Quad>& quads = m_layer.quads();
    const DrawPlan::Target plan = planTarget();
    // Puts recorded quads [from, to) into the plan, as drawQuads would have.
    auto addRange = [&](std::size_t from, std::size_t to) {
        for (const StaticLayer::Run& run : m_layer.runs()) {
            // Cuts the run to the range: a run of 20 quads starting at 10, with the range [0, 20),
            // gives a = 10 and b = 20. A run outside the range gives a >= b and adds nothing.
            const std::size_t a = std::max(from, run.first);
            const std::size_t b = std::min(to, run.first + run.count);
            if (a < b)
                m_plan.add(run.texture, run.name, run.blend, &quads[a], b - a, plan, true);
        }
    };
    std::size_t from = 0;
    if (decision.action == StaticLayer::Action::kBuild) {
        // Drawn on the screen as usual, then the screen so far copied into the layer: the
        // frame shades no more than it would have. Not worth a layer, the quads are drawn
        // with the others as if nothing had been tried.
        addRange(0, decision.below);
        m_plan.decide(plan, m_stats.shadedPixels, m_fillBudget);
        // build() counts pixels and quads before it is known whether its result will be sent, so
        // the old counts are kept.
        const FrameStats before = m_stats;
        m_plan.build(plan, nullptr, m_stats);
        const double screen =
            static_cast<double>(m_context.width()) * static_cast<double>(m_context.height());
        // On a screen of 1000 x 500 the quads must shade 600000 pixels. The texture is asked for
        // only after that test, so scenes that gain nothing never allocate it.
        const bool worth =
            m_stats.shadedPixels - before.shadedPixels >= kLayerWorthScreens * screen &&
            ensureLayerTarget();
        bool kept = false;
        if (worth) {
            sendDraws(m_targets.front());
            // These quads are on the screen now, whether or not the copy succeeds, and must not be
            // drawn a second time.
            from = decision.below;
            m_textures.bind(m_layerTexture);
            // Reads the framebuffer just drawn into, from its corner and at full size, so the area
            // around the viewport is kept as well. It writes to the bound texture, hence the bind
            // before it.
            m_gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, m_layerWidth, m_layerHeight);
            kept = m_gl.GetError() == GL_NO_ERROR;
            if (kept) {
                m_layerQuadsFrame = decision.below;
            } else {
                // The frame is right (drawn as usual); the layer is not tried again.
                logWarn("Renderer: the screen cannot be copied into the static layer; it is off");
                deleteLayerTarget();
                m_layerUnusable = true;
            }
        } else {
            // Nothing was sent and from is still 0: these quads go into the plan again with the
            // rest and are counted then.
            m_stats = before;
        }
        m_plan.clear();
        m_layer.built(kept);
    } else if (decision.action == StaticLayer::Action::kUse) {
        // The picture fits only a screen of the same size. Otherwise from stays 0, everything is
        // drawn, and the layer is told that its picture is gone.
        if (m_layerTexture && m_layerWidth == m_context.width() &&
            m_layerHeight == m_context.height()) {
            copyLayerToScreen();
            m_layerQuadsFrame = decision.below;
            from = decision.below;
        } else {
            m_layer.invalidate();
        }
    }
    // At most kMaxBatchQuads quads are recorded, so they fit into the plan without a flush between
    // them.
    addRange(from, quads.size());
}

// ---- drawing ----

PixelMapping GLRenderer::pixelMapping(const Target& target) {
    return {target.worldToClip,
            Rect(static_cast<float>(target.x), static_cast<float>(target.y),
                 static_cast<float>(target.width), static_cast<float>(target.height))};
}

void GLRenderer::useProgram(Program& program, Layout layout) {
    if (m_activeProgram != &program) {
        m_gl.UseProgram(program.id);
        m_activeProgram = &program;
    }
    // Checked separately from the program, as both quad programs share one layout. Callers upload
    // with BufferData() to whichever buffer this has bound, so it has to be called before the
    // upload.
    if (m_layout == layout)
        return;
    m_layout = layout;
    const GLApi& gl = m_gl;
    if (layout == Layout::Quads) {
        // A vertex pointer remembers the buffer bound when it was set. Later uploads replace the
        // buffer's contents but not its name, so the pointers hold until the layout changes.
        gl.BindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        gl.EnableVertexAttribArray(kPositionAttribute);
        gl.EnableVertexAttribArray(kColorAttribute);
        gl.EnableVertexAttribArray(kTexCoordAttribute);
        const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
        gl.VertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
        // Normalised: a colour byte of 255 reaches the shader as 1.0.
        gl.VertexAttribPointer(kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                               reinterpret_cast<const void*>(offsetof(QuadVertex, color)));
        gl.VertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
    } else {
        gl.BindBuffer(GL_ARRAY_BUFFER, m_gridVertexBuffer);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_gridIndexBuffer);
        gl.EnableVertexAttribArray(kPositionAttribute);
        gl.DisableVertexAttribArray(kColorAttribute);
        gl.EnableVertexAttribArray(kTexCoordAttribute);
        // x, y, z, u, v as drawGrid() writes them: 20 bytes a vertex, with the texture coordinates
        // at byte 12.
        const auto stride = static_cast<GLsizei>(5 * sizeof(float));
        gl.VertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        gl.VertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(3 * sizeof(float)));
    }
}

void GLRenderer::applyMatrix(Program& program, const AffineTransform& m, unsigned serial) {
    // Serial 0 always uploads; otherwise only when the target (its matrix) changed since.
    if (serial != 0 && program.matrixSerial == serial)
        return;
    // The two rows are dotted with the shader's h: x' = a * x + c * y + tx and y' = b * x + d * y
    // + ty. Uniforms go to the program in use, so useProgram() comes first.
    m_gl.Uniform3f(program.rowX, m.a, m.c, m.tx);
    m_gl.Uniform3f(program.rowY, m.b, m.d, m.ty);
    program.matrixSerial = serial;
}

void GLRenderer::applyBlend(const BlendFunc& blend, bool opaque) {
    // Opaque drawing wants blending off, so the two flags being equal means that GL has to be
    // switched.
    if (opaque == m_blendEnabled) {
        if (opaque)
            m_gl.Disable(GL_BLEND);
        else
            m_gl.Enable(GL_BLEND);
        m_blendEnabled = !opaque;
    }
    // Premultiplied sources: source alpha as the source factor is already in the colour.
    const GLenum src = blend.src == GL_SRC_ALPHA ? GL_ONE : blend.src;
    const GLenum dst = blend.dst;
    GLenum state[4] = {src, dst, src, dst};
    bool mask[4] = {m_colorMask[0], m_colorMask[1], m_colorMask[2], m_colorMask[3]};
    // The target stores colour times alpha, so scaling alpha alone would change the straight
    // colour. Red 0.5 at alpha 0.5 is a straight 1; with a factor of 0.5 both become 0.25, which
    // is still a straight 1. This is why the colour channels are written although the caller
    // masked them.
    if (!mask[0] && !mask[1] && !mask[2] && mask[3] && src == GL_ZERO) {
        // Straight colour unchanged while alpha is scaled: scale the stored colour alike.
        state[0] = GL_ZERO;
        state[1] = alphaFactorOf(dst);
        mask[0] = mask[1] = mask[2] = true;
    }
    // With blending off the function has no effect, so it is not sent and m_blendState goes on
    // describing what GL holds.
    if (!opaque && (!m_blendKnown || std::memcmp(state, m_blendState, sizeof state) != 0)) {
        m_gl.BlendFuncSeparate(state[0], state[1], state[2], state[3]);
        std::memcpy(m_blendState, state, sizeof state);
        m_blendKnown = true;
    }
    if (std::memcmp(mask, m_bindings.mask, sizeof mask) != 0) {
        m_gl.ColorMask(mask[0], mask[1], mask[2], mask[3]);
        std::memcpy(m_bindings.mask, mask, sizeof mask);
    }
}

void GLRenderer::drawQuads(Texture2D* texture, const BlendFunc& blend, const Quad* quads,
                           std::size_t count) {
    if (!quads || count == 0)
        return;
    const GLuint name = m_textures.name(texture);
    m_stats.quads += static_cast<unsigned>(count);
    while (count > 0 && m_layer.recording()) {
        // The screen's first quads of the frame: the static layer decides at the next flush.
        const std::size_t take = std::min(kMaxBatchQuads - m_layer.size(), count);
        m_layer.record(texture, name, blend, quads, take);
        quads += take;
        count -= take;
        if (m_layer.size() == kMaxBatchQuads)
            flush();
    }
    // Takes what the layer did not. With an empty plan, 10000 quads become 8192, sent when the
    // next ones need room, and 1808 that stay collected.
    while (count > 0) {
        if (m_plan.size() == kMaxBatchQuads)
            flush();
        const std::size_t take = std::min(kMaxBatchQuads - m_plan.size(), count);
        // Trimming only on the screen (see DrawPlan.h).
        m_plan.add(texture, name, blend, quads, take, planTarget(),
                   m_drawLess && m_targets.size() == 1);
        quads += take;
        count -= take;
    }
}

DrawPlan::Target GLRenderer::planTarget() const {
    const Target& target = m_targets.back();
    DrawPlan::Target plan;
    plan.mapping = pixelMapping(target);
    // Two corners, not a corner and a size: a viewport at 80 with width 480 spans 80 to 560.
    plan.view = PixelBox{target.x, target.y, target.x + target.width, target.y + target.height};
    plan.screen = m_targets.size() == 1;
    plan.discard = target.discard;
    std::memcpy(plan.colorMask, m_colorMask, sizeof m_colorMask);
    return plan;
}

void GLRenderer::setColorMask(bool red, bool green, bool blue, bool alpha) {
    const bool mask[4] = {red, green, blue, alpha};
    // Setting the same mask again must not flush, or it would split a batch for nothing.
    if (std::memcmp(mask, m_colorMask, sizeof mask) == 0)
        return;
    flush();
    // Only the wish is stored. applyBlend() passes it to GL at the next draw and may widen it, so
    // m_bindings.mask, which mirrors GL, can differ from it.
    std::memcpy(m_colorMask, mask, sizeof mask);
}

// Empties the static layer's record first, as its quads were given before those in the plan, then
// lets the plan decide, build and send. Clearing comes last, because sendDraws() reads the plan's
// vertices, runs and veil.
void GLRenderer::flush() {
    if (m_layer.recording())
        drawRecorded();
    if (m_plan.empty())
        return;
    const Target& target = m_targets.back();
    const DrawPlan::Target plan = planTarget();
    if (m_drawLess)
        m_plan.decide(plan, m_stats.shadedPixels, m_fillBudget);
    // A render target drawn into remembers where.
    TargetPixels* into =
        target.texture && !target.discard ? &m_textures.record(*target.texture).pixels : nullptr;
    m_plan.build(plan, into, m_stats);
    sendDraws(target);
    m_plan.clear();
}

void GLRenderer::sendDraws(const Target& target) {
    const std::vector<Quad>& vertices = m_plan.vertices();
    // When all quads turned out hidden there is nothing to upload, and no state is touched.
    if (!vertices.empty()) {
        useProgram(m_programs[kQuadProgram], Layout::Quads);
        // Replaces the whole buffer instead of writing into it, so draws the GPU has not finished
        // keep their old vertices.
        m_gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Quad)),
                        vertices.data(), GL_STREAM_DRAW);
        for (const DrawPlan::Run& draw : m_plan.draws()) {
            Program& program = m_programs[draw.veiled ? kVeiledProgram : kQuadProgram];
            useProgram(program, Layout::Quads);
            applyMatrix(program, target.worldToClip, m_matrixSerial);
            if (draw.veiled) {
                // A veiled run implies that the plan holds a veil, so it is read without a test.
                const DrawPlan::Veil& veil = *m_plan.veil();
                m_gl.Uniform4f(program.veil, veil.color[0], veil.color[1], veil.color[2],
                               veil.keep);
            }
            m_textures.bind(draw.name);
            applyBlend(draw.blend, draw.opaque);
            // The offset is in bytes: a run starting at quad 3 begins at index 18, byte 36.
            m_gl.DrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(draw.count * 6), GL_UNSIGNED_SHORT,
                reinterpret_cast<const void*>(draw.first * 6 * sizeof(std::uint16_t)));
            ++m_stats.drawCalls;
        }
    }
}

// ---- grids ----

void GLRenderer::beginGrid(GridBase& grid, const AffineTransform& nodeToWorld) {
    flush();
    GridFrame frame;
    frame.grid = &grid;
    const GLint maxSide = m_textures.maxTextureSize();
    if (grid.isActive()) {
        const Size& size = grid.contentSize();
        // Rounded up so that a partly covered last column still has texels: 100.2 becomes 101. A
        // larger grid than GL allows is held to the limit.
        const int width =
            std::min(static_cast<int>(std::ceil(size.width)), static_cast<int>(maxSide));
        const int height =
            std::min(static_cast<int>(std::ceil(size.height)), static_cast<int>(maxSide));
        Texture2D* texture = width > 0 && height > 0 ? m_pool.acquire(width, height) : nullptr;
        if (texture) {
            frame.texture = texture;
            frame.nodeToWorld = nodeToWorld;
            GLTextures::Record& record = m_textures.ensureUploaded(*texture);
            if (m_textures.ensureFramebuffer(*texture, record)) {
                // The subtree lands in the texture in node space: world -> node -> texture.
                Target target;
                target.framebuffer = record.framebuffer;
                target.width = record.width;
                target.height = record.height;
                target.worldToClip =
                    orthoToClip(static_cast<float>(width), static_cast<float>(height))
                        .concat(frame.nodeToWorld.inverse());
                target.texture = texture;
                pushTarget(target);
                // A texture from the pool may still hold the picture of its last use.
                clearCurrent(Color4F{0, 0, 0, 0});
            } else {
                // No target was pushed, and the null texture tells endGrid() not to pop one.
                m_pool.release(texture);
                frame.texture = nullptr;
            }
        }
    }
    // Pushed even without a texture, so that endGrid() finds its match; the subtree is then drawn
    // straight into the current target.
    m_grids.push_back(std::move(frame));
}

void GLRenderer::endGrid(GridBase& grid) {
    // Grids close in the reverse order of opening. On a mismatch nothing is popped, so the outer
    // grids can still close properly.
    if (m_grids.empty() || m_grids.back().grid != &grid) {
        KILN_ASSERT(false, "endGrid without a matching beginGrid");
        return;
    }
    GridFrame frame = std::move(m_grids.back());
    m_grids.pop_back();
    if (!frame.texture)
        return;
    // Sends the subtree's last quads into the texture and binds the target below. The grid is
    // drawn there, and GL leaves reading a texture undefined while it is also being drawn into.
    popTarget();
    drawGrid(*frame.texture, grid, frame.nodeToWorld);
    m_pool.release(frame.texture.get());
}

void GLRenderer::drawGrid(Texture2D& texture, const GridBase& grid,
                          const AffineTransform& nodeToWorld) {
    // The grid is drawn at once, so the quads given before it have to go first to stay beneath it.
    flush();
    const std::vector<GridVertex>& vertices = grid.vertices();
    const std::vector<Vec2>& texCoords = grid.texCoords();
    const std::vector<std::uint16_t>& indices = grid.indices();
    // Positions and texture coordinates are read by the same index below, so their counts have to
    // match.
    if (vertices.empty() || indices.empty() || texCoords.size() != vertices.size())
        return;
    const GLTextures::Record& record = m_textures.ensureUploaded(texture);
    const Size& size = grid.contentSize();
    if (size.width <= 0 || size.height <= 0 || record.width <= 0 || record.height <= 0)
        return;

    // Texture coordinates are fractions of the content size; the texture may be a little
    // larger (whole pixels). Image textures run from the top row, render targets from the
    // bottom one.
    const float su = size.width / static_cast<float>(record.width);
    const float sv = size.height / static_cast<float>(record.height);
    const bool fromTop = !texture.ownedByRenderTarget;
    m_gridVertices.resize(vertices.size() * 5);
    float* out = m_gridVertices.data();
    for (std::size_t i = 0; i < vertices.size(); ++i, out += 5) {
        out[0] = vertices[i].x;
        out[1] = vertices[i].y;
        out[2] = vertices[i].z;
        out[3] = texCoords[i].x * su;
        out[4] = fromTop ? 1.0f - texCoords[i].y * sv : texCoords[i].y * sv;
        // Comes last: the values so far are fractions of the image and become fractions of its
        // atlas page.
        if (texture.inAtlas) {
            out[3] = texture.uvOffsetU + out[3] * texture.uvScaleU;
            out[4] = texture.uvOffsetV + out[4] * texture.uvScaleV;
        }
    }

    Program& program = m_programs[kGridProgram];
    useProgram(program, Layout::Grid);
    // This matrix contains the grid's own transform, so no serial stands for it and it is uploaded
    // for each grid.
    applyMatrix(program, m_targets.back().worldToClip.concat(nodeToWorld), 0);
    m_gl.Uniform2f(program.centre, size.width * 0.5f, size.height * 0.5f);
    // The eye's height follows the grid's, so the perspective is alike at all sizes. A vertex
    // raised by half the height gets k = 1 - 0.5783 = 0.4217 and appears about 2.37 times as far
    // from the centre.
    m_gl.Uniform1f(program.inverseEye, 1.1566f / size.height);
    m_textures.bind(record.name);
    applyBlend(BlendFunc::alphaPremultiplied());
    m_gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_gridVertices.size() * sizeof(float)),
                    m_gridVertices.data(), GL_STREAM_DRAW);
    m_gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                    static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                    GL_STREAM_DRAW);
    m_gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT,
                      nullptr);
    ++m_stats.drawCalls;
    // Shaded: the grid's area as laid flat (what perspective adds or takes is not counted).
    const Target& target = m_targets.back();
    // A discarded target shades nothing and keeps no record, so neither is updated for it.
    if (!target.discard) {
        const PixelMapping mapping = pixelMapping(target);
        const Vec2 corners[4] = {mapping.toPixels(nodeToWorld.apply(Vec2(0, 0))),
                                 mapping.toPixels(nodeToWorld.apply(Vec2(size.width, 0))),
                                 mapping.toPixels(nodeToWorld.apply(Vec2(size.width, size.height))),
                                 mapping.toPixels(nodeToWorld.apply(Vec2(0, size.height)))};
        m_stats.shadedPixels += clippedArea(corners, mapping.viewport);
        // A grid may reach anywhere in the target.
        if (target.texture)
            m_textures.record(*target.texture).pixels.drawn =
                PixelBox{0, 0, target.width, target.height};
    }
}

}  // namespace kiln
