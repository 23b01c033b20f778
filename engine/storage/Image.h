#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiln {

// Decoded pixels: RGBA8, rows from the top, straight alpha.
class Image {
public:
    Image() = default;
    // A transparent black image; negative sizes give an empty one.
    Image(int width, int height);

    // PNG of any colour type and bit depth (palette, grey, 16-bit, tRNS, interlaced),
    // converted to RGBA8. A relative path is resolved through FileUtils. Returns false (and
    // logs one line naming the file) for a missing, corrupt or truncated file, leaving the
    // image empty.
    [[nodiscard]] bool loadFile(const std::string& path);
    [[nodiscard]] bool loadPngData(const unsigned char* data, std::size_t size,
                                   const std::string& nameForLog);
    // Writes an RGBA PNG atomically: a temporary file beside `path`, then a rename. Returns
    // false (one log line) when the image is empty or the file cannot be written.
    [[nodiscard]] bool savePng(const std::string& path) const;
    // The PNG file bytes of this image (empty for an empty image).
    std::vector<std::uint8_t> encodePng() const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_pixels.empty(); }
    std::uint8_t* data() { return m_pixels.data(); }
    const std::uint8_t* data() const { return m_pixels.data(); }
    std::size_t byteSize() const { return m_pixels.size(); }
    // Pixel at (x, y), y from the top row, packed 0xRRGGBBAA; 0 outside the image.
    std::uint32_t pixelRGBA(int x, int y) const;
    void setPixelRGBA(int x, int y, std::uint32_t rgba);

    // Largest width or height accepted from a file, so a forged header cannot make the
    // decoder allocate gigabytes before the data runs out.
    static constexpr int kMaxDimension = 8192;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};

}  // namespace kiln
