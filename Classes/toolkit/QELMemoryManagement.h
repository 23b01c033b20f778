#pragma once

#include <string>

// The engine's texture cache. Sprites keep their own textures, so nothing shown disappears.
class QELMemoryManagement final {
public:
    QELMemoryManagement() = delete;

    // Removes every texture from the cache.
    static void releaseAllImageCatch();
    // Removes the textures that nothing but the cache uses.
    static void releaseUnusedImageCatch();
    // Removes the texture loaded from `file`; an unknown file does nothing.
    static void releaseImageCatchForName(const std::string& file);
    // Writes the cached textures and their memory use to the log.
    static void fetchImageCatchMemory();
};
