#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "storage/Image.h"

namespace kiln {

// A rectangle of texels: x to the right, y down from the top row. Empty when either side is 0.
struct TexelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    constexpr bool operator==(const TexelRect&) const = default;
};

// An image ready to draw, with straight alpha. The renderer uploads the pixels on first use
// and keeps its handle here. Pixels that came from a file are held in memory only until they
// are uploaded (GL holds them then); they are read from the file again when something asks
// for them (image()), as after a lost GL context. Pixels given in memory stay.
class Texture2D : public Ref {
public:
    // Autoreleased texture holding a copy of the pixels; null (one log line) for an empty image.
    static Texture2D* createWithImage(const Image& image, const std::string& key);
    // The same, taking the pixels over.
    static Texture2D* createWithImage(Image&& image, const std::string& key);
    // Autoreleased render target texture of width x height pixels (ownedByRenderTarget): GL
    // holds its pixels, none are kept here. Null (one log line) for a size that is not
    // positive.
    static Texture2D* createForRenderTarget(int width, int height, const std::string& key);

    int pixelsWide() const { return m_width; }
    int pixelsHigh() const { return m_height; }
    // Content size in points (one pixel per point).
    Size getContentSize() const;
    // The pixels; read from the source file again when they were released (empty, with one
    // log line, when that fails). Render targets: a transparent image of their size.
    const Image& image() const;
    // Replaces the pixels (render textures); the renderer re-uploads them.
    void setImage(const Image& image);
    const std::string& key() const { return m_key; }
    // Size of the pixels (4 bytes each), wherever they are held.
    std::size_t memoryBytes() const {
        return static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) * 4;
    }

    // The file the pixels were read from (full path): set by the texture cache, it lets the
    // pixels go once uploaded.
    void setSourceFile(const std::string& path) { m_sourceFile = path; }
    const std::string& sourceFile() const { return m_sourceFile; }
    // Called by the renderer once the pixels are in GL: lets them go when they can be read
    // again from the source file. True when they were let go.
    bool releasePixels();
    // Whether the pixels are held in memory now.
    bool holdsPixels() const { return !m_image.empty(); }

    // Nearest ("alias") or linear filtering.
    void setAntiAliasTexParameters() {
        m_linear = true;
        ++m_version;
    }
    void setAliasTexParameters() {
        m_linear = false;
        ++m_version;
    }
    bool isLinear() const { return m_linear; }

    // What the pixels cover, found once (on first ask, again after setImage) so the renderer
    // can skip what cannot show: the bounding box of the texels that are not fully
    // transparent, and a largest rectangle of fully opaque texels. Both empty for an empty
    // image.
    const TexelRect& visibleBounds() const;
    const TexelRect& opaqueRect() const;
    // Rectangles of fully opaque texels that do not overlap: opaqueRect first, then the
    // largest of the opaque texels outside those before it, while they are large enough to
    // be worth it (at most four). Empty when no texel is opaque.
    const std::vector<TexelRect>& opaqueRects() const;
    // The colour (straight alpha) of every texel when all have one and the same colour and
    // alpha (a wash of colour); none for an empty image and for render targets.
    std::optional<Color4B> uniformColor() const;

    // Renderer bookkeeping: its GL name and the version of pixels/parameters it uploaded.
    unsigned glName = 0;
    unsigned uploadedVersion = 0;
    // Where the renderer put the pixels when they share a GL texture (an atlas page) with
    // others: this texture's coordinates (u, v) are (uvOffsetU + u * uvScaleU, uvOffsetV +
    // v * uvScaleV) there. The whole GL texture when alone.
    bool inAtlas = false;
    float uvOffsetU = 0, uvOffsetV = 0, uvScaleU = 1, uvScaleV = 1;
    unsigned version() const { return m_version; }
    // Changes only when the pixels do (setImage).
    unsigned pixelVersion() const { return m_pixelVersion; }
    // Set by render textures, whose GL texture is the source of truth.
    bool ownedByRenderTarget = false;

    // Called from the destructor of every texture (the renderer frees its GL name there).
    using DestroyListener = std::function<void(Texture2D& texture)>;
    static void setDestroyListener(DestroyListener listener);

protected:
    ~Texture2D() override;

private:
    Texture2D() = default;

    void findCoverage() const;

    mutable Image m_image;
    int m_width = 0;
    int m_height = 0;
    std::string m_key;
    std::string m_sourceFile;
    mutable bool m_released = false;
    bool m_linear = true;
    unsigned m_version = 1;
    unsigned m_pixelVersion = 1;
    mutable bool m_coverageKnown = false;
    mutable TexelRect m_visible;
    mutable std::vector<TexelRect> m_opaqueRects;
    mutable std::optional<Color4B> m_uniformColor;
};

}  // namespace kiln
