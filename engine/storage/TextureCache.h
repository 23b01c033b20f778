#pragma once

#include <map>
#include <string>

#include "base/RefPtr.h"
#include "storage/Texture2D.h"

namespace kiln {

// Textures by key (the file name as asked for, or a key given with an image). The cache holds
// one reference; sprites hold their own, so removing a texture from the cache never frees one
// that is still shown.
class TextureCache {
public:
    // The engine's (base/Engine.h), made on first use; never null.
    static TextureCache* getInstance();
    // Deletes it now (the engine keeps the rest); the next getInstance() makes a new one.
    static void destroyInstance();

    // Loads the PNG found through FileUtils (or returns the cached one). Missing or corrupt
    // files give null and one log line naming the file; nothing is cached for them.
    Texture2D* addImage(const std::string& file);
    // Caches a texture made from `image` under `key`; a key already cached returns the cached
    // texture unchanged. Null (one log line) for an empty image.
    Texture2D* addImage(const Image& image, const std::string& key);
    // Null when the key is not cached.
    Texture2D* textureForKey(const std::string& key) const;

    // Drops the cache's references; textures that sprites still hold stay alive with them.
    void removeAllTextures();
    // Removes the textures that nothing but the cache references (a texture created this frame
    // is still referenced by the autorelease pool until the frame ends).
    void removeUnusedTextures();
    // The same for the textures of at least `minimumBytes` only (large pictures: read again
    // from their files when asked for).
    void removeUnusedTextures(std::size_t minimumBytes);
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    std::size_t textureCount() const { return m_textures.size(); }
    std::size_t totalBytes() const;
    // The total in one line: "texture cache: 12 textures, 3072 KB (3.00 MB)".
    std::string description() const;
    // Logs one line per texture (key, size, references) and the total line.
    void dumpCachedTextureInfo() const;

private:
    std::map<std::string, RefPtr<Texture2D>> m_textures;
};

}  // namespace kiln
