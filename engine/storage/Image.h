#pragma once

#include <cstddef>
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

    // Limits on what a file may decode to, checked against its header before anything is
    // allocated, so a forged header cannot make the decoder take hundreds of megabytes before
    // the data runs out: a side above the largest texture the GL device takes (set by the
    // renderer once it knows; kDefaultMaxSide until then), or more than kMaxDecodedBytes of
    // RGBA, is refused with one log line naming the file and its size in pixels.
    static constexpr int kDefaultMaxSide = 4096;
    static constexpr std::size_t kMaxDecodedBytes = std::size_t{64} * 1024 * 1024;
    static int maxSide();
    // A value below 1 restores kDefaultMaxSide.
    static void setMaxSide(int pixels);

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};

}  // namespace kiln
