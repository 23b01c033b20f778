/*
 * Gives each drawn Texture2D a GL texture name: its own, or that of an atlas page shared with
 * other small images. A lookup goes through name(), which answers from the fields kept in the
 * texture while its version is unchanged and otherwise hands over to ensureUploaded. That decides
 * between page and own texture, sends premultiplied pixels if they changed, and writes name and
 * version back into the texture. The texture binding, framebuffer and colour mask are cached in
 * m_bindings, shared with the renderer, so raw GL calls here must leave that cache true. create()
 * must run in a current context before textures are uploaded.
 */
#include "render/GLTextures.h"

#include <algorithm>
#include <cstring>

#include "base/Log.h"
#include "render/Renderer.h"
#include "storage/Image.h"
#include "storage/Texture2D.h"

namespace kiln {

namespace {

// Atlas pages: their side at most (smaller where GL allows less), the margin of copied edge
// texels around each image (linear filtering reads half a texel beyond an edge; two keep
// that true whatever rounding the driver does), and images up to half a page on either side.
constexpr int kAtlasPageSize = 2048;
constexpr int kAtlasPadding = 2;

}  // namespace

// Makes no GL call. The packer built here uses the largest page size and is replaced in create(),
// once the GL limit is known.
GLTextures::GLTextures(const GLApi& gl, GLBindings& bindings, FrameStats& stats,
                       std::function<void()> beforeChange)
    : m_gl(gl),
      m_bindings(bindings),
      m_stats(stats),
      m_beforeChange(std::move(beforeChange)),
      m_atlas(kAtlasPageSize, kAtlasPadding, kAtlasPageSize / 2) {}

void GLTextures::create() {
    const GLApi& gl = m_gl;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    gl.GenTextures(1, &m_whiteTexture);
    gl.BindTexture(GL_TEXTURE_2D, m_whiteTexture);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The white texture was bound with a raw call, so the cache is told by hand. With an older
    // name left in it, bind() could skip a bind that is needed.
    m_bindings.texture = m_whiteTexture;
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
    // A GL limit of 1024 gives pages of 1024 x 1024 that take images of up to 512 on a side.
    const int pageSize = std::min(kAtlasPageSize, static_cast<int>(m_maxTextureSize));
    m_atlas = AtlasPacker(pageSize, kAtlasPadding, pageSize / 2);
    // Entries of m_pages are indexed by the packer's page numbers, so a new packer needs an empty
    // list.
    m_pages.clear();
    // Images larger than this could never be shown: the decoder refuses them from the header.
    Image::setMaxSide(static_cast<int>(m_maxTextureSize));
}

void GLTextures::destroy() {
    for (auto& [texture, record] : m_records) {
        if (record.framebuffer)
            m_gl.DeleteFramebuffers(1, &record.framebuffer);
        // The name of an atlased record belongs to its page and is shared with other records. The
        // loop over the pages deletes it once.
        if (record.name && !record.slot.valid())
            m_gl.DeleteTextures(1, &record.name);
    }
    for (const AtlasPage& page : m_pages)
        if (page.name)
            m_gl.DeleteTextures(1, &page.name);
    if (m_whiteTexture)
        m_gl.DeleteTextures(1, &m_whiteTexture);
    m_whiteTexture = 0;
    forget();
}

// Makes no GL call, so it also works when the context is gone. A glName of zero sends the next
// name() down the slow path, and offset 0 with scale 1 maps texture coordinates to themselves.
// References to records held from before are invalid afterwards.
void GLTextures::forget() {
    for (auto& [texture, record] : m_records) {
        auto* mutableTexture = const_cast<Texture2D*>(texture);
        mutableTexture->glName = 0;
        mutableTexture->uploadedVersion = 0;
        mutableTexture->inAtlas = false;
        mutableTexture->uvOffsetU = mutableTexture->uvOffsetV = 0;
        mutableTexture->uvScaleU = mutableTexture->uvScaleV = 1;
    }
    m_records.clear();
    m_atlas.clear();
    m_pages.clear();
    m_whiteTexture = 0;
}

GLuint GLTextures::name(Texture2D* texture) {
    if (!texture)
        return m_whiteTexture;
    // The usual case for a texture drawn again: two comparisons and no map lookup. It relies on
    // glName and uploadedVersion being reset wherever the GL storage goes away.
    if (texture->glName && texture->uploadedVersion == texture->version())
        return texture->glName;
    return ensureUploaded(*texture).name;
}

// Brings the GL side of a texture up to its current version and returns its record. The reference
// survives later insertions into the map, but not the destruction of the texture or forget().
GLTextures::Record& GLTextures::ensureUploaded(Texture2D& texture) {
    Record& record = m_records[&texture];
    if (record.name && record.version == texture.version())
        return record;

    bool atlased = false;
    if (!texture.ownedByRenderTarget) {
        // A page has one filter setting for all its images, and it is linear, so an image with
        // nearest filtering cannot share it.
        const bool accepted =
            texture.isLinear() && m_atlas.accepts(texture.pixelsWide(), texture.pixelsHigh());
        // An image whose filtering or size changed leaves its page.
        if (record.slot.valid() && (!accepted || record.slot.width != texture.pixelsWide() ||
                                    record.slot.height != texture.pixelsHigh()))
            leaveAtlas(texture, record);
        // An image already on a page stays there even if the atlas was turned off since. A new
        // place is sought only while the record has no GL name, so a texture that stands alone is
        // not moved later. leaveAtlas clears the name, so a 64 x 64 image that became 100 x 100
        // can get a new slot in this same call.
        atlased = record.slot.valid() ||
                  (record.name == 0 && m_atlasOn && accepted && placeInAtlas(texture, record));
    }

    if (atlased) {
        // The version can change while the pixels do not; then nothing is sent to the page.
        if (record.pixelVersion != texture.pixelVersion())
            uploadToAtlas(texture, record);
    } else {
        const bool fresh = record.name == 0;
        if (fresh)
            m_gl.GenTextures(1, &record.name);
        // The storage, upload and sampling calls below act on the bound texture, so this comes
        // first even when only the filter changed.
        bind(record.name);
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
                // Makes ensureFramebuffer give up at once. The single transparent texel still
                // gives the name valid storage to sample, while the record keeps the size asked
                // for.
                record.unusable = true;
                const std::uint8_t clear[4] = {0, 0, 0, 0};
                m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                clear);
            } else {
                // Null data leaves the contents undefined; the clear in ensureFramebuffer makes
                // them transparent.
                m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, record.width, record.height, 0, GL_RGBA,
                                GL_UNSIGNED_BYTE, nullptr);
            }
            applySampling(texture.isLinear());
            // The result can be ignored here, since a failure is remembered in record.unusable.
            ensureFramebuffer(texture, record);
        } else {
            // A new version that only changed the filtering keeps the uploaded pixels.
            if (!texture.ownedByRenderTarget &&
                (fresh || record.pixelVersion != texture.pixelVersion()))
                uploadPixels(texture, record);
            applySampling(texture.isLinear());
        }
    }
    if (!texture.ownedByRenderTarget) {
        // This must follow the uploads above, which read texture.image().
        record.pixelVersion = texture.pixelVersion();
        // GL holds the pixels now; a texture read from a file lets its own copy go.
        texture.releasePixels();
    }
    record.version = texture.version();
    texture.glName = record.name;
    texture.uploadedVersion = record.version;
    return record;
}

// Expects record.name to be bound. The premultiplied copy is built in m_scratch, so the texture's
// own pixels keep straight alpha.
void GLTextures::uploadPixels(Texture2D& texture, Record& record) {
    const Image& image = texture.image();
    int width = image.width();
    int height = image.height();
    if (width > m_maxTextureSize || height > m_maxTextureSize) {
        logWarn("Renderer: texture %s of %d x %d exceeds the GL limit of %d; drawn blank",
                texture.key().c_str(), width, height, static_cast<int>(m_maxTextureSize));
        // A size of zero sends the oversized image down the same path as an empty one.
        width = height = 0;
    }
    if (width <= 0 || height <= 0) {
        const std::uint8_t clear[4] = {0, 0, 0, 0};
        m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
        // Records what GL really holds, so that a later image of 64 x 64 does not match and gets
        // new storage instead of a write beyond the single texel.
        record.width = record.height = 1;
        return;
    }
    const std::size_t bytes = image.byteSize();
    m_scratch.resize(bytes);
    const std::uint8_t* src = image.data();
    std::uint8_t* dst = m_scratch.data();
    for (std::size_t i = 0; i < bytes; i += 4) {
        const std::uint8_t a = src[i + 3];
        // Full alpha leaves the colours as they are. Otherwise they are scaled: a red of 200 with
        // alpha 128 is stored as about 100.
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
    // Storage of the same size is reused. A new record is 0 x 0, so a first upload takes the other
    // branch and allocates.
    if (record.width == width && record.height == height)
        m_gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                           m_scratch.data());
    else
        m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                        m_scratch.data());
    record.width = width;
    record.height = height;
}

// Reserves a slot and points the record and the texture at it, but does not send the image;
// uploadToAtlas does that next. When there is no slot it returns false with the record unchanged,
// and the image gets its own texture.
bool GLTextures::placeInAtlas(Texture2D& texture, Record& record) {
    const AtlasPacker::Slot slot = m_atlas.allocate(texture.pixelsWide(), texture.pixelsHigh());
    if (!slot.valid())
        return false;
    const auto index = static_cast<std::size_t>(slot.page);
    if (m_pages.size() <= index)
        m_pages.resize(index + 1);
    // Taken after the resize, which may move the entries.
    AtlasPage& page = m_pages[index];
    const int size = m_atlas.pageSize();
    const auto side = static_cast<float>(size);
    // The name is also zero for a page that leaveAtlas emptied, so its storage and white corner
    // are made again when the packer reuses the number.
    if (!page.name) {
        // A new page: its storage, and the white texel (with its margin) in its corner.
        m_gl.GenTextures(1, &page.name);
        bind(page.name);
        m_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                        nullptr);
        applySampling(true);
        const AtlasPacker::Slot corner = m_atlas.cornerSlot(slot.page);
        const int p = m_atlas.padding();
        const int cornerSide = corner.width + 2 * p;
        // Opaque white is the same straight or premultiplied, so it is written directly.
        m_scratch.assign(static_cast<std::size_t>(cornerSide * cornerSide) * 4, 255);
        m_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        m_gl.TexSubImage2D(GL_TEXTURE_2D, 0, corner.x - p, corner.y - p, cornerSide, cornerSide,
                           GL_RGBA, GL_UNSIGNED_BYTE, m_scratch.data());
        // The half points at the middle of a texel: with corner.x of 2 on a page of 2048 this is
        // 2.5 / 2048.
        page.whiteU = (static_cast<float>(corner.x) + 0.5f) / side;
        page.whiteV = (static_cast<float>(corner.y) + 0.5f) / side;
    }
    record.slot = slot;
    record.name = page.name;
    record.width = slot.width;
    record.height = slot.height;
    record.pixelVersion = 0;
    texture.inAtlas = true;
    // Offset and scale place the image's own 0 to 1 range within the page. An image 256 wide at x
    // 512 on a page of 2048 gets offset 0.25 and scale 0.125, so its middle, 0.5, lands at 0.3125,
    // which is texel 640.
    texture.uvOffsetU = static_cast<float>(slot.x) / side;
    texture.uvOffsetV = static_cast<float>(slot.y) / side;
    texture.uvScaleU = static_cast<float>(slot.width) / side;
    texture.uvScaleV = static_cast<float>(slot.height) / side;
    return true;
}

void GLTextures::uploadToAtlas(Texture2D& texture, const Record& record) {
    // The image premultiplied, with its margin: each texel of it the nearest edge texel, as
    // clamping to the edge would read.
    const Image& image = texture.image();
    const AtlasPacker::Slot& slot = record.slot;
    // The loop below indexes the image by the slot's size, so an image of another size is not
    // read; the slot is then filled with transparent texels.
    const bool usable = image.width() == slot.width && image.height() == slot.height;
    const int p = m_atlas.padding();
    const int wide = slot.width + 2 * p, high = slot.height + 2 * p;
    m_scratch.assign(static_cast<std::size_t>(wide) * static_cast<std::size_t>(high) * 4, 0);
    if (usable) {
        std::uint8_t* dst = m_scratch.data();
        for (int y = 0; y < high; ++y) {
            // With a height of 60 and padding of 2, rows 0 to 2 read image row 0 and rows 61 to 63
            // read row 59. Columns are clamped the same way.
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
    bind(record.name);
    m_gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The slot's position is that of the image itself, so the write starts one padding further
    // left and down.
    m_gl.TexSubImage2D(GL_TEXTURE_2D, 0, slot.x - p, slot.y - p, wide, high, GL_RGBA,
                       GL_UNSIGNED_BYTE, m_scratch.data());
}

void GLTextures::leaveAtlas(Texture2D& texture, Record& record) {
    // Quads collected so far read the image where it is now.
    m_beforeChange();
    // A true result means the page held its last image and its GL texture can go.
    if (m_atlas.release(record.slot)) {
        AtlasPage& page = m_pages[static_cast<std::size_t>(record.slot.page)];
        // GL drops the binding of a deleted texture and may hand out the same number again; a
        // stale cache entry would then make bind() skip the new one.
        if (m_bindings.texture == page.name)
            m_bindings.texture = 0;
        m_gl.DeleteTextures(1, &page.name);
        // The entry is emptied, not erased, so the other pages keep their numbers.
        page = AtlasPage{};
    }
    record = Record{};
    texture.glName = 0;
    texture.inAtlas = false;
    texture.uvOffsetU = texture.uvOffsetV = 0;
    texture.uvScaleU = texture.uvScaleV = 1;
}

bool GLTextures::whiteCorner(unsigned name, float& u, float& v) const {
    // Emptied pages have the name zero and would match here.
    if (name == 0)
        return false;
    for (const AtlasPage& page : m_pages)
        if (page.name == name) {
            u = page.whiteU;
            v = page.whiteV;
            return true;
        }
    return false;
}

// The pointer leads into the record and lasts as long as it does. A texture without a record gives
// null, and none is made for it.
const TargetPixels* GLTextures::targetPixels(const Texture2D& target) const {
    const Record* found = find(target);
    return found ? &found->pixels : nullptr;
}

const GLTextures::Record* GLTextures::find(const Texture2D& texture) const {
    const auto found = m_records.find(&texture);
    return found == m_records.end() ? nullptr : &found->second;
}

void GLTextures::applySampling(bool linear) {
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Sizes need not be powers of two in GLES 2 only with clamping and no mipmaps.
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    m_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

bool GLTextures::ensureFramebuffer(Texture2D& texture, Record& record) {
    if (record.framebuffer)
        return true;
    // A target that failed once is not tried again, which also keeps the log to one line.
    if (record.unusable)
        return false;
    m_gl.GenFramebuffers(1, &record.framebuffer);
    // Bound without touching m_bindings.framebuffer, which still names the current target and is
    // used to return to it below.
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, record.framebuffer);
    m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, record.name, 0);
    const bool complete = m_gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // A new render target starts transparent, whatever colour writes are enabled.
        m_gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        m_gl.ClearColor(0, 0, 0, 0);
        m_gl.Clear(GL_COLOR_BUFFER_BIT);
        // The mask goes back to what the cache says GL was last told, so the cache stays true.
        m_gl.ColorMask(m_bindings.mask[0], m_bindings.mask[1], m_bindings.mask[2],
                       m_bindings.mask[3]);
    } else {
        logError("Renderer: render target %s is incomplete; drawing into it is dropped",
                 texture.key().c_str());
        m_gl.DeleteFramebuffers(1, &record.framebuffer);
        // Zero again, or the first check above would report success on the next call.
        record.framebuffer = 0;
        record.unusable = true;
    }
    // Back to whatever was being drawn into.
    m_gl.BindFramebuffer(GL_FRAMEBUFFER, m_bindings.framebuffer);
    return complete;
}

void GLTextures::destroyed(Texture2D& texture) {
    const auto found = m_records.find(&texture);
    if (found == m_records.end())
        return;
    Record& record = found->second;
    if (record.slot.valid()) {
        // This also sends the collected quads and resets the record, so nothing is left to delete
        // but the map entry.
        leaveAtlas(texture, record);
        m_records.erase(found);
        return;
    }
    if (record.framebuffer)
        m_gl.DeleteFramebuffers(1, &record.framebuffer);
    if (record.name)
        m_gl.DeleteTextures(1, &record.name);
    if (m_bindings.texture == record.name)
        m_bindings.texture = 0;
    m_records.erase(found);
}

// Counts only binds that reach GL.
void GLTextures::bind(GLuint name) {
    if (m_bindings.texture == name)
        return;
    m_gl.BindTexture(GL_TEXTURE_2D, name);
    m_bindings.texture = name;
    ++m_stats.textureBinds;
}

}  // namespace kiln
