// The sprite-sheet loader: any bytes as a sheet's plist load frames or fail with one log line.
// The sheet's texture is a small real image, whatever name the sheet gives it, so the frame
// rectangles (rotated, trimmed, outside the texture) are exercised against real pixels.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "storage/FileUtils.h"
#include "storage/Image.h"
#include "storage/SpriteFrameCache.h"
#include "storage/TextureCache.h"

namespace {

const std::uint8_t* g_data = nullptr;
std::size_t g_size = 0;

// The files of the fuzz "pack": the input as the sheet, a 16 x 16 texture for any .png.
bool readFuzzFile(const std::string& path, std::vector<std::uint8_t>& out) {
    static const std::vector<std::uint8_t> texture = kiln::Image(16, 16).encodePng();
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".png") == 0) {
        out = texture;
        return true;
    }
    if (path.find("sheet.plist") != std::string::npos) {
        out.assign(g_data, g_data + g_size);
        return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::quietLog();
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    static const bool setUp = [files] {
        files->setResourceRoot("/nonexistent-fuzz-pack");
        files->setAssetReader(readFuzzFile);
        return true;
    }();
    (void)setUp;
    g_data = data;
    g_size = size;
    kiln::SpriteFrameCache* cache = kiln::SpriteFrameCache::getInstance();
    if (cache->addSpriteFramesWithFile("sheet.plist"))
        cache->spriteFrameByName("frame.png");
    cache->removeSpriteFrames();
    kiln::TextureCache::getInstance()->removeAllTextures();
    files->clearRequestedNames();
    kiln::fuzz::endOfInput();
    // The sheet strings on their own.
    const std::string text(reinterpret_cast<const char*>(data), size);
    kiln::SpriteFrameCache::parseRect(text);
    kiln::SpriteFrameCache::parsePoint(text);
    return 0;
}
