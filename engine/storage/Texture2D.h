#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/Ref.h"
#include "base/Types.h"
#include "storage/Image.h"

namespace kiln {

// An image ready to draw. The pixels stay in memory (straight alpha) so the size is known and
// drawing works without GL; the renderer uploads them on first use and keeps its handle here.
class Texture2D : public Ref {
public:
    // Autoreleased texture holding a copy of the pixels; null (one log line) for an empty image.
    static Texture2D* createWithImage(const Image& image, const std::string& key);

    int pixelsWide() const { return m_image.width(); }
    int pixelsHigh() const { return m_image.height(); }
    // Content size in points (one pixel per point).
    Size getContentSize() const;
    const Image& image() const { return m_image; }
    // Replaces the pixels (render textures); the renderer re-uploads them.
    void setImage(const Image& image);
    const std::string& key() const { return m_key; }
    std::size_t memoryBytes() const { return m_image.byteSize(); }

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

    // Renderer bookkeeping: its GL name and the version of pixels/parameters it uploaded.
    unsigned glName = 0;
    unsigned uploadedVersion = 0;
    unsigned version() const { return m_version; }
    // Set by render textures, whose GL texture is the source of truth.
    bool ownedByRenderTarget = false;

    // Called from the destructor of every texture (the renderer frees its GL name there).
    using DestroyListener = std::function<void(Texture2D& texture)>;
    static void setDestroyListener(DestroyListener listener);

protected:
    ~Texture2D() override;

private:
    Texture2D() = default;

    Image m_image;
    std::string m_key;
    bool m_linear = true;
    unsigned m_version = 1;
};

}  // namespace kiln
