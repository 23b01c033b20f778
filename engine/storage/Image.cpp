/*
 * Decodes PNG data from a file or from memory into RGBA8 pixels held by an Image, and encodes
 * those pixels back to PNG. Loading passes the bytes through a signature check and a size check on
 * the header before libpng decodes them, and the Image takes the pixels only once the whole decode
 * has succeeded. Saving first encodes into a byte vector, then hands it to the atomic file write.
 * Failure texts travel in a PngError owned by the caller and end in the log. The side limit is one
 * process-wide value, read anew at each decode.
 */
#include "storage/Image.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/Log.h"
#include "storage/FileUtils.h"

namespace kiln {

// libpng reports errors by calling our error function, which longjmps back to the setjmp in
// the decoding or encoding function. So that no C++ destructor is ever skipped, every C++
// object those functions use is created before setjmp, and the callbacks hold none.

namespace {

// A fixed array, so filling it allocates nothing and a longjmp skips no destructor. The initial
// text is what gets logged when a step fails without reporting a reason.
struct PngError {
    char message[256] = "unknown error";
};

// Must not return, since libpng does not expect to continue after an error. The text is copied,
// cut to 255 characters if longer, so it stays readable after the png struct is destroyed.
void onPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<PngError*>(png_get_error_ptr(png));
    std::snprintf(error->message, sizeof error->message, "%s", message ? message : "error");
    png_longjmp(png, 1);
}

// Warnings (unknown chunks, odd colour profiles) are harmless: the image still decodes.
void onPngWarning(png_structp, png_const_charp) {}

struct MemorySource {
    const unsigned char* data;
    std::size_t size;
    std::size_t position;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    // Position never passes size, so the subtraction cannot wrap, whereas position + length could.
    // With size 100 and position 90, a request for 20 bytes finds 10 left and fails before
    // anything is copied.
    if (source->size - source->position < length)
        png_error(png, "file is truncated");
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
}

struct MemorySink {
    std::vector<std::uint8_t>* bytes;
};

void writeToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<MemorySink*>(png_get_io_ptr(png));
    bool failed = false;
    // An exception must not travel up through libpng's C frames, so running out of memory is
    // turned into a libpng error.
    try {
        sink->bytes->insert(sink->bytes->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    // Outside the handler: longjmp must not leave a catch block.
    if (failed)
        png_error(png, "out of memory");
}

// The bytes are already in the vector, so there is nothing to flush. It is still passed, because
// libpng replaces a null flush function with one that treats the io pointer as a FILE.
void flushMemory(png_structp) {}

int& maxSideSlot() {
    static int pixels = Image::kDefaultMaxSide;
    return pixels;
}

// Each byte is widened to unsigned before its shift, as shifting a promoted int by 24 could reach
// the sign bit. Bytes 00 00 01 00 give 256.
std::uint32_t readBigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// The size the header announces (the IHDR chunk follows the signature), refused when above
// the limits. A file too short to hold it, or whose first chunk is not IHDR, is left to
// libpng to reject.
bool headerWithinLimits(const unsigned char* data, std::size_t size, PngError& error) {
    constexpr std::size_t kHeaderEnd = 8 + 8 + 8;  // signature, chunk length and type, w, h
    if (size < kHeaderEnd || std::memcmp(data + 12, "IHDR", 4) != 0)
        return true;
    const std::uint32_t width = readBigEndian32(data + 16);
    const std::uint32_t height = readBigEndian32(data + 20);
    const auto maxSide = static_cast<std::uint32_t>(Image::maxSide());
    if (width > maxSide || height > maxSide) {
        std::snprintf(error.message, sizeof error.message,
                      "%u x %u pixels, a side above the largest texture of %u pixels",
                      static_cast<unsigned>(width), static_cast<unsigned>(height),
                      static_cast<unsigned>(maxSide));
        return false;
    }
    // Computed in 64 bits: 32768 x 32768 x 4 is 2^32, which would wrap to 0 in 32 bits and pass
    // the budget test.
    const std::uint64_t bytes = std::uint64_t{width} * height * 4;
    if (bytes > Image::kMaxDecodedBytes) {
        // The size is rounded up to whole MB, so an image slightly over the budget is not reported
        // as equal to it.
        std::snprintf(error.message, sizeof error.message,
                      "%u x %u pixels, %llu MB decoded, above the budget of %zu MB",
                      static_cast<unsigned>(width), static_cast<unsigned>(height),
                      static_cast<unsigned long long>((bytes + (1u << 20) - 1) >> 20),
                      Image::kMaxDecodedBytes >> 20);
        return false;
    }
    return true;
}

// Decodes into `pixels` (RGBA8, top row first). On failure `error` says why.
bool decodePng(const unsigned char* data, std::size_t size, std::vector<std::uint8_t>& pixels,
               std::vector<png_bytep>& rows, png_uint_32& width, png_uint_32& height,
               PngError& error) {
    // The length is tested first because the signature comparison reads 8 bytes.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        std::snprintf(error.message, sizeof error.message, "not a PNG file");
        return false;
    }
    if (!headerWithinLimits(data, size, error))
        return false;
    // Starts at 0, so libpng reads the signature again itself and need not be told that it was
    // checked.
    MemorySource source{data, size, 0};
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
    if (!png) {
        std::snprintf(error.message, sizeof error.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(error.message, sizeof error.message, "out of memory");
        return false;
    }
    // Any libpng error below resumes here with a nonzero value. png and info are not changed
    // between setjmp and such a jump, so both still hold what must be freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, readFromMemory);
    // Checked above already; this keeps libpng itself to the same sides.
    png_set_user_limits(png, static_cast<png_uint_32>(Image::maxSide()),
                        static_cast<png_uint_32>(Image::maxSide()));
    png_read_info(png, info);

    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    // The conversions below bring each colour type to 4 bytes per pixel. colorType and this flag
    // keep describing the file, not the converted output, and the later tests rely on that.
    const bool hasTransparencyChunk = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (hasTransparencyChunk)
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_scale_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    // Adds an opaque alpha byte only where neither the colour type nor a tRNS chunk supplies one.
    // A palette image without tRNS becomes RGB, 3 bytes, and the filler makes it 4.
    if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparencyChunk) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    // Must come before the info update. png_read_image runs the interlace passes itself, so the
    // returned count is not needed.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The update made info describe the converted rows. The buffer below has width * 4 bytes per
    // row, so a longer row would write past its end.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) {
        png_error(png, "unexpected pixel layout after conversion");
    }

    bool allocated = true;
    try {
        pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
        rows.resize(height);
    } catch (const std::bad_alloc&) {
        allocated = false;
    }
    if (!allocated)
        png_error(png, "out of memory");
    // The rows point into the one pixel buffer, which must not be resized from here on. At width
    // 10, row 3 starts at byte 120.
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = pixels.data() + static_cast<std::size_t>(y) * width * 4;
    }
    png_read_image(png, rows.data());
    // Reading to the end catches a file cut off after its pixel data.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Expects width * height * 4 bytes at `pixels`, top row first. Output is appended to `out`, which
// may hold a partial file after a failure.
bool encodePngRgba(const std::uint8_t* pixels, int width, int height,
                   std::vector<std::uint8_t>& out, PngError& error) {
    MemorySink sink{&out};
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &sink, writeToMemory, flushMemory);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png,
                      pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

int Image::maxSide() {
    return maxSideSlot();
}

// A value below 1 restores the default, so the limit is always at least 1.
void Image::setMaxSide(int pixels) {
    maxSideSlot() = pixels >= 1 ? pixels : kDefaultMaxSide;
}

// A width or height of zero or less allocates nothing. Otherwise the pixels start as transparent
// black.
Image::Image(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

// The image is emptied on a failed read too, so the previous picture never survives a failed load.
bool Image::loadFile(const std::string& path) {
    bool ok = false;
    const std::vector<std::uint8_t> bytes = FileUtils::getInstance()->getFileData(path, &ok);
    if (!ok) {
        *this = Image();
        logError("Cannot load image %s: file not found or unreadable", path.c_str());
        return false;
    }
    return loadPngData(bytes.data(), bytes.size(), path);
}

bool Image::loadPngData(const unsigned char* data, std::size_t size,
                        const std::string& nameForLog) {
    *this = Image();
    // Decoding fills these locals, so a failure halfway leaves the image empty rather than partly
    // filled.
    std::vector<std::uint8_t> pixels;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    PngError error;
    if (!data || !decodePng(data, size, pixels, rows, width, height, error)) {
        logError("Cannot load image %s: %s", nameForLog.c_str(), data ? error.message : "no data");
        return false;
    }
    // The casts lose nothing, as the decode refused sides above maxSide(), itself an int.
    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_pixels = std::move(pixels);
    return true;
}

// An empty image gives an empty vector without a log line; a failed encode gives one too, but is
// logged.
std::vector<std::uint8_t> Image::encodePng() const {
    std::vector<std::uint8_t> bytes;
    if (empty())
        return bytes;
    PngError error;
    if (!encodePngRgba(m_pixels.data(), m_width, m_height, bytes, error)) {
        logError("Cannot encode PNG: %s", error.message);
        bytes.clear();
    }
    return bytes;
}

bool Image::savePng(const std::string& path) const {
    if (empty()) {
        logError("Cannot save image %s: the image is empty", path.c_str());
        return false;
    }
    // Encoding finishes in memory before the file is touched, so an encoding error leaves an
    // existing file as it was.
    std::vector<std::uint8_t> bytes;
    PngError error;
    if (!encodePngRgba(m_pixels.data(), m_width, m_height, bytes, error)) {
        logError("Cannot save image %s: %s", path.c_str(), error.message);
        return false;
    }
    return FileUtils::writeFileAtomically(path, bytes.data(), bytes.size());
}

// Red is in the top byte: bytes 12 34 56 78 (hex) give 0x12345678. Outside the image the result is
// 0, the same as a transparent black pixel.
std::uint32_t Image::pixelRGBA(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    const std::uint8_t* p =
        m_pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                           static_cast<std::size_t>(x)) *
                              4;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

void Image::setPixelRGBA(int x, int y, std::uint32_t rgba) {
    // Negative values must be turned away before the casts to size_t, which would make them huge
    // offsets.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    std::uint8_t* p =
        m_pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
                           static_cast<std::size_t>(x)) *
                              4;
    // Each cast keeps the low 8 bits, so 0xFF8000C0 is stored as FF, 80, 00, C0, the order
    // pixelRGBA reads.
    p[0] = static_cast<std::uint8_t>(rgba >> 24);
    p[1] = static_cast<std::uint8_t>(rgba >> 16);
    p[2] = static_cast<std::uint8_t>(rgba >> 8);
    p[3] = static_cast<std::uint8_t>(rgba);
}

}  // namespace kiln
