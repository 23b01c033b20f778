#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiln {

// Decoded pixels: RGBA8, rows from the top, straight alpha.
class Image {
public:
    Image() = default;
    Image(int width, int height);

    // PNG of any colour type, converted to RGBA8. Returns false (and logs one line naming the
    // file) for a missing or corrupt file.
    [[nodiscard]] bool loadFile(const std::string& path);
    [[nodiscard]] bool loadPngData(const unsigned char* data, std::size_t size,
                                   const std::string& nameForLog);
    // Writes a PNG with alpha atomically: a temporary file beside `path`, then a rename.
    [[nodiscard]] bool savePng(const std::string& path) const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_pixels.empty(); }
    std::uint8_t* data() { return m_pixels.data(); }
    const std::uint8_t* data() const { return m_pixels.data(); }
    std::size_t byteSize() const { return m_pixels.size(); }
    // Pixel at (x, y), y from the top row.
    std::uint32_t pixelRGBA(int x, int y) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};

}  // namespace kiln
