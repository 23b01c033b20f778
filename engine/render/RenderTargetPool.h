#pragma once

#include <string>
#include <vector>

#include "base/RefPtr.h"
#include "storage/Texture2D.h"

namespace kiln {

// A new autoreleased render target texture of width x height pixels (at least 1 x 1): its GL
// texture, made on first use and cleared to transparent, is the source of its pixels; the
// memory image only gives the size. Null (one log line) for a non-positive size.
Texture2D* createRenderTargetTexture(int width, int height, const std::string& key);

// Render target textures kept between frames and handed out by size (grid and transition
// buffers), so steady drawing makes no new GL objects.
class RenderTargetPool {
public:
    // A texture of exactly width x height that is not handed out again until released. Its
    // content is whatever was last drawn into it. Null for a non-positive size.
    Texture2D* acquire(int width, int height);
    void release(Texture2D* texture);
    // Drops the textures that are not handed out.
    void clear();
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        RefPtr<Texture2D> texture;
        bool inUse = false;
    };
    std::vector<Entry> m_entries;
};

}  // namespace kiln
