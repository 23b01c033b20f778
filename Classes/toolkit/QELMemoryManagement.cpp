/*
 * Forwards each operation to the shared texture cache and keeps no state of its own.
 */
#include "QELMemoryManagement.h"

#include "storage/TextureCache.h"

void QELMemoryManagement::releaseAllImageCatch() {
    kiln::TextureCache::getInstance()->removeAllTextures();
}

void QELMemoryManagement::releaseUnusedImageCatch() {
    kiln::TextureCache::getInstance()->removeUnusedTextures();
}

// The name is used as the cache key exactly as given.
void QELMemoryManagement::releaseImageCatchForName(const std::string& file) {
    kiln::TextureCache::getInstance()->removeTextureForKey(file);
}

void QELMemoryManagement::fetchImageCatchMemory() {
    kiln::TextureCache::getInstance()->dumpCachedTextureInfo();
}
