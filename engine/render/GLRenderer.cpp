#include "render/GLRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/Log.h"
#include "director/GLView.h"
#include "render/GLContext.h"
#include "render/GridBase.h"
#include "scene/Node.h"
#include "storage/Texture2D.h"

namespace kiln {

namespace {

// Quads per draw call at most; the index buffer holds this many (16-bit indices).
constexpr std::size_t kMaxBatchQuads = 8192;
static_assert(kMaxBatchQuads * 4 <= 65536);
static_assert(sizeof(QuadVertex) == 20 && sizeof(Quad) == 80,
              "quads are sent to GL as they are laid out in memory");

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

// Ortho projection of (0..width, 0..height) onto clip space.
AffineTransform orthoToClip(float width, float height) {
    AffineTransform m;
    m.a = 2.0f / width;
    m.d = 2.0f / height;
    m.tx = -1.0f;
    m.ty = -1.0f;
    return m;
}

// The factor of the alpha channel that matches a colour factor.
GLenum alphaFactorOf(GLenum factor) {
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

std::uint8_t premultiply(std::uint8_t c, std::uint8_t a) {
    return static_cast<std::uint8_t>((unsigned{c} * a + 127u) / 255u);
}

std::uint8_t unpremultiply(std::uint8_t c, std::uint8_t a) {
    const unsigned value = (unsigned{c} * 255u + a / 2u) / a;
    return static_cast<std::uint8_t>(std::min(value, 255u));
}

// Covering rectangles kept while quads are sorted out, and the least area worth keeping.
constexpr std::size_t kMaxCovers = 16;
constexpr long long kMinCoverArea = 64;
// Opaque quads at least this large (pixels) are drawn with blending off; smaller ones stay in
// their batch.
constexpr long long kUnblendedArea = 4096;
// A quad partly covered is drawn in the pieces left uncovered, cut around each covering
// rectangle that hides at least this many of its pixels; in this many pieces at most.
constexpr long long kMinSplitArea = 4096;
constexpr int kMaxPieces = 16;

// Atlas pages: their side at most (smaller where GL allows less), the margin of copied edge
// texels around each image (linear filtering reads half a texel beyond an edge; two keep
// that true whatever rounding the driver does), and images up to half a page on either side.
constexpr int kAtlasPageSize = 2048;
constexpr int kAtlasPadding = 2;

bool drawLessByDefault() {
    const char* all = std::getenv("KILN_DRAW_ALL");
    return !all || !*all || std::strcmp(all, "0") == 0;
}

bool uniformColor(const Quad& q) {
    return q.bl.color == q.br.color && q.bl.color == q.tl.color && q.bl.color == q.tr.color;
}

bool opaqueColor(const Quad& q) {
    return q.bl.color.a == 255 && q.br.color.a == 255 && q.tl.color.a == 255 && q.tr.color.a == 255;
}

// A transparent (all zero, premultiplied) source leaves the destination as it is.
bool keepsBelowTransparent(const BlendFunc& blend) {
    return blend.dst == GL_ONE || blend.dst == GL_ONE_MINUS_SRC_ALPHA;
}

// An opaque source replaces the destination ("over", straight or premultiplied).
bool replacesBelowOpaque(const BlendFunc& blend) {
    return (blend.src == GL_SRC_ALPHA || blend.src == GL_ONE) &&
           blend.dst == GL_ONE_MINUS_SRC_ALPHA;
}

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

PixelBox unite(const PixelBox& a, const PixelBox& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

std::unique_ptr<GLRenderer> GLRenderer::create(GLContext& context) {
    std::unique_ptr<GLRenderer> renderer(new GLRenderer(context));
    if (!renderer->m_ready)
        return nullptr;
    return renderer;
}

GLRenderer::GLRenderer(GLContext& context)
    : m_context(context),
      m_gl(context.gl()),
      m_drawLess(drawLessByDefault()),
      m_atlasOn(drawLessByDefault()),
      m_atlas(kAtlasPageSize, kAtlasPadding, kAtlasPageSize / 2) {
    m_pending.reserve(kMaxBatchQuads);
    m_fates.reserve(kMaxBatchQuads);
    m_runs.reserve(256);
    m_draws.reserve(256);
    m_covers.reserve(kMaxCovers);
    m_windows.reserve(kMaxCovers);
    m_pieceSpans.reserve(kMaxBatchQuads);
    m_pieces.reserve(kMaxBatchQuads);
    m_out.reserve(kMaxBatchQuads);
    m_ready = createObjects();
    if (!m_ready) {
        destroyObjects();
        return;
    }
    Texture2D::setDestroyListener([this](Texture2D& texture) { onTextureDestroyed(texture); });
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
    if (m_ready) {
        for (auto& [texture, record] : m_textures) {
            if (record.framebuffer)
                m_gl.DeleteFramebuffers(1, &record.framebuffer);
            if (record.name && !record.slot.valid())
                m_gl.DeleteTextures(1, &record.name);
        }
        for (const AtlasPage& page : m_pages)
            if (page.name)
                m_gl.DeleteTextures(1, &page.name);
        destroyObjects();
    }
    forgetTextures();
}

bool GLRenderer::createObjects() {
    const GLApi& gl = m_gl;
    while (gl.GetError() != GL_NO_ERROR) {
    }
    if (!buildProgram(m_quadProgram, kQuadVertexShader, kFragmentShader, false) ||
        !buildProgram(m_veiledProgram, kQuadVertexShader, kVeiledFragmentShader, false) ||
        !buildProgram(m_gridProgram, kGridVertexShader, kFragmentShader, true))
        return false;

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

    const std::uint8_t white[4] = {255, 255, 255, 255};
    gl.GenTextures(1, &m_whiteTexture);
    gl.BindTexture(GL_TEXTURE_2D, m_whiteTexture);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_boundTexture = m_whiteTexture;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
    const int pageSize = std::min(kAtlasPageSize, static_cast<int>(m_maxTextureSize));
    m_atlas = AtlasPacker(pageSize, kAtlasPadding, pageSize / 2);
    m_pages.clear();
    // Images larger than this could never be shown: the decoder refuses them from the header.
    Image::setMaxSide(static_cast<int>(m_maxTextureSize));

    gl.Enable(GL_BLEND);
    m_blendEnabled = true;
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_SCISSOR_TEST);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m_blendKnown = false;
    m_activeProgram = nullptr;
    m_layout = Layout::None;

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

void GLRenderer::destroyObjects() {
    const GLApi& gl = m_gl;
    if (m_quadProgram.id)
        gl.DeleteProgram(m_quadProgram.id);
    if (m_gridProgram.id)
        gl.DeleteProgram(m_gridProgram.id);
    if (m_veiledProgram.id)
        gl.DeleteProgram(m_veiledProgram.id);
    const GLuint buffers[4] = {m_vertexBuffer, m_indexBuffer, m_gridVertexBuffer,
                               m_gridIndexBuffer};
    for (GLuint buffer : buffers)
        if (buffer)
            gl.DeleteBuffers(1, &buffer);
    if (m_whiteTexture)
        gl.DeleteTextures(1, &m_whiteTexture);
    m_quadProgram = Program{};
    m_gridProgram = Program{};
    m_veiledProgram = Program{};
    m_vertexBuffer = m_indexBuffer = m_gridVertexBuffer = m_gridIndexBuffer = 0;
    m_whiteTexture = 0;
}

void GLRenderer::forgetTextures() {
    for (auto& [texture, record] : m_textures) {
        auto* mutableTexture = const_cast<Texture2D*>(texture);
        mutableTexture->glName = 0;
        mutableTexture->uploadedVersion = 0;
        mutableTexture->inAtlas = false;
        mutableTexture->uvOffsetU = mutableTexture->uvOffsetV = 0;
        mutableTexture->uvScaleU = mutableTexture->uvScaleV = 1;
    }
    m_textures.clear();
    m_atlas.clear();
    m_pages.clear();
}

bool GLRenderer::recreateGLObjects() {
    // The old names died with their context: forget them without deleting.
    m_pending.clear();
    m_runs.clear();
    m_fates.clear();
    m_grids.clear();
    forgetTextures();
    m_quadProgram = Program{};
    m_gridProgram = Program{};
    m_veiledProgram = Program{};
    m_vertexBuffer = m_indexBuffer = m_gridVertexBuffer = m_gridIndexBuffer = 0;
    m_whiteTexture = 0;
    m_boundTexture = 0;
    m_colorMask[0] = m_colorMask[1] = m_colorMask[2] = m_colorMask[3] = true;
    m_maskState[0] = m_maskState[1] = m_maskState[2] = m_maskState[3] = true;
    m_ready = createObjects();
    if (!m_ready)
        logError("Renderer: cannot recreate GL objects after the context was lost");
    return m_ready;
}

void GLRenderer::invalidateStateCache() {
    flush();
    m_boundTexture = 0;
    m_activeProgram = nullptr;
    m_layout = Layout::None;
    m_blendKnown = false;
    m_maskState[0] = m_maskState[1] = m_maskState[2] = m_maskState[3] = true;
    m_quadProgram.matrixSerial = 0;
    m_gridProgram.matrixSerial = 0;
    const GLApi& gl = m_gl;
    gl.Enable(GL_BLEND);
    m_blendEnabled = true;
    gl.Disable(GL_DEPTH_TEST);
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_SCISSOR_TEST);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (!m_targets.empty())
        bindTarget(m_targets.back());
}

bool GLRenderer::buildProgram(Program& program, const char* vertexSource,
                              const char* fragmentSource, bool grid) {
    const GLApi& gl = m_gl;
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
    gl.BindAttribLocation(program.id, kPositionAttribute, "a_position");
    gl.BindAttribLocation(program.id, kTexCoordAttribute, "a_texCoord");
    if (!grid)
        gl.BindAttribLocation(program.id, kColorAttribute, "a_color");
    gl.LinkProgram(program.id);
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
    program.rowX = gl.GetUniformLocation(program.id, "u_rowX");
    program.rowY = gl.GetUniformLocation(program.id, "u_rowY");
    program.texture = gl.GetUniformLocation(program.id, "u_texture");
    program.centre = gl.GetUniformLocation(program.id, "u_centre");
    program.inverseEye = gl.GetUniformLocation(program.id, "u_inverseEye");
    program.veil = gl.GetUniformLocation(program.id, "u_veil");
    gl.UseProgram(program.id);
    gl.Uniform1i(program.texture, 0);
    gl.UseProgram(0);
    return true;
}

// ---- textures ----

GLuint GLRenderer::textureName(Texture2D* texture) {
    if (!texture)
        return m_whiteTexture;
    if (texture->glName && texture->uploadedVersion == texture->version())
        return texture->glName;
    return ensureUploaded(*texture).name;
}

GLRenderer::TextureRecord& GLRenderer::ensureUploaded(Texture2D& texture) {
    TextureRecord& record = m_textures[&texture];
    if (record.name && record.version == texture.version())
        return record;

    bool atlased = false;
    if (!texture.ownedByRenderTarget) {
        const bool accepted =
            texture.isLinear() && m_atlas.accepts(texture.pixelsWide(), texture.pixelsHigh());
        // An image whose filtering or size changed leaves its page.
        if (record.slot.valid() && (!accepted || record.slot.width != texture.pixelsWide() ||
                                    record.slot.height != texture.pixelsHigh()))
            leaveAtlas(texture, record);
        atlased = record.slot.valid() ||
                  (record.name == 0 && m_atlasOn && accepted && placeInAtlas(texture, record));
    }

    if (atlased) {
        if (record.pixelVersion != texture.pixelVersion())
            uploadToAtlas(texture, record);
    } else {
        const bool fresh = record.name == 0;
        if (fresh)
            m_gl.GenTextures(1, &record.name);
        bindTexture(record.name);
        if (texture.ownedByRenderTarget && fresh) {
            // The GL texture holds the pixels; a new version only changes its parameters.
            record.width = texture.pixelsWide();
            record.height = texture.pixelsHigh();
            if (record.width > m_maxTextureSize || record.height > m_maxTextureSize) {
                logError(
                    "Renderer: render target %s of %d x %d exceeds the GL limit of %d; "
                    "drawing into it is dropped",
                    texture.key().c_str(), record.width, record.height,
                    static_cast<int>(m_maxTextureSize));
                record.unusable = true;
                const std::uint8_t clear[4] = {0, 0, 0, 0};
                m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                clear);
            } else {
                m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, record.width, record.height, 0, GL_RGBA,
                                GL_UNSIGNED_BYTE, nullptr);
            }
            applyParameters(texture);
            ensureFramebuffer(texture, record);
        } else {
            // A new version that only changed the filtering keeps the uploaded pixels.
            if (!texture.ownedByRenderTarget &&
                (fresh || record.pixelVersion != texture.pixelVersion()))
                uploadPixels(texture, record);
            applyParameters(texture);
        }
    }
    if (!texture.ownedByRenderTarget) {
        record.pixelVersion = texture.pixelVersion();
        // GL holds the pixels now; a texture read from a file lets its own copy go.
        texture.releasePixels();
    }
    record.version = texture.version();
    texture.glName = record.name;
    texture.uploadedVersion = record.version;
    return record;
}

void GLRenderer::uploadPixels(Texture2D& texture, TextureRecord& record) {
    const Image& image = texture.image();
    int width = image.width();
    int height = image.height();
    if (width > m_maxTextureSize || height > m_maxTextureSize) {
        logWarn("Renderer: texture %s of %d x %d exceeds the GL limit of %d; drawn blank",
                texture.key().c_str(), width, height, static_cast<int>(m_maxTextureSize));
        width = height = 0;
    }
    if (width <= 0 || height <= 0) {
        const std::uint8_t clear[4] = {0, 0, 0, 0};
        m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
        record.width = record.height = 1;
        return;
    }
    const std::size_t bytes = image.byteSize();
    m_scratch.resize(bytes);
    const std::uint8_t* src = image.data();
    std::uint8_t* dst = m_scratch.data();
    for (std::size_t i = 0; i < bytes; i += 4) {
        const std::uint8_t a = src[i + 3];
        if (a == 255) {
            std::memcpy(dst + i, src + i, 4);
        } else {
            dst[i] = premultiply(src[i], a);
            dst[i + 1] = premultiply(src[i + 1], a);
            dst[i + 2] = premultiply(src[i + 2], a);
            dst[i + 3] = a;
        }
    }
    m_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (record.width == width && record.height == height)
        m_gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                           m_scratch.data());
    else
        m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                        m_scratch.data());
    record.width = width;
    record.height = height;
}

bool GLRenderer::placeInAtlas(Texture2D& texture, TextureRecord& record) {
    const AtlasPacker::Slot slot = m_atlas.allocate(texture.pixelsWide(), texture.pixelsHigh());
    if (!slot.valid())
        return false;
    const auto index = static_cast<std::size_t>(slot.page);
    if (m_pages.size() <= index)
        m_pages.resize(index + 1);
    AtlasPage& page = m_pages[index];
    const int size = m_atlas.pageSize();
    const auto side = static_cast<float>(size);
    if (!page.name) {
        // A new page: its storage, and the white texel (with its margin) in its corner.
        m_gl.GenTextures(1, &page.name);
        bindTexture(page.name);
        m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                        nullptr);
        applySampling(true);
        const AtlasPacker::Slot corner = m_atlas.cornerSlot(slot.page);
        const int p = m_atlas.padding();
        const int cornerSide = corner.width + 2 * p;
        m_scratch.assign(static_cast<std::size_t>(cornerSide * cornerSide) * 4, 255);
        m_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        m_gl.TexSubImage2D(GL_TEXTURE_2D, 0, corner.x - p, corner.y - p, cornerSide, cornerSide,
                           GL_RGBA, GL_UNSIGNED_BYTE, m_scratch.data());
        page.whiteU = (static_cast<float>(corner.x) + 0.5f) / side;
        page.whiteV = (static_cast<float>(corner.y) + 0.5f) / side;
    }
    record.slot = slot;
    record.name = page.name;
    record.width = slot.width;
    record.height = slot.height;
    record.pixelVersion = 0;
    texture.inAtlas = true;
    texture.uvOffsetU = static_cast<float>(slot.x) / side;
    texture.uvOffsetV = static_cast<float>(slot.y) / side;
    texture.uvScaleU = static_cast<float>(slot.width) / side;
    texture.uvScaleV = static_cast<float>(slot.height) / side;
    return true;
}

void GLRenderer::uploadToAtlas(Texture2D& texture, const TextureRecord& record) {
    // The image premultiplied, with its margin: each texel of it the nearest edge texel, as
    // clamping to the edge would read.
    const Image& image = texture.image();
    const AtlasPacker::Slot& slot = record.slot;
    const bool usable = image.width() == slot.width && image.height() == slot.height;
    const int p = m_atlas.padding();
    const int wide = slot.width + 2 * p, high = slot.height + 2 * p;
    m_scratch.assign(static_cast<std::size_t>(wide) * static_cast<std::size_t>(high) * 4, 0);
    if (usable) {
        std::uint8_t* dst = m_scratch.data();
        for (int y = 0; y < high; ++y) {
            const int sy = std::clamp(y - p, 0, slot.height - 1);
            const std::uint8_t* row = image.data() + static_cast<std::size_t>(sy) *
                                                         static_cast<std::size_t>(slot.width) * 4;
            for (int x = 0; x < wide; ++x, dst += 4) {
                const std::uint8_t* src =
                    row + static_cast<std::size_t>(std::clamp(x - p, 0, slot.width - 1)) * 4;
                const std::uint8_t a = src[3];
                dst[0] = premultiply(src[0], a);
                dst[1] = premultiply(src[1], a);
                dst[2] = premultiply(src[2], a);
                dst[3] = a;
            }
        }
    }
    bindTexture(record.name);
    m_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    m_gl.TexSubImage2D(GL_TEXTURE_2D, 0, slot.x - p, slot.y - p, wide, high, GL_RGBA,
                       GL_UNSIGNED_BYTE, m_scratch.data());
}

void GLRenderer::leaveAtlas(Texture2D& texture, TextureRecord& record) {
    // Quads collected so far read the image where it is now.
    flush();
    if (m_atlas.release(record.slot)) {
        AtlasPage& page = m_pages[static_cast<std::size_t>(record.slot.page)];
        if (m_boundTexture == page.name)
            m_boundTexture = 0;
        m_gl.DeleteTextures(1, &page.name);
        page = AtlasPage{};
    }
    record = TextureRecord{};
    texture.glName = 0;
    texture.inAtlas = false;
    texture.uvOffsetU = texture.uvOffsetV = 0;
    texture.uvScaleU = texture.uvScaleV = 1;
}

const GLRenderer::AtlasPage* GLRenderer::pageNamed(GLuint name) const {
    for (const AtlasPage& page : m_pages)
        if (page.name == name && name != 0)
            return &page;
    return nullptr;
}

void GLRenderer::applyParameters(const Texture2D& texture) {
    applySampling(texture.isLinear());
}

void GLRenderer::applySampling(bool linear) {
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Sizes need not be powers of two in GLES 2 only with clamping and no mipmaps.
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

bool GLRenderer::ensureFramebuffer(Texture2D& texture, TextureRecord& record) {
    if (record.framebuffer)
        return true;
    if (record.unusable)
        return false;
    m_gl.GenFramebuffers(1, &record.framebuffer);
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, record.framebuffer);
    m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, record.name, 0);
    const bool complete = m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // A new render target starts transparent, whatever colour writes are enabled.
        m_gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        m_gl.ClearColor(0, 0, 0, 0);
        m_gl.Clear(GL_COLOR_BUFFER_BIT);
        m_gl.ColorMask(m_maskState[0], m_maskState[1], m_maskState[2], m_maskState[3]);
    } else {
        logError("Renderer: render target %s is incomplete; drawing into it is dropped",
                 texture.key().c_str());
        m_gl.DeleteFramebuffers(1, &record.framebuffer);
        record.framebuffer = 0;
        record.unusable = true;
    }
    // Back to whatever was being drawn into.
    if (!m_targets.empty())
        m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_targets.back().framebuffer);
    return complete;
}

void GLRenderer::onTextureDestroyed(Texture2D& texture) {
    const auto found = m_textures.find(&texture);
    if (found == m_textures.end())
        return;
    TextureRecord& record = found->second;
    // Quads still collected may use it: send them while its name is valid.
    flush();
    for (const Target& target : m_targets) {
        // A target texture freed while drawn into (a bug in the caller); keep GL valid.
        if (record.framebuffer && target.framebuffer == record.framebuffer)
            KILN_ASSERT(false, "Render target destroyed while it is being drawn into");
    }
    if (record.slot.valid()) {
        leaveAtlas(texture, record);
        m_textures.erase(found);
        return;
    }
    if (record.framebuffer)
        m_gl.DeleteFramebuffers(1, &record.framebuffer);
    if (record.name)
        m_gl.DeleteTextures(1, &record.name);
    if (m_boundTexture == record.name)
        m_boundTexture = 0;
    m_textures.erase(found);
}

void GLRenderer::bindTexture(GLuint name) {
    if (m_boundTexture == name)
        return;
    m_gl.BindTexture(GL_TEXTURE_2D, name);
    m_boundTexture = name;
    ++m_stats.textureBinds;
}

// ---- targets ----

void GLRenderer::setScreenProjection(const Size& designSize, const Rect& viewport) {
    flush();
    m_designSize = designSize;
    m_viewport = viewport;
    m_projectionSet = designSize.width > 0 && designSize.height > 0 && viewport.size.width > 0 &&
                      viewport.size.height > 0;
    // The latest choice wins: an explicit projection stops following the view.
    m_view = nullptr;
    if (m_targets.size() == 1) {
        updateScreenTarget();
        bindTarget(m_targets.back());
    }
}

void GLRenderer::setView(GLView* view) {
    flush();
    m_view = view;
    // The latest choice wins: following a view (or none) replaces an explicit projection.
    m_projectionSet = false;
    if (m_targets.size() == 1) {
        updateScreenTarget();
        bindTarget(m_targets.back());
    }
}

void GLRenderer::updateScreenTarget() {
    Target& screen = m_targets.front();
    screen.framebuffer = m_context.screenFramebuffer();
    const float pixelsWide = static_cast<float>(m_context.width());
    const float pixelsHigh = static_cast<float>(m_context.height());
    Size design(pixelsWide, pixelsHigh);
    Rect viewport(0, 0, pixelsWide, pixelsHigh);
    if (m_view && m_view->getDesignResolutionSize().width > 0 && m_view->getFrameSize().width > 0 &&
        m_view->getFrameSize().height > 0) {
        // The view's viewport is in frame pixels; the screen target may differ in size.
        design = m_view->getDesignResolutionSize();
        const Rect& r = m_view->getViewportRect();
        const float kx = pixelsWide / m_view->getFrameSize().width;
        const float ky = pixelsHigh / m_view->getFrameSize().height;
        viewport = Rect(r.origin.x * kx, r.origin.y * ky, r.size.width * kx, r.size.height * ky);
    } else if (m_projectionSet) {
        design = m_designSize;
        viewport = m_viewport;
    }
    screen.x = static_cast<int>(std::lround(viewport.origin.x));
    screen.y = static_cast<int>(std::lround(viewport.origin.y));
    screen.width = std::max(1, static_cast<int>(std::lround(viewport.size.width)));
    screen.height = std::max(1, static_cast<int>(std::lround(viewport.size.height)));
    screen.worldToClip = orthoToClip(design.width, design.height);
    ++m_matrixSerial;
}

void GLRenderer::bindTarget(const Target& target) {
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    // An empty viewport rasterises nothing.
    if (target.discard)
        m_gl.Viewport(0, 0, 0, 0);
    else
        m_gl.Viewport(target.x, target.y, target.width, target.height);
    ++m_matrixSerial;
}

void GLRenderer::pushTarget(const Target& target) {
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

void GLRenderer::clearCurrent(const Color4F& c) {
    // Clears ignore the viewport: a discarding target must not clear the one below.
    if (m_targets.back().discard)
        return;
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    // Clears ignore the blend but not the colour mask: all channels, then back.
    m_gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    m_gl.ClearColor(std::clamp(c.r, 0.0f, 1.0f) * a, std::clamp(c.g, 0.0f, 1.0f) * a,
                    std::clamp(c.b, 0.0f, 1.0f) * a, a);
    m_gl.Clear(GL_COLOR_BUFFER_BIT);
    m_gl.ColorMask(m_maskState[0], m_maskState[1], m_maskState[2], m_maskState[3]);
    const Target& target = m_targets.back();
    if (target.texture) {
        // Transparent all over, or drawn all over (and opaque all over).
        TextureRecord& record = m_textures[target.texture];
        const PixelBox all{0, 0, target.width, target.height};
        record.drawn = a > 0 ? all : PixelBox{};
        record.opaque = a >= 1 ? all : PixelBox{};
        record.hole = PixelBox{};
    }
}

void GLRenderer::beginTarget(Texture2D& texture, const Color4F* clearColor) {
    flush();
    TextureRecord& record = ensureUploaded(texture);
    Target target;
    if (!texture.ownedByRenderTarget || !ensureFramebuffer(texture, record)) {
        KILN_ASSERT(texture.ownedByRenderTarget,
                    "beginTarget on a texture that is no render target");
        // Keep begin/end balanced, but let nothing of it reach the target below.
        target = m_targets.back();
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

Image GLRenderer::readFramebuffer(GLuint framebuffer, int width, int height) {
    Image image(width, height);
    if (image.empty())
        return image;
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    m_gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    m_scratch.resize(image.byteSize());
    m_gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, m_scratch.data());
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_targets.back().framebuffer);
    // GL rows run from the bottom; images from the top. Divide the alpha back out.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src =
            m_scratch.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        std::uint8_t* dst = image.data() + static_cast<std::size_t>(y) * rowBytes;
        for (std::size_t i = 0; i < rowBytes; i += 4) {
            const std::uint8_t a = src[i + 3];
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
    const auto found = m_textures.find(&texture);
    if (found == m_textures.end() || !found->second.framebuffer)
        return Renderer::readTarget(texture);
    return readFramebuffer(found->second.framebuffer, found->second.width, found->second.height);
}

Image GLRenderer::readScreen() {
    flush();
    return readFramebuffer(m_context.screenFramebuffer(), m_context.width(), m_context.height());
}

// ---- frames ----

void GLRenderer::beginFrame() {
    if (m_targets.size() > 1) {
        KILN_ASSERT(false, "A render target was left open at the end of the frame");
        flush();
        m_targets.resize(1);
    }
    m_grids.clear();
    m_stats = FrameStats{};
    m_frameStart = std::chrono::steady_clock::now();
    m_frameOpen = true;
    updateScreenTarget();
    bindTarget(m_targets.back());
    clearCurrent(m_clearColor);
}

void GLRenderer::endFrame() {
    flush();
    m_stats.screenPixels =
        static_cast<double>(m_context.width()) * static_cast<double>(m_context.height());
    if (m_presentsFrames) {
        const auto presentStart = std::chrono::steady_clock::now();
        m_context.present();
        m_stats.presentMilliseconds = millisecondsSince(presentStart);
    }
    m_stats.frameMilliseconds = m_frameOpen ? millisecondsSince(m_frameStart) : 0.0;
    m_lastStats = m_stats;
    m_stats = FrameStats{};
    m_frameOpen = false;
}

void GLRenderer::setDrawLess(bool on) {
    flush();
    m_drawLess = on;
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
    if (m_layout == layout)
        return;
    m_layout = layout;
    const GLApi& gl = m_gl;
    if (layout == Layout::Quads) {
        gl.BindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        gl.EnableVertexAttribArray(kPositionAttribute);
        gl.EnableVertexAttribArray(kColorAttribute);
        gl.EnableVertexAttribArray(kTexCoordAttribute);
        const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
        gl.VertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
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
    m_gl.Uniform3f(program.rowX, m.a, m.c, m.tx);
    m_gl.Uniform3f(program.rowY, m.b, m.d, m.ty);
    program.matrixSerial = serial;
}

void GLRenderer::applyBlend(const BlendFunc& blend, bool opaque) {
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
    if (!mask[0] && !mask[1] && !mask[2] && mask[3] && src == GL_ZERO) {
        // Straight colour unchanged while alpha is scaled: scale the stored colour alike.
        state[0] = GL_ZERO;
        state[1] = alphaFactorOf(dst);
        mask[0] = mask[1] = mask[2] = true;
    }
    if (!opaque && (!m_blendKnown || std::memcmp(state, m_blendState, sizeof state) != 0)) {
        m_gl.BlendFuncSeparate(state[0], state[1], state[2], state[3]);
        std::memcpy(m_blendState, state, sizeof state);
        m_blendKnown = true;
    }
    if (std::memcmp(mask, m_maskState, sizeof mask) != 0) {
        m_gl.ColorMask(mask[0], mask[1], mask[2], mask[3]);
        std::memcpy(m_maskState, mask, sizeof mask);
    }
}

void GLRenderer::drawQuads(Texture2D* texture, const BlendFunc& blend, const Quad* quads,
                           std::size_t count) {
    if (!quads || count == 0)
        return;
    const GLuint name = textureName(texture);
    m_stats.quads += static_cast<unsigned>(count);
    while (count > 0) {
        if (m_pending.size() == kMaxBatchQuads)
            flush();
        const std::size_t take = std::min(kMaxBatchQuads - m_pending.size(), count);
        appendQuads(texture, name, blend, quads, take);
        quads += take;
        count -= take;
    }
}

void GLRenderer::appendQuads(Texture2D* texture, GLuint name, const BlendFunc& blend,
                             const Quad* quads, std::size_t count) {
    if (m_runs.empty() || m_runs.back().name != name || m_runs.back().texture != texture ||
        !(m_runs.back().blend == blend))
        m_runs.push_back(Run{name, texture, blend, m_pending.size(), 0});
    m_runs.back().count += count;

    // Trimming to the texels that show: their bounds with one texel of margin, so that
    // filtering at the new edges reads only transparent texels, as it did there before; only
    // quads along the pixel axes, trimmed along pixel borders so the texture stays where GL
    // put it (trimAlongPixels). Only on the screen: render textures drawn over and over again
    // would add up any difference.
    const bool trim =
        m_drawLess && m_targets.size() == 1 && texture && keepsBelowTransparent(blend);
    const TexelRect visible = trim ? showingTexels(*texture) : TexelRect{};
    const auto width = static_cast<float>(trim ? texture->pixelsWide() : 0);
    const auto height = static_cast<float>(trim ? texture->pixelsHigh() : 0);
    const PixelMapping mapping = pixelMapping(m_targets.back());
    for (std::size_t i = 0; i < count; ++i) {
        m_pending.push_back(quads[i]);
        m_fates.push_back(kBlended);
        if (!trim || !uniformColor(quads[i]) || !isRegularQuad(quads[i]))
            continue;
        QuadRange range;
        if (visible.empty() ||
            !rangeShowing(quads[i], width, height, static_cast<float>(visible.x - 1),
                          static_cast<float>(visible.y - 1),
                          static_cast<float>(visible.x + visible.width + 1),
                          static_cast<float>(visible.y + visible.height + 1), range))
            m_fates.back() = kHidden;
        else if (!range.whole())
            trimAlongPixels(quads[i], mapping, range, m_pending.back());
    }
}

TexelRect GLRenderer::showingTexels(const Texture2D& texture) const {
    if (!texture.ownedByRenderTarget)
        return texture.visibleBounds();
    // A render target shows only what was drawn into it since its last clear.
    const auto found = m_textures.find(&texture);
    if (found == m_textures.end() || found->second.drawn.empty())
        return {};
    const PixelBox& d = found->second.drawn;
    return TexelRect{d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0};
}

bool GLRenderer::reachedPixels(const Quad& quad, const Texture2D* texture, const BlendFunc& blend,
                               const PixelMapping& mapping, const TexelRect& showing,
                               PixelBox& out) const {
    // A source factor of zero adds nothing where the target is transparent.
    if (blend.src == GL_ZERO)
        return false;
    Vec2 corners[4];
    quadPixels(quad, mapping, corners);
    if (texture && keepsBelowTransparent(blend) && uniformColor(quad) && isRegularQuad(quad)) {
        // Only the part showing texels that are not transparent (and a texel around it).
        QuadRange range;
        if (showing.empty() ||
            !rangeShowing(quad, static_cast<float>(texture->pixelsWide()),
                          static_cast<float>(texture->pixelsHigh()),
                          static_cast<float>(showing.x - 1), static_cast<float>(showing.y - 1),
                          static_cast<float>(showing.x + showing.width + 1),
                          static_cast<float>(showing.y + showing.height + 1), range))
            return false;
        if (!range.whole())
            quadPixels(subQuad(quad, range), mapping, corners);
    }
    out = outerPixels(corners);
    return true;
}

TexelRect GLRenderer::opaqueTexels(const Texture2D& texture, TexelRect& hole) const {
    hole = TexelRect{};
    if (!texture.ownedByRenderTarget)
        return texture.opaqueRect();
    const auto found = m_textures.find(&texture);
    if (found == m_textures.end() || found->second.opaque.empty())
        return {};
    const auto texels = [](const PixelBox& b) {
        return b.empty() ? TexelRect{} : TexelRect{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    };
    hole = texels(found->second.hole);
    return texels(found->second.opaque);
}

bool GLRenderer::coveredPixels(const Quad& quad, const Texture2D* texture, const TexelRect& opaque,
                               const PixelMapping& mapping, const PixelBox& view, PixelBox& inner,
                               bool& whole) {
    if (opaque.empty() || !opaqueColor(quad) || !isRegularQuad(quad))
        return false;
    // The texels whose filtered samples read opaque texels only: half a texel in, but where
    // the opaque texels reach the edge of an image: samples beyond it read the edge texels
    // again (clamped, or their copies around it on an atlas page).
    QuadRange range;
    if (texture) {
        const int width = texture->pixelsWide(), height = texture->pixelsHigh();
        const bool image = !texture->ownedByRenderTarget;
        const auto edge = [image](int at, int border, float inward, float beyond) {
            return static_cast<float>(at) + (image && at == border ? beyond : inward);
        };
        if (!rangeShowing(quad, static_cast<float>(width), static_cast<float>(height),
                          edge(opaque.x, 0, 0.5f, -1.0f), edge(opaque.y, 0, 0.5f, -1.0f),
                          edge(opaque.x + opaque.width, width, -0.5f, 1.0f),
                          edge(opaque.y + opaque.height, height, -0.5f, 1.0f), range))
            return false;
    }
    whole = range.whole();
    Vec2 part[4];
    quadPixels(whole ? quad : subQuad(quad, range), mapping, part);
    inner = intersect(innerPixels(part), view);
    return inner.area() >= kMinCoverArea;
}

void GLRenderer::trackOpaque(TextureRecord& into, const Quad& quad, const Texture2D* texture,
                             const BlendFunc& blend, const PixelMapping& mapping,
                             const PixelBox& view) {
    // Alpha that is 1 stays 1 under these blends: "over" with any source, or adding.
    const bool keepsOpaque =
        blend.dst == GL_ONE ||
        (blend.dst == GL_ONE_MINUS_SRC_ALPHA &&
         (blend.src == GL_ONE || blend.src == GL_SRC_ALPHA || blend.src == GL_DST_ALPHA));
    if (!keepsOpaque && m_colorMask[3]) {
        // Where it may lower alpha, the opaque pixels get a hole (the box around all of it).
        const TexelRect showing = texture ? showingTexels(*texture) : TexelRect{};
        PixelBox reach;
        if (texture && keepsBelowTransparent(blend)) {
            if (!reachedPixels(quad, texture, BlendFunc{GL_ONE, blend.dst}, mapping, showing,
                               reach))
                return;
        } else {
            Vec2 corners[4];
            quadPixels(quad, mapping, corners);
            reach = outerPixels(corners);
        }
        reach = intersect(intersect(reach, view), into.opaque);
        if (!reach.empty())
            into.hole = unite(into.hole, reach);
        return;
    }
    const bool allChannels = m_colorMask[0] && m_colorMask[1] && m_colorMask[2] && m_colorMask[3];
    if (!allChannels || !replacesBelowOpaque(blend))
        return;
    TexelRect sourceHole;
    const TexelRect opaque = texture ? opaqueTexels(*texture, sourceHole) : TexelRect{0, 0, 1, 1};
    PixelBox inner;
    bool whole = false;
    if (!sourceHole.empty() || !coveredPixels(quad, texture, opaque, mapping, view, inner, whole))
        return;
    if (!into.opaque.empty() && into.opaque.contains(inner)) {
        // Inside what is opaque already: it may fill the hole.
        if (inner.contains(into.hole))
            into.hole = PixelBox{};
    } else if (into.opaque.empty() || inner.contains(into.opaque) ||
               inner.area() > into.opaque.area()) {
        into.opaque = inner;
        into.hole = PixelBox{};
    }
}

void GLRenderer::classifyPending() {
    // From the last quad back to the first: a quad whose every pixel lies under a covering
    // rectangle of a later quad is hidden; a quad that replaces what is below it adds the
    // pixels of its opaque part to the covering rectangles.
    const Target& target = m_targets.back();
    const PixelMapping mapping = pixelMapping(target);
    const PixelBox view{target.x, target.y, target.x + target.width, target.y + target.height};
    const bool allChannels = m_colorMask[0] && m_colorMask[1] && m_colorMask[2] && m_colorMask[3];
    m_covers.clear();
    m_windows.clear();
    m_pieces.clear();
    m_pieceSpans.resize(m_pending.size());
    // Splitting, like trimming, only on the screen (see appendQuads).
    const bool splitting = m_targets.size() == 1;
    // The last veil of the collection that is not hidden, if any (the screen only: met first,
    // going back to front), and whether what lies below it lets it be folded: every quad drawn
    // there drawn "over", and an opaque one covering the screen (so that neither the clear
    // colour nor what was drawn before this collection shows through).
    m_veil.reset();
    std::optional<Veil> veil;
    const bool veilsFold = splitting && allChannels;
    bool screenCoveredBelowVeil = false;
    bool overBelowVeil = true;
    for (auto run = m_runs.rbegin(); run != m_runs.rend(); ++run) {
        Texture2D* texture = run->texture;
        const bool covering = allChannels && replacesBelowOpaque(run->blend);
        TexelRect opaque{0, 0, 1, 1};
        TexelRect hole;
        if (covering && texture)
            opaque = opaqueTexels(*texture, hole);
        for (std::size_t i = run->first + run->count; i-- > run->first;) {
            if (m_fates[i] == kHidden)
                continue;
            const Quad& quad = m_pending[i];
            Vec2 corners[4];
            quadPixels(quad, mapping, corners);
            const PixelBox outer = intersect(outerPixels(corners), view);
            const bool covered = outer.empty() || std::any_of(m_covers.begin(), m_covers.end(),
                                                              [&outer](const PixelBox& c) {
                                                                  return c.contains(outer);
                                                              });
            if (covered) {
                m_fates[i] = kHidden;
                continue;
            }
            const bool pieceable =
                splitting && uniformColor(quad) && isRegularQuad(quad) &&
                m_pending.size() + m_pieces.size() + kMaxPieces + 1 <= kMaxBatchQuads;
            // Under a window: hidden inside it but for its hole; drawn as the pieces outside it
            // and the piece in the hole.
            for (const Window& w : m_windows) {
                if (intersect(outer, w.outer).area() < kMinSplitArea && !w.outer.contains(outer))
                    continue;
                const bool inHole = !intersect(outer, w.hole).empty();
                if (w.outer.contains(outer) && !inHole) {
                    m_fates[i] = kHidden;
                    break;
                }
                if (!pieceable)
                    break;
                Quad pieces[4];
                const int around = piecesAround(quad, mapping, w.outer, pieces);
                Quad within;
                Quad unused[4];
                const bool holePart =
                    inHole && piecesAround(quad, mapping, w.hole, unused, &within) >= 0;
                if (around < 0)
                    break;
                m_pieceSpans[i] = PieceSpan{static_cast<std::uint32_t>(m_pieces.size()), 0};
                for (int k = 0; k < around; ++k)
                    m_pieces.push_back(pieces[k]);
                if (holePart)
                    m_pieces.push_back(within);
                m_pieceSpans[i].count = static_cast<std::uint32_t>(around + (holePart ? 1 : 0));
                m_fates[i] = kSplit;
                break;
            }
            if (m_fates[i] == kHidden)
                continue;
            if (!veil && veilsFold)
                veil = veilOf(quad, texture, run->blend, mapping, view, i);
            else if (veil && !replacesBelowOpaque(run->blend))
                overBelowVeil = false;
            if (pieceable && m_fates[i] != kSplit && !m_covers.empty())
                splitAroundCovers(i, outer, mapping);
            if (!covering)
                continue;
            // The texture's other opaque rectangles (images only) cover what is below too.
            if (texture && !texture->ownedByRenderTarget) {
                const std::vector<TexelRect>& rects = texture->opaqueRects();
                for (std::size_t k = 1; k < rects.size(); ++k) {
                    PixelBox more;
                    bool unused = false;
                    if (coveredPixels(quad, texture, rects[k], mapping, view, more, unused))
                        addCover(more);
                }
            }
            PixelBox inner;
            bool whole = false;
            if (!coveredPixels(quad, texture, opaque, mapping, view, inner, whole))
                continue;
            if (!hole.empty()) {
                // A render target with a hole covers what is below it but for the hole.
                QuadRange range;
                if (rangeShowing(quad, static_cast<float>(texture->pixelsWide()),
                                 static_cast<float>(texture->pixelsHigh()),
                                 static_cast<float>(hole.x - 1), static_cast<float>(hole.y - 1),
                                 static_cast<float>(hole.x + hole.width + 1),
                                 static_cast<float>(hole.y + hole.height + 1), range)) {
                    Vec2 part[4];
                    quadPixels(range.whole() ? quad : subQuad(quad, range), mapping, part);
                    if (m_windows.size() < kMaxCovers)
                        m_windows.push_back(Window{inner, intersect(outerPixels(part), view)});
                    continue;
                }
            }
            if (whole && outer.area() >= kUnblendedArea && m_fates[i] == kBlended)
                m_fates[i] = kOpaque;
            if (veil && i < veil->index && inner.contains(view))
                screenCoveredBelowVeil = true;
            addCover(inner);
        }
    }
    if (veil && screenCoveredBelowVeil && overBelowVeil &&
        m_stats.shadedPixels + pendingArea(mapping) >
            m_fillBudget * static_cast<double>(view.area())) {
        // Whatever became of the veil (it may have been cut around what covers it), it is
        // not drawn now.
        m_fates[veil->index] = kHidden;
        m_veil = veil;
    }
}

double GLRenderer::pendingArea(const PixelMapping& mapping) const {
    double area = 0;
    const auto add = [&](const Quad& quad) {
        Vec2 corners[4];
        quadPixels(quad, mapping, corners);
        area += clippedArea(corners, mapping.viewport);
    };
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        if (m_fates[i] == kSplit) {
            const PieceSpan& span = m_pieceSpans[i];
            for (std::uint32_t k = 0; k < span.count; ++k)
                add(m_pieces[span.first + k]);
        } else if (m_fates[i] != kHidden) {
            add(m_pending[i]);
        }
    }
    return area;
}

std::optional<GLRenderer::Veil> GLRenderer::veilOf(const Quad& quad, const Texture2D* texture,
                                                   const BlendFunc& blend,
                                                   const PixelMapping& mapping,
                                                   const PixelBox& view, std::size_t index) {
    if (!replacesBelowOpaque(blend) || !uniformColor(quad) || !isRegularQuad(quad))
        return std::nullopt;
    Color4B texel{255, 255, 255, 255};
    if (texture) {
        const std::optional<Color4B> one = texture->uniformColor();
        if (!one)
            return std::nullopt;
        texel = *one;
    }
    Vec2 corners[4];
    quadPixels(quad, mapping, corners);
    if (!innerPixels(corners).contains(view))
        return std::nullopt;
    // The colour the fragment shader gives there (the texel premultiplied as uploaded, times
    // the vertex colour premultiplied as the vertex shader does it), as the screen stores it:
    // what drawing the veil would blend.
    const Color4B& v = quad.bl.color;
    const double vertexAlpha = v.a / 255.0;
    const auto stored = [](double value) { return std::round(value * 255.0) / 255.0; };
    const std::uint8_t texelRGB[3] = {texel.r, texel.g, texel.b};
    const std::uint8_t vertexRGB[3] = {v.r, v.g, v.b};
    const double alpha = stored(texel.a / 255.0 * vertexAlpha);
    if (alpha <= 0.0 || alpha >= 1.0)
        return std::nullopt;
    Veil veil;
    veil.index = index;
    for (int c = 0; c < 3; ++c)
        veil.color[c] = static_cast<float>(stored(premultiply(texelRGB[c], texel.a) / 255.0 *
                                                  (vertexRGB[c] / 255.0 * vertexAlpha)));
    veil.keep = static_cast<float>(1.0 - alpha);
    return veil;
}

void GLRenderer::addCover(const PixelBox& cover) {
    if (m_covers.size() < kMaxCovers) {
        m_covers.push_back(cover);
        return;
    }
    auto smallest =
        std::min_element(m_covers.begin(), m_covers.end(),
                         [](const PixelBox& a, const PixelBox& b) { return a.area() < b.area(); });
    if (smallest->area() < cover.area())
        *smallest = cover;
}

void GLRenderer::splitAroundCovers(std::size_t index, const PixelBox& outer,
                                   const PixelMapping& mapping) {
    // The covering rectangles that hide enough of the quad, the one hiding the most first.
    PixelBox holes[kMaxCovers];
    long long hidden[kMaxCovers];
    int count = 0;
    for (const PixelBox& cover : m_covers) {
        const long long area = intersect(cover, outer).area();
        if (area < kMinSplitArea)
            continue;
        int at = count++;
        for (; at > 0 && hidden[at - 1] < area; --at) {
            holes[at] = holes[at - 1];
            hidden[at] = hidden[at - 1];
        }
        holes[at] = cover;
        hidden[at] = area;
    }
    if (count == 0)
        return;
    Quad pieces[kMaxPieces];
    const int made = piecesOutside(m_pending[index], mapping, holes, count, pieces, kMaxPieces);
    if (made < 0)
        return;
    PieceSpan& span = m_pieceSpans[index];
    span.first = static_cast<std::uint32_t>(m_pieces.size());
    span.count = 0;
    for (int k = 0; k < made; ++k) {
        Vec2 corners[4];
        quadPixels(pieces[k], mapping, corners);
        const PixelBox box = outerPixels(corners);
        if (std::none_of(m_covers.begin(), m_covers.end(),
                         [&box](const PixelBox& c) { return c.contains(box); })) {
            m_pieces.push_back(pieces[k]);
            ++span.count;
        }
    }
    m_fates[index] = span.count == 0 ? kHidden : kSplit;
}

void GLRenderer::setColorMask(bool red, bool green, bool blue, bool alpha) {
    const bool mask[4] = {red, green, blue, alpha};
    if (std::memcmp(mask, m_colorMask, sizeof mask) == 0)
        return;
    flush();
    std::memcpy(m_colorMask, mask, sizeof mask);
}

void GLRenderer::flush() {
    if (m_pending.empty())
        return;
    if (m_drawLess)
        classifyPending();
    // The quads that are drawn move to the front, in order, grouped into draw calls.
    const Target& target = m_targets.back();
    const PixelMapping mapping = pixelMapping(target);
    m_draws.clear();
    m_out.clear();
    // A render target drawn into remembers where.
    TextureRecord* drawnRecord =
        target.texture && !target.discard ? &m_textures[target.texture] : nullptr;
    PixelBox* drawnInto = drawnRecord ? &drawnRecord->drawn : nullptr;
    const PixelBox viewBox{target.x, target.y, target.x + target.width, target.y + target.height};
    for (const Run& run : m_runs) {
        const TexelRect showing =
            drawnInto && run.texture ? showingTexels(*run.texture) : TexelRect{};
        // Images on an atlas page: their texture coordinates into the page. Quads of no
        // texture: the white corner of the page drawn just before, if any.
        GLuint name = run.name;
        const Texture2D* placed = run.texture && run.texture->inAtlas ? run.texture : nullptr;
        const AtlasPage* white =
            !run.texture && !m_draws.empty() ? pageNamed(m_draws.back().name) : nullptr;
        if (white)
            name = white->name;
        const auto send = [&](const Quad& quad, bool opaque, std::size_t index) {
            const bool veiled = m_veil && index < m_veil->index;
            if (m_draws.empty() || m_draws.back().name != name ||
                !(m_draws.back().blend == run.blend) || m_draws.back().opaque != opaque ||
                m_draws.back().veiled != veiled)
                m_draws.push_back(
                    Run{name, run.texture, run.blend, m_out.size(), 0, opaque, veiled});
            ++m_draws.back().count;
            if (!target.discard) {
                Vec2 corners[4];
                quadPixels(quad, mapping, corners);
                m_stats.shadedPixels += clippedArea(corners, mapping.viewport);
                PixelBox reached;
                if (drawnInto &&
                    reachedPixels(quad, run.texture, run.blend, mapping, showing, reached))
                    *drawnInto = unite(*drawnInto, intersect(reached, viewBox));
                if (drawnRecord)
                    trackOpaque(*drawnRecord, quad, run.texture, run.blend, mapping, viewBox);
            }
            m_out.push_back(quad);
            if (placed) {
                for (QuadVertex* v :
                     {&m_out.back().bl, &m_out.back().br, &m_out.back().tl, &m_out.back().tr}) {
                    v->u = placed->uvOffsetU + v->u * placed->uvScaleU;
                    v->v = placed->uvOffsetV + v->v * placed->uvScaleV;
                }
            } else if (white) {
                for (QuadVertex* v :
                     {&m_out.back().bl, &m_out.back().br, &m_out.back().tl, &m_out.back().tr}) {
                    v->u = white->whiteU;
                    v->v = white->whiteV;
                }
            }
        };
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
            switch (m_fates[i]) {
                case kHidden:
                    ++m_stats.quadsSkipped;
                    break;
                case kSplit: {
                    const PieceSpan& span = m_pieceSpans[i];
                    for (std::uint32_t k = 0; k < span.count; ++k)
                        send(m_pieces[span.first + k], false, i);
                    break;
                }
                default:
                    send(m_pending[i], m_fates[i] == kOpaque, i);
                    break;
            }
        }
    }
    if (!m_out.empty()) {
        useProgram(m_quadProgram, Layout::Quads);
        m_gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_out.size() * sizeof(Quad)),
                        m_out.data(), GL_STREAM_DRAW);
        for (const Run& draw : m_draws) {
            Program& program = draw.veiled ? m_veiledProgram : m_quadProgram;
            useProgram(program, Layout::Quads);
            applyMatrix(program, target.worldToClip, m_matrixSerial);
            if (draw.veiled)
                m_gl.Uniform4f(program.veil, m_veil->color[0], m_veil->color[1], m_veil->color[2],
                               m_veil->keep);
            bindTexture(draw.name);
            applyBlend(draw.blend, draw.opaque);
            m_gl.DrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(draw.count * 6), GL_UNSIGNED_SHORT,
                reinterpret_cast<const void*>(draw.first * 6 * sizeof(std::uint16_t)));
            ++m_stats.drawCalls;
        }
    }
    m_pending.clear();
    m_runs.clear();
    m_fates.clear();
    m_draws.clear();
    m_veil.reset();
}

// ---- grids ----

void GLRenderer::beginGrid(Node& node) {
    flush();
    GridFrame frame;
    frame.node = &node;
    GridBase* grid = node.getGrid();
    if (grid && grid->isActive()) {
        const Size& size = grid->contentSize();
        const int width =
            std::min(static_cast<int>(std::ceil(size.width)), static_cast<int>(m_maxTextureSize));
        const int height =
            std::min(static_cast<int>(std::ceil(size.height)), static_cast<int>(m_maxTextureSize));
        Texture2D* texture = width > 0 && height > 0 ? m_pool.acquire(width, height) : nullptr;
        if (texture) {
            frame.texture = texture;
            frame.nodeToWorld = node.nodeToWorldTransform();
            TextureRecord& record = ensureUploaded(*texture);
            if (ensureFramebuffer(*texture, record)) {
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
                clearCurrent(Color4F{0, 0, 0, 0});
            } else {
                m_pool.release(texture);
                frame.texture = nullptr;
            }
        }
    }
    m_grids.push_back(std::move(frame));
}

void GLRenderer::endGrid(Node& node) {
    if (m_grids.empty() || m_grids.back().node != &node) {
        KILN_ASSERT(false, "endGrid without a matching beginGrid");
        return;
    }
    GridFrame frame = std::move(m_grids.back());
    m_grids.pop_back();
    if (!frame.texture)
        return;
    popTarget();
    if (GridBase* grid = node.getGrid())
        drawGrid(*frame.texture, *grid, frame.nodeToWorld);
    m_pool.release(frame.texture.get());
}

void GLRenderer::drawGrid(Texture2D& texture, const GridBase& grid,
                          const AffineTransform& nodeToWorld) {
    flush();
    const std::vector<GridVertex>& vertices = grid.vertices();
    const std::vector<Vec2>& texCoords = grid.texCoords();
    const std::vector<std::uint16_t>& indices = grid.indices();
    if (vertices.empty() || indices.empty() || texCoords.size() != vertices.size())
        return;
    const TextureRecord& record = ensureUploaded(texture);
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
        if (texture.inAtlas) {
            out[3] = texture.uvOffsetU + out[3] * texture.uvScaleU;
            out[4] = texture.uvOffsetV + out[4] * texture.uvScaleV;
        }
    }

    useProgram(m_gridProgram, Layout::Grid);
    applyMatrix(m_gridProgram, m_targets.back().worldToClip.concat(nodeToWorld), 0);
    m_gl.Uniform2f(m_gridProgram.centre, size.width * 0.5f, size.height * 0.5f);
    m_gl.Uniform1f(m_gridProgram.inverseEye, 1.1566f / size.height);
    bindTexture(record.name);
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
    if (!target.discard) {
        const PixelMapping mapping = pixelMapping(target);
        const Vec2 corners[4] = {mapping.toPixels(nodeToWorld.apply(Vec2(0, 0))),
                                 mapping.toPixels(nodeToWorld.apply(Vec2(size.width, 0))),
                                 mapping.toPixels(nodeToWorld.apply(Vec2(size.width, size.height))),
                                 mapping.toPixels(nodeToWorld.apply(Vec2(0, size.height)))};
        m_stats.shadedPixels += clippedArea(corners, mapping.viewport);
        // A grid may reach anywhere in the target.
        if (target.texture)
            m_textures[target.texture].drawn = PixelBox{0, 0, target.width, target.height};
    }
}

}  // namespace kiln
