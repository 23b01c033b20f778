/*
 * Lends out render target textures by exact size and takes them back for reuse. acquire marks a
 * free entry as in use or adds a new one; release frees that entry or drops it. clear spares the
 * textures in use, so their later release still finds them.
 */
#include "render/RenderTargetPool.h"

#include <algorithm>

#include "base/Log.h"

namespace kiln {

namespace {
// Free textures kept beyond this count are dropped when released.
constexpr std::size_t kMaxIdleTextures = 4;
}  // namespace

Texture2D* createRenderTargetTexture(int width, int height, const std::string& key) {
    return Texture2D::createForRenderTarget(width, height, key);
}

Texture2D* RenderTargetPool::acquire(int width, int height) {
    for (Entry& entry : m_entries) {
        if (!entry.inUse && entry.texture->pixelsWide() == width &&
            entry.texture->pixelsHigh() == height) {
            entry.inUse = true;
            return entry.texture.get();
        }
    }
    Texture2D* texture = createRenderTargetTexture(width, height, "kiln.render-target-pool");
    if (!texture)
        return nullptr;
    // The entry's reference keeps the autoreleased texture alive between frames.
    m_entries.push_back(Entry{RefPtr<Texture2D>(texture), true});
    return texture;
}

void RenderTargetPool::release(Texture2D* texture) {
    std::size_t idle = 0;
    for (const Entry& entry : m_entries)
        idle += entry.inUse ? 0 : 1;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->texture.get() != texture)
            continue;
        // The returning texture is still marked in use, so idle counts the others: with 3 idle it
        // becomes the fourth, with 4 its entry is erased.
        if (idle >= kMaxIdleTextures)
            m_entries.erase(it);
        else
            it->inUse = false;
        return;
    }
}

void RenderTargetPool::clear() {
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const Entry& entry) { return !entry.inUse; }),
                    m_entries.end());
}

}  // namespace kiln
