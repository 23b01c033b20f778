/*
 * Keeps one counted reference per texture in a map, so each lookup or load under the same key
 * gives the same object. Both ways of adding ask the map first and store a texture only once it
 * has been made. The removal paths take entries out of the map before the cache's reference goes,
 * because a texture's destructor may call back into the cache.
 */
#include "storage/TextureCache.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "base/Engine.h"
#include "base/Log.h"
#include "storage/FileUtils.h"

namespace kiln {

TextureCache* TextureCache::getInstance() {
    return Engine::get().obtain<TextureCache>(
        EnginePart::Textures, [] { return new TextureCache(); },
        Engine::destroyWithDelete<TextureCache>);
}

void TextureCache::destroyInstance() {
    if (Engine* engine = Engine::current())
        engine->drop(EnginePart::Textures);
}

Texture2D* TextureCache::addImage(const std::string& file) {
    if (Texture2D* cached = textureForKey(file))
        return cached;
    if (file.empty()) {
        logError("Cannot load image: empty file name");
        return nullptr;
    }
    Image image;
    // The map key stays the name as asked for, not this full path, so two names that resolve to
    // one file give two textures.
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (!image.loadFile(path))
        return nullptr;
    Texture2D* texture = Texture2D::createWithImage(std::move(image), file);
    if (texture) {
        // Only textures loaded here get a source file, which lets their pixels be released after
        // upload and read again later.
        texture->setSourceFile(path);
        m_textures[file] = texture;
    }
    return texture;
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    if (Texture2D* cached = textureForKey(key))
        return cached;
    Texture2D* texture = Texture2D::createWithImage(image, key);
    if (texture)
        m_textures[key] = texture;
    return texture;
}

// The pointer is borrowed: no reference is added for the caller.
Texture2D* TextureCache::textureForKey(const std::string& key) const {
    const auto it = m_textures.find(key);
    return it == m_textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeAllTextures() {
    // Move out first: a texture's destructor may run code that looks at the cache.
    auto textures = std::move(m_textures);
    // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly.
    m_textures.clear();
}

void TextureCache::removeUnusedTextures() {
    removeUnusedTextures(0);
}

void TextureCache::removeUnusedTextures(std::size_t minimumBytes) {
    // The textures die after the loop, so their destructors never run mid-iteration.
    std::vector<RefPtr<Texture2D>> unused;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the cache's own reference. With a minimum of 0 the size test passes for
        // every texture.
        if (it->second->referenceCount() == 1 && it->second->memoryBytes() >= minimumBytes) {
            unused.push_back(std::move(it->second));
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    const auto it = m_textures.find(key);
    if (it == m_textures.end())
        return;
    // Holds the texture until the function returns, after its entry has gone.
    RefPtr<Texture2D> keep = std::move(it->second);
    m_textures.erase(it);
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture)
        return;
    // Keeps the texture alive through the loop, so erasing its entry cannot run the destructor
    // while the map is being walked.
    RefPtr<Texture2D> keep(texture);
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.get() == texture) {
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t TextureCache::totalBytes() const {
    std::size_t total = 0;
    for (const auto& entry : m_textures)
        total += entry.second->memoryBytes();
    return total;
}

void TextureCache::dumpCachedTextureInfo() const {
    for (const auto& [key, texture] : m_textures) {
        logInfo("texture \"%s\": %d x %d px, %zu KB, %u references", key.c_str(),
                texture->pixelsWide(), texture->pixelsHigh(), texture->memoryBytes() / 1024,
                texture->referenceCount());
    }
    logInfo("%s", description().c_str());
}

std::string TextureCache::description() const {
    const std::size_t bytes = totalBytes();
    char line[160];
    // KB is whole-number division, rounding down: 400 bytes (10 x 10 pixels) shows as 0 KB.
    std::snprintf(line, sizeof line, "texture cache: %zu textures, %zu KB (%.2f MB)",
                  m_textures.size(), bytes / 1024, static_cast<double>(bytes) / (1024.0 * 1024.0));
    return line;
}

}  // namespace kiln
