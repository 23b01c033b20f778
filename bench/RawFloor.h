/*
 * Gathers quads into one array, with a list of batches that each cover a consecutive stretch of
 * it, and draws them in a single pass over that list. Callers make textures with addTexture, pass
 * quads in paint order to add, then call frame as often as they like, since the quads stay until
 * clear. frame sets the GL state it relies on and does not restore what was there, so a renderer
 * that caches state on the same context must invalidate its cache afterwards.
 */
#pragma once

// The floor of the drawing benchmarks: quads drawn with nothing but GLES 2.0 calls (one
// program, one vertex upload per frame, one draw call per batch of one texture and blend
// function, glFinish at the end), what no engine can beat on the same GL. Textures are
// premultiplied as the engine's are; blend factors are given as the engine's (straight alpha)
// and translated alike.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "render/GLApi.h"
#include "render/GLContext.h"
#include "render/Renderer.h"
#include "storage/Image.h"

namespace kiln::bench {

// Owns its program, buffers and textures but only refers to the context, which must outlive it
// because the destructor still makes GL calls.
class RawFloor {
public:
    // `first` and `count` are in quads, not indices, and `src` is the factor after translation for
    // premultiplied colours.
    struct Batch {
        GLuint texture = 0;
        GLenum src = GL_ONE, dst = GL_ONE_MINUS_SRC_ALPHA;
        GLsizei first = 0, count = 0;
    };

    explicit RawFloor(GLContext& context) : m_context(context) {
        const GLApi& gl = context.gl();
        m_program = buildProgram(gl);
        m_rowX = gl.GetUniformLocation(m_program, "u_rowX");
        m_rowY = gl.GetUniformLocation(m_program, "u_rowY");
        gl.GenBuffers(1, &m_vertexBuffer);
        gl.GenBuffers(1, &m_indexBuffer);
    }
    ~RawFloor() {
        const GLApi& gl = m_context.gl();
        for (GLuint t : m_textures)
            gl.DeleteTextures(1, &t);
        gl.DeleteBuffers(1, &m_vertexBuffer);
        gl.DeleteBuffers(1, &m_indexBuffer);
        gl.DeleteProgram(m_program);
    }
    // A copy would hold the same GL names, and both destructors would delete them.
    RawFloor(const RawFloor&) = delete;
    RawFloor& operator=(const RawFloor&) = delete;

    // A texture of `image` (straight alpha), premultiplied, linear, clamped; the floor owns it.
    GLuint addTexture(const Image& image) {
        const GLApi& gl = m_context.gl();
        // Works on a copy, so the caller's image keeps its straight alpha. Only the three colour
        // bytes of each texel are scaled: 200 at alpha 128 becomes 200 * 128 / 255 = 100. Doing
        // this before the upload keeps linear filtering from bleeding the colour of transparent
        // texels into the edges.
        std::vector<std::uint8_t> pixels(image.data(), image.data() + image.byteSize());
        for (std::size_t i = 0; i < pixels.size(); i += 4)
            for (std::size_t k = 0; k < 3; ++k)
                pixels[i + k] = static_cast<std::uint8_t>(pixels[i + k] * pixels[i + 3] / 255);
        GLuint name = 0;
        gl.GenTextures(1, &name);
        gl.BindTexture(GL_TEXTURE_2D, name);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, pixels.data());
        // No mipmaps are uploaded, and GL's default minifying filter would need them. Clamping
        // also lets GLES 2.0 sample sizes that are not powers of two.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        m_textures.push_back(name);
        return name;
    }

    // Adds quads (pixel coordinates from the bottom-left corner) of `texture` blended with
    // the engine's factors (`src`, `dst`); consecutive quads of one texture and blend share a
    // batch, as the engine batches them.
    void add(GLuint texture, unsigned src, unsigned dst, const Quad* quads, std::size_t count) {
        // Colours are already multiplied by alpha when they reach blending, so GL_SRC_ALPHA would
        // apply it twice. An additive GL_SRC_ALPHA, GL_ONE pair becomes GL_ONE, GL_ONE. Batches
        // are compared by the translated factor.
        const GLenum s = src == GL_SRC_ALPHA ? GL_ONE : src;
        // Only the last batch can grow, which keeps paint order and makes each batch contiguous.
        // The new batch takes its start from the array size, so it must be pushed before the quads
        // are inserted: 5 quads of one texture, then 3 of another, give (0, 5) and (5, 3).
        if (m_batches.empty() || m_batches.back().texture != texture || m_batches.back().src != s ||
            m_batches.back().dst != dst)
            m_batches.push_back(Batch{texture, s, dst, static_cast<GLsizei>(m_quads.size()), 0});
        m_batches.back().count += static_cast<GLsizei>(count);
        m_quads.insert(m_quads.end(), quads, quads + count);
    }
    // Textures and the index buffer survive, so a refilled floor needs new indices only if it
    // holds more quads than before.
    void clear() {
        m_quads.clear();
        m_batches.clear();
    }

    // Draws the quads on the screen (cleared first) and waits until they are drawn; returns
    // the milliseconds it took.
    double frame() {
        const auto start = std::chrono::steady_clock::now();
        const GLApi& gl = m_context.gl();
        // The indices depend only on a quad's position in the array, so they are rebuilt only when
        // there are more quads than ever before; that work falls inside the measured time.
        // Vertices 0 to 3 are bottom left, bottom right, top left and top right, and the six
        // indices make two counter-clockwise triangles. Quad 1 uses 4, 5, 6, 5, 7, 6. Indices of
        // 16 bits cover 16384 quads.
        if (m_quads.size() > m_indexedQuads) {
            std::vector<std::uint16_t> indices;
            for (std::size_t q = 0; q < m_quads.size(); ++q) {
                const auto base = static_cast<std::uint16_t>(q * 4);
                for (int k : {0, 1, 2, 1, 3, 2})
                    indices.push_back(static_cast<std::uint16_t>(base + k));
            }
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
            gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                          static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                          indices.data(), GL_STATIC_DRAW);
            m_indexedQuads = m_quads.size();
        }
        gl.BindFramebuffer(GL_FRAMEBUFFER, m_context.screenFramebuffer());
        gl.Viewport(0, 0, m_context.width(), m_context.height());
        // Scissor and colour mask also limit glClear, so both are reset before it.
        gl.Disable(GL_SCISSOR_TEST);
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.ClearColor(0, 0, 0, 1);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        gl.Enable(GL_BLEND);
        gl.UseProgram(m_program);
        // Each row maps pixels to clip space as 2 * x / width - 1: at width 768, x = 0, 384 and
        // 768 give -1, 0 and 1.
        gl.Uniform3f(m_rowX, 2.0f / static_cast<float>(m_context.width()), 0.0f, -1.0f);
        gl.Uniform3f(m_rowY, 0.0f, 2.0f / static_cast<float>(m_context.height()), -1.0f);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        // The quads change every frame in a game: upload them every frame, once.
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_quads.size() * sizeof(Quad)),
                      m_quads.data(), GL_STREAM_DRAW);
        // The stride steps from vertex to vertex across quad borders, relying on a Quad being four
        // QuadVertex values with no gap.
        const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
        gl.EnableVertexAttribArray(0);
        gl.EnableVertexAttribArray(1);
        gl.EnableVertexAttribArray(2);
        // Each pointer call captures the buffer bound to GL_ARRAY_BUFFER at that moment, so the
        // vertex buffer must be bound first. GL_TRUE for the colour maps bytes 0 to 255 onto 0.0
        // to 1.0.
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
        gl.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                               reinterpret_cast<const void*>(offsetof(QuadVertex, color)));
        gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
        // Tracked per frame, not kept in the object, because other code may change the GL state
        // between frames.
        GLuint bound = 0;
        GLenum src = 0, dst = 0;
        for (const Batch& b : m_batches) {
            if (b.texture != bound) {
                gl.BindTexture(GL_TEXTURE_2D, b.texture);
                bound = b.texture;
            }
            if (b.src != src || b.dst != dst) {
                gl.BlendFunc(b.src, b.dst);
                src = b.src;
                dst = b.dst;
            }
            // Six indices of two bytes per quad: first = 5 and count = 3 draw 18 indices from byte
            // offset 60.
            gl.DrawElements(GL_TRIANGLES, b.count * 6, GL_UNSIGNED_SHORT,
                            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(b.first) * 6 *
                                                          sizeof(std::uint16_t)));
        }
        // Without this the clock could stop while the GL still has queued work.
        gl.Finish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }
    std::size_t drawCalls() const { return m_batches.size(); }
    std::size_t quads() const { return m_quads.size(); }

private:
    static GLuint buildProgram(const GLApi& gl) {
        // The vertex colour is premultiplied here, so its product with a premultiplied texel is
        // premultiplied as well.
        const char* vertex = R"(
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
})";
        const char* fragment = R"(
precision mediump float;
uniform sampler2D u_texture;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
})";
        auto compile = [&gl](GLenum type, const char* source) {
            const GLuint shader = gl.CreateShader(type);
            gl.ShaderSource(shader, 1, &source, nullptr);
            gl.CompileShader(shader);
            return shader;
        };
        const GLuint program = gl.CreateProgram();
        const GLuint vs = compile(GL_VERTEX_SHADER, vertex);
        const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
        gl.AttachShader(program, vs);
        gl.AttachShader(program, fs);
        // Locations must be bound before linking to take effect; they match the attribute numbers
        // used in frame().
        gl.BindAttribLocation(program, 0, "a_position");
        gl.BindAttribLocation(program, 1, "a_color");
        gl.BindAttribLocation(program, 2, "a_texCoord");
        gl.LinkProgram(program);
        // An attached shader is only marked for deletion, and goes away with the program.
        gl.DeleteShader(vs);
        gl.DeleteShader(fs);
        // glUniform1i acts on the program in use, so it must be current first. Unit 0 matches the
        // GL_TEXTURE0 that frame() selects.
        gl.UseProgram(program);
        gl.Uniform1i(gl.GetUniformLocation(program, "u_texture"), 0);
        return program;
    }

    GLContext& m_context;
    GLuint m_program = 0;
    GLint m_rowX = -1, m_rowY = -1;
    GLuint m_vertexBuffer = 0, m_indexBuffer = 0;
    // How many quads the index buffer covers; it never shrinks.
    std::size_t m_indexedQuads = 0;
    std::vector<Quad> m_quads;
    std::vector<Batch> m_batches;
    std::vector<GLuint> m_textures;
};

// A quad of the pixels [x0, x1) x [y0, y1) showing the texture's [u0, u1) x [v0, v1), white.
inline Quad rawQuad(float x0, float y0, float x1, float y1, float u0 = 0, float v0 = 0,
                    float u1 = 1, float v1 = 1) {
    const Color4B white{255, 255, 255, 255};
    // The corner order must match the index pattern in frame(). White leaves the texture's colours
    // unchanged, and pairing v0 with y0 puts the first uploaded row at the bottom by default.
    return Quad{{x0, y0, white, u0, v0},
                {x1, y0, white, u1, v0},
                {x0, y1, white, u0, v1},
                {x1, y1, white, u1, v1}};
}

}  // namespace kiln::bench
