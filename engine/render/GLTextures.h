#pragma once

// Threads: the GL thread only, as the renderer that owns them.

#include <functional>
#include <unordered_map>
#include <vector>

#include "render/AtlasPacker.h"
#include "render/DrawPlan.h"
#include "render/GLApi.h"

namespace kiln {

struct FrameStats;
class Texture2D;

// The GL state the renderer last set that its textures need too: they bind textures and
// framebuffers, and clear new render targets whatever colour writes are on.
struct GLBindings {
    GLuint texture = 0;
    // The framebuffer drawing goes to (the current target's).
    GLuint framebuffer = 0;
    // The colour mask as set in GL.
    bool mask[4] = {true, true, true, true};
};

// The renderer's GL textures: one record for each Texture2D with GL storage, the atlas pages,
// the framebuffers of render targets, and the white texture quads of no texture draw from.
//
// Upload: textures keep straight alpha in memory; they are premultiplied when uploaded (on
// first use, and again when Texture2D::version() changes).
//
// Atlas (on unless KILN_DRAW_ALL is set, or setUsesAtlas): images small enough to share go
// into shared GL textures (pages of up to 2048 x 2048), each with a margin of copies of its
// edge texels, so that quads of different images on one page batch together. Each Texture2D
// keeps its own size, pixels and texture coordinates; the renderer maps the coordinates into
// the page when it sends the quads (Texture2D::uvOffsetU and the like). Render targets,
// images with nearest filtering and images too large for a quarter of a page stay alone. A
// page goes when the last of its images is destroyed. Quads of no texture (vertex colours
// only) draw from a white corner of the page drawn before them, so they batch too.
class GLTextures final : public DrawPlan::Textures {
public:
    struct Record {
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
        // Render targets: what they hold since their last clear.
        TargetPixels pixels;
    };

    // `bindings` and `stats` (texture binds are counted there) belong to the renderer and
    // outlive these. `beforeChange` sends the quads collected so far: they may read a
    // texture that is about to move or go.
    GLTextures(const GLApi& gl, GLBindings& bindings, FrameStats& stats,
               std::function<void()> beforeChange);

    // Makes the white texture and reads GL's limits (in the current context; the caller
    // checks GL errors once for all its objects).
    void create();
    // Deletes every GL name of these textures (the context is still alive).
    void destroy();
    // Forgets every GL name without deleting it (the context was lost, or is going): the
    // textures are uploaded again when next drawn.
    void forget();

    // The GL name to draw `texture` with (null: the white texture), uploading it as needed.
    GLuint name(Texture2D* texture);
    Record& ensureUploaded(Texture2D& texture);
    // The record of `texture`, made empty when it has none.
    Record& record(const Texture2D& texture) { return m_records[&texture]; }
    // A render target's framebuffer, made on first use; false when GL cannot hold it.
    bool ensureFramebuffer(Texture2D& texture, Record& record);
    // Lets go of the GL names of `texture`, which is being destroyed.
    void destroyed(Texture2D& texture);
    // Binds `name` to texture unit 0 unless it is bound already.
    void bind(GLuint name);

    const TargetPixels* targetPixels(const Texture2D& target) const override;
    bool whiteCorner(unsigned name, float& u, float& v) const override;

    GLint maxTextureSize() const { return m_maxTextureSize; }
    void setUsesAtlas(bool on) { m_atlasOn = on; }
    bool usesAtlas() const { return m_atlasOn; }
    int atlasPages() const { return m_atlas.pagesInUse(); }
    std::size_t count() const { return m_records.size(); }
    // The record of `texture`; null when it has no GL storage.
    const Record* find(const Texture2D& texture) const;

private:
    struct AtlasPage {
        GLuint name = 0;
        // Texture coordinates of the middle of the page's white corner.
        float whiteU = 0, whiteV = 0;
    };

    void uploadPixels(Texture2D& texture, Record& record);
    bool placeInAtlas(Texture2D& texture, Record& record);
    void uploadToAtlas(Texture2D& texture, const Record& record);
    void leaveAtlas(Texture2D& texture, Record& record);
    // Filtering and clamping of the bound texture.
    void applySampling(bool linear);

    const GLApi& m_gl;
    GLBindings& m_bindings;
    FrameStats& m_stats;
    std::function<void()> m_beforeChange;
    GLuint m_whiteTexture = 0;
    GLint m_maxTextureSize = 2048;
    bool m_atlasOn = true;
    AtlasPacker m_atlas;
    std::vector<AtlasPage> m_pages;
    std::unordered_map<const Texture2D*, Record> m_records;
    std::vector<std::uint8_t> m_scratch;
};

}  // namespace kiln
