/*
 * Tests PNG decoding and encoding through `Image`, with pixels read as 0xRRGGBBAA. Decoding is
 * checked against files written directly with libpng: one function per case both packs a pixel's
 * samples and states the colour they must decode to. The rejection and size tests start from a
 * small file made by the encoder, then cut it, flip bits or forge its header, and expect an empty
 * image and a single log line. The last group saves and loads through real files. The largest
 * allowed side is a static setting shared by all images, so tests that change it must restore the
 * default.
 */
#include "storage/Image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>

#include "PngFixture.h"
#include "StorageTestSupport.h"

namespace kiln {
namespace {

using storagetest::LogCapture;
using storagetest::PngRecipe;

// Pixel index i therefore runs from 0 to 62 in the decode cases.
constexpr int kWidth = 9;  // odd sizes exercise partial bytes and every interlace pass
constexpr int kHeight = 7;

struct Rgba {
    std::uint8_t r, g, b, a;
};

// Packs `bits`-wide samples most significant first, as PNG stores them.
class RowPacker {
public:
    // `bits` must be 1, 2, 4, 8 or 16: the packing below assumes that no small sample crosses a
    // byte boundary.
    explicit RowPacker(int bits) : m_bits(bits) {}
    // For depths under 8 the sample must fit in `m_bits`, since extra high bits would be merged
    // into the samples already packed beside it.
    void add(unsigned sample) {
        if (m_bits == 16) {
            m_row.push_back(static_cast<png_byte>(sample >> 8));
            m_row.push_back(static_cast<png_byte>(sample));
            return;
        }
        if (m_bits == 8) {
            m_row.push_back(static_cast<png_byte>(sample));
            return;
        }
        // Zero used bits means that the last byte is full or that the row is empty, so a new byte
        // is started. Bits left over at the end of a row stay zero.
        if (m_used == 0)
            m_row.push_back(0);
        // With 2-bit samples 0, 1, 2, 3 the shifts are 6, 4, 2, 0 and the byte becomes 0x1B.
        m_row.back() = static_cast<png_byte>(m_row.back() | (sample << (8 - m_bits - m_used)));
        m_used = (m_used + m_bits) % 8;
    }
    std::vector<png_byte> take() {
        m_used = 0;
        return std::move(m_row);
    }

private:
    int m_bits;
    int m_used = 0;
    std::vector<png_byte> m_row;
};

// 16-bit samples whose nearest 8-bit value is `v8` (the extra bits stay below half a step).
unsigned wide(unsigned v8, int i) {
    // 257 maps 0..255 onto 0..65535, so one 8-bit step is 257 and an extra of at most 99 still
    // rounds back to `v8`. A `v8` of 255 leaves no room for any extra. For 249 and i = 62 the
    // sample is 64055, or 0xFA37: rounding gives 249, while merely keeping the high byte would
    // give 250.
    return v8 * 257 + static_cast<unsigned>(i % 100);
}

struct DecodeCase {
    // Also used as the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced;
    // Adds pixel i's samples to the row and returns the RGBA it must decode to.
    std::function<Rgba(int i, RowPacker& row)> pixel;
    // Fills in the palette or transparency the colour type needs; null when there is nothing to
    // add.
    std::function<void(PngRecipe&)> extra;
};

// Green falls by 11 per entry, so the 16 colours all differ and a wrong index shows up as a wrong
// pixel. Entry 7 is 3, 178, 241 after wrapping to bytes. A shorter list is a prefix of a longer
// one.
std::vector<png_color> rainbow(int count) {
    std::vector<png_color> colours;
    for (int i = 0; i < count; ++i) {
        colours.push_back({static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11),
                           static_cast<png_byte>(i * 71 % 256)});
    }
    return colours;
}

Rgba fromPalette(int index, std::uint8_t alpha) {
    // `index` must be below 16. The 4-colour case can use this too, because its palette equals the
    // first four entries.
    const png_color c = rainbow(16)[static_cast<std::size_t>(index)];
    return {c.red, c.green, c.blue, alpha};
}

const DecodeCase kDecodeCases[] = {
    {"Rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false,
     [](int i, RowPacker& row) {
         // Blue wraps past 255 from i = 37 on. That does no harm, as the wrapped value goes both
         // into the file and into the expected pixel.
         const Rgba p{static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(255 - i),
                      static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 3 + 10)};
         for (unsigned s : {p.r, p.g, p.b, p.a})
             row.add(s);
         return p;
     },
     nullptr},
    {"Rgb8GetsOpaqueAlpha", PNG_COLOR_TYPE_RGB, 8, false,
     [](int i, RowPacker& row) {
         const Rgba p{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 2),
                      static_cast<std::uint8_t>(i * 3), 255};
         for (unsigned s : {p.r, p.g, p.b})
             row.add(s);
         return p;
     },
     nullptr},
    {"Palette8", PNG_COLOR_TYPE_PALETTE, 8, false,
     [](int i, RowPacker& row) {
         row.add(static_cast<unsigned>(i % 16));
         return fromPalette(i % 16, 255);
     },
     [](PngRecipe& recipe) { recipe.palette = rainbow(16); }},
    {"Palette2WithPartialTrns", PNG_COLOR_TYPE_PALETTE, 2, false,
     [](int i, RowPacker& row) {
         const int index = i % 4;
         row.add(static_cast<unsigned>(index));
         // Entries beyond the tRNS table are opaque.
         const std::uint8_t alpha[] = {0, 128, 255, 255};
         return fromPalette(index, alpha[index]);
     },
     [](PngRecipe& recipe) {
         recipe.palette = rainbow(4);
         // Two alpha values for four colours: indices 2 and 3 have none in the file.
         recipe.paletteAlpha = {0, 128};
     }},
    {"Grey1", PNG_COLOR_TYPE_GRAY, 1, false,
     [](int i, RowPacker& row) {
         // The first row is 1,0,0,1,0,0,1,0,0, stored as 0x92 0x00 with seven padding bits that
         // must not be decoded as pixels.
         const unsigned v = static_cast<unsigned>(i % 3 == 0);
         row.add(v);
         const auto g = static_cast<std::uint8_t>(v * 255);
         return Rgba{g, g, g, 255};
     },
     nullptr},
    {"Grey4", PNG_COLOR_TYPE_GRAY, 4, false,
     [](int i, RowPacker& row) {
         const unsigned v = static_cast<unsigned>(i % 16);
         row.add(v);
         // 17 stretches 0..15 onto the full 0..255: 15 gives 255 and 9 gives 153.
         const auto g = static_cast<std::uint8_t>(v * 17);
         return Rgba{g, g, g, 255};
     },
     nullptr},
    {"Grey8WithTransparentGrey", PNG_COLOR_TYPE_GRAY, 8, false,
     [](int i, RowPacker& row) {
         // Cycles through 0, 60, 120, 180 and 240; only 120 matches the transparent grey set
         // below. Its colour must survive with alpha 0.
         const unsigned v = static_cast<unsigned>(i % 5) * 60;
         row.add(v);
         const auto g = static_cast<std::uint8_t>(v);
         return Rgba{g, g, g, static_cast<std::uint8_t>(v == 120 ? 0 : 255)};
     },
     [](PngRecipe& recipe) {
         recipe.hasTransparentColor = true;
         recipe.transparentColor.gray = 120;
     }},
    {"GreyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false,
     [](int i, RowPacker& row) {
         const auto g = static_cast<std::uint8_t>(i * 4);
         const auto a = static_cast<std::uint8_t>(250 - i * 3);
         row.add(g);
         row.add(a);
         return Rgba{g, g, g, a};
     },
     nullptr},
    {"Grey16", PNG_COLOR_TYPE_GRAY, 16, false,
     [](int i, RowPacker& row) {
         // Large values matter here: from i = 51 on, the extra added by `wide` carries into the
         // high byte, so a decoder that drops the low byte fails.
         const auto g = static_cast<std::uint8_t>(i * 4 + 1);
         row.add(wide(g, i));
         return Rgba{g, g, g, 255};
     },
     nullptr},
    {"Rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false,
     [](int i, RowPacker& row) {
         const Rgba p{static_cast<std::uint8_t>(i * 4), static_cast<std::uint8_t>(200 - i),
                      static_cast<std::uint8_t>(i + 50), static_cast<std::uint8_t>(i * 3 + 7)};
         for (unsigned s : {p.r, p.g, p.b, p.a})
             row.add(wide(s, i));
         return p;
     },
     nullptr},
    {"Rgb16WithTransparentColour", PNG_COLOR_TYPE_RGB, 16, false,
     [](int i, RowPacker& row) {
         const bool hole = i % 4 == 1;
         // Other pixels cannot match the transparent colour by accident, since their green is at
         // least 9 * 257 = 2313 and not 2000.
         const unsigned r = hole ? 1000 : wide(static_cast<unsigned>(i), i);
         row.add(r);
         row.add(hole ? 2000 : wide(9, i));
         row.add(hole ? 3000 : wide(99, i));
         // Dividing by 257 gives about 3.89, 7.78 and 11.67, which round to 4, 8 and 12; the high
         // bytes alone would be 3, 7 and 11.
         if (hole)
             return Rgba{4, 8, 12, 0};  // 1000, 2000, 3000 scaled to 8 bits
         return Rgba{static_cast<std::uint8_t>(i), 9, 99, 255};
     },
     [](PngRecipe& recipe) {
         recipe.hasTransparentColor = true;
         // The key is given in full 16-bit samples, so it has to be compared before the pixels are
         // reduced to 8 bits.
         recipe.transparentColor.red = 1000;
         recipe.transparentColor.green = 2000;
         recipe.transparentColor.blue = 3000;
     }},
    {"InterlacedRgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, true,
     [](int i, RowPacker& row) {
         const Rgba p{static_cast<std::uint8_t>(i * 5), static_cast<std::uint8_t>(i),
                      static_cast<std::uint8_t>(255 - i * 2), static_cast<std::uint8_t>(i * 4)};
         for (unsigned s : {p.r, p.g, p.b, p.a})
             row.add(s);
         return p;
     },
     nullptr},
    {"InterlacedPalette4WithTrns", PNG_COLOR_TYPE_PALETTE, 4, true,
     [](int i, RowPacker& row) {
         // 7 and 16 share no factor, so any 16 consecutive pixels use every index once, in the
         // order 0, 7, 14, 5 and so on. A pixel put in the wrong place by the interlace passes is
         // then likely to differ from its neighbours.
         const int index = (i * 7) % 16;
         row.add(static_cast<unsigned>(index));
         return fromPalette(index, static_cast<std::uint8_t>(index * 16));
     },
     [](PngRecipe& recipe) {
         recipe.palette = rainbow(16);
         for (int k = 0; k < 16; ++k)
             recipe.paletteAlpha.push_back(static_cast<png_byte>(k * 16));
     }},
};

class ImageDecodes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ImageDecodes, ToStraightRgba8) {
    const DecodeCase& c = GetParam();
    PngRecipe recipe;
    recipe.width = kWidth;
    recipe.height = kHeight;
    recipe.colorType = c.colorType;
    recipe.bitDepth = c.bitDepth;
    recipe.interlaced = c.interlaced;
    if (c.extra)
        c.extra(recipe);
    std::vector<Rgba> expected;
    for (int y = 0; y < kHeight; ++y) {
        // A new packer for each row, because PNG rows start on a byte boundary whatever the bit
        // depth.
        RowPacker row(c.bitDepth);
        for (int x = 0; x < kWidth; ++x)
            expected.push_back(c.pixel(y * kWidth + x, row));
        recipe.rows.push_back(row.take());
    }
    const std::vector<std::uint8_t> file = storagetest::writePng(recipe);
    // An empty result means libpng refused the recipe, which is a mistake in the case and not in
    // the decoder.
    ASSERT_FALSE(file.empty());

    Image image;
    ASSERT_TRUE(image.loadPngData(file.data(), file.size(), c.name));
    ASSERT_EQ(image.width(), kWidth);
    ASSERT_EQ(image.height(), kHeight);
    ASSERT_EQ(image.byteSize(), static_cast<std::size_t>(kWidth * kHeight * 4));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgba e = expected[static_cast<std::size_t>(y * kWidth + x)];
            // Each channel is widened before the shift, as a red of 128 or more shifted by 24
            // would not fit in an int.
            const std::uint32_t want = (std::uint32_t{e.r} << 24) | (std::uint32_t{e.g} << 16) |
                                       (std::uint32_t{e.b} << 8) | e.a;
            ASSERT_EQ(image.pixelRGBA(x, y), want)
                << "pixel " << x << "," << y << std::hex << " got " << image.pixelRGBA(x, y);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ColourTypes, ImageDecodes, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Meant for small images: `height` may be at most 9, since at y = 9 the green value is 270 and
// would spill into red. Alpha rises by 9 per pixel from 0 at the top left, modulo 256.
Image gradient(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Colour under zero alpha too: straight alpha must keep it.
            image.setPixelRGBA(x, y,
                               (static_cast<std::uint32_t>(x * 20) << 24) |
                                   (static_cast<std::uint32_t>(y * 30) << 16) |
                                   (static_cast<std::uint32_t>(200) << 8) |
                                   static_cast<std::uint32_t>((x + y * width) * 9 % 256));
        }
    }
    return image;
}

std::vector<std::uint8_t> goodPng() {
    return gradient(kWidth, kHeight).encodePng();
}

// Returns where the chunk starts, at its 4-byte length, with the type 4 bytes further on. It scans
// byte by byte from behind the 8-byte signature and takes the first match. 0 means not found,
// which no real chunk can have as its offset.
std::size_t chunkOffset(const std::vector<std::uint8_t>& file, const char* type) {
    for (std::size_t i = 8; i + 8 <= file.size(); ++i) {
        if (std::memcmp(&file[i + 4], type, 4) == 0)
            return i;
    }
    return 0;
}

// The good file with its header (CRC recomputed, so libpng accepts it) claiming another size;
// the pixel data stays that of the small image.
std::vector<std::uint8_t> withForgedSize(std::uint32_t width, std::uint32_t height) {
    auto file = goodPng();
    // From this offset the width is at 8, the height at 12 and the CRC at 21, after the 13 bytes
    // of header data.
    const std::size_t ihdr = chunkOffset(file, "IHDR");
    for (int k = 0; k < 4; ++k) {
        // PNG stores numbers with the high byte first: 4097 is written as 00 00 10 01.
        const auto shift = static_cast<unsigned>(24 - 8 * k);
        file[ihdr + 8 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(width >> shift);
        file[ihdr + 12 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(height >> shift);
    }
    // The CRC covers the 4 type bytes and the 13 data bytes, but not the length.
    const uLong crc = crc32(0, &file[ihdr + 4], 17);
    for (int k = 0; k < 4; ++k) {
        file[ihdr + 21 + static_cast<std::size_t>(k)] =
            static_cast<std::uint8_t>(crc >> (24 - 8 * k));
    }
    return file;
}

struct CorruptCase {
    const char* name;
    // A function rather than the bytes themselves, so a file is encoded when its test runs and not
    // while the table is initialised.
    std::function<std::vector<std::uint8_t>()> bytes;
};

std::vector<std::uint8_t> truncated(std::size_t keep) {
    auto file = goodPng();
    // A `keep` beyond the end leaves the file whole.
    file.resize(std::min(keep, file.size()));
    return file;
}

std::vector<std::uint8_t> truncatedFromEnd(std::size_t drop) {
    auto file = goodPng();
    // `drop` must not exceed the file size, or the unsigned subtraction wraps to a huge length.
    file.resize(file.size() - drop);
    return file;
}

// The cuts follow the PNG layout: 8 bytes are the signature, 20 stop between width and height, and
// 33 end just after the header's CRC. The closing chunk is 12 bytes, so the two cuts from the end
// leave all pixel data in place and must be rejected all the same.
const CorruptCase kCorruptCases[] = {
    {"Empty", [] { return std::vector<std::uint8_t>(); }},
    {"NotAPng", [] { return std::vector<std::uint8_t>{'G', 'I', 'F', '8', '9', 'a', 1, 2, 3}; }},
    {"SignatureOnly", [] { return truncated(8); }},
    {"CutInHeader", [] { return truncated(20); }},
    {"CutAfterHeader", [] { return truncated(33); }},
    {"CutInPixelData", [] { return truncated(goodPng().size() / 2); }},
    {"MissingEndChunk", [] { return truncatedFromEnd(12); }},
    {"CutInEndChunk", [] { return truncatedFromEnd(1); }},
    {"FlippedPixelByte",
     [] {
         auto file = goodPng();
         // Lands in the compressed data, two bytes past its start. The chunk's CRC is left as it
         // was and no longer matches.
         file[chunkOffset(file, "IDAT") + 10] ^= 0x5A;
         return file;
     }},
    {"FlippedHeaderByte",
     [] {
         auto file = goodPng();
         // Hits the second byte of the width, turning 9 into 65545, again with the old CRC.
         file[chunkOffset(file, "IHDR") + 9] ^= 0x01;
         return file;
     }},
    // A valid header claiming 100000 x 100000 pixels: refused before anything that size is
    // allocated.
    {"ForgedHugeSize", [] { return withForgedSize(100000, 100000); }},
};

class ImageRejects : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(ImageRejects, WithOneLogLineNamingTheFile) {
    const auto bytes = GetParam().bytes();
    Image image = gradient(2, 2);  // loading must also clear what was there
    LogCapture log;
    EXPECT_FALSE(image.loadPngData(bytes.data(), bytes.size(), "broken/picture.png"));
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(image.width(), 0);
    // Exactly one line: libpng's own errors and warnings must not add others.
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.last().find("broken/picture.png"), std::string::npos) << log.last();
}

INSTANTIATE_TEST_SUITE_P(Corrupt, ImageRejects, ::testing::ValuesIn(kCorruptCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Sizes are checked from the header, before libpng allocates anything: a side above the
// largest texture, or more decoded bytes than the budget, gives one line with the file and
// its size. Within both limits the file goes on to the decoder (which then finds the
// forged data too short).
struct SizeLimitCase {
    const char* name;
    // 0 stands for the default limit.
    int maxSide;
    std::uint32_t width, height;
    const char* logPart;  // null: not refused for its size
};

// The side limit is inclusive, so 4096 passes and 4097 does not. The budget counts 4 bytes per
// pixel: 8192 x 8192 is 256 MB, while 4097 x 4096 is 16 KB over 64 MB and is reported as 65, so
// the figure is rounded up.
const SizeLimitCase kSizeLimitCases[] = {
    {"SideAboveTheDefault", 0, 4097, 16,
     "4097 x 16 pixels, a side above the largest texture of 4096 pixels"},
    {"TallSideAboveTheDefault", 0, 1, 4097, "1 x 4097 pixels, a side above"},
    {"SideAboveTheDevice", 2048, 2049, 2,
     "2049 x 2 pixels, a side above the largest texture "
     "of 2048 pixels"},
    {"AllowedByALargerDevice", 16384, 4097, 16, nullptr},
    {"BeyondTheMemoryBudget", 16384, 8192, 8192,
     "8192 x 8192 pixels, 256 MB decoded, above the budget of 64 MB"},
    {"JustAboveTheBudget", 16384, 4097, 4096, "4097 x 4096 pixels, 65 MB decoded"},
    {"AtTheLimits", 0, 4096, 1, nullptr},
};

class ImageSizeLimits : public ::testing::TestWithParam<SizeLimitCase> {
protected:
    // Runs even when an assertion stops the test early, so a changed limit cannot leak into later
    // tests.
    void TearDown() override { Image::setMaxSide(0); }
};

TEST_P(ImageSizeLimits, AreCheckedFromTheHeader) {
    const SizeLimitCase& c = GetParam();
    Image::setMaxSide(c.maxSide);
    const auto file = withForgedSize(c.width, c.height);
    Image image;
    LogCapture log;
    // Loading fails in every case, because the pixel data is still that of the 9 x 7 image. Only
    // the logged reason tells a size refusal from a decoder error.
    EXPECT_FALSE(image.loadPngData(file.data(), file.size(), "forged/header.png"));
    EXPECT_TRUE(image.empty());
    ASSERT_EQ(log.count(), 1u);
    EXPECT_NE(log.last().find("Cannot load image forged/header.png: "), std::string::npos)
        << log.last();
    // The size messages contain the word "pixels", so its absence shows that the file got past
    // both limits.
    if (c.logPart)
        EXPECT_NE(log.last().find(c.logPart), std::string::npos) << log.last();
    else
        EXPECT_EQ(log.last().find("pixels"), std::string::npos) << log.last();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ImageSizeLimits, ::testing::ValuesIn(kSizeLimitCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Image, TheSideLimitDefaultsTo4096) {
    Image::setMaxSide(0);
    EXPECT_EQ(Image::maxSide(), 4096);
    Image::setMaxSide(8192);
    EXPECT_EQ(Image::maxSide(), 8192);
    // Zero and negative values both select the default; ending on one also leaves the default in
    // place for later tests.
    Image::setMaxSide(-1);
    EXPECT_EQ(Image::maxSide(), Image::kDefaultMaxSide);
}

TEST(Image, GoodFileDecodesSoTheCorruptCasesAreMeaningful) {
    const auto file = goodPng();
    Image image;
    EXPECT_TRUE(image.loadPngData(file.data(), file.size(), "good"));
    // The pixel at 3,2 is 0x3C3CC8BD: red and green 60, blue 200, alpha 21 * 9 = 189.
    EXPECT_EQ(image.pixelRGBA(3, 2), gradient(kWidth, kHeight).pixelRGBA(3, 2));
}

TEST(Image, PixelAccessOutsideTheImageIsZeroAndIgnored) {
    Image image(2, 3);
    EXPECT_EQ(image.byteSize(), 24u);
    // A new image starts out as transparent black.
    EXPECT_EQ(image.pixelRGBA(1, 2), 0u);
    image.setPixelRGBA(1, 2, 0x11223344u);
    // Column 2 is the first one outside. Without a check on x, this write would land on the pixel
    // at 0,1 of the next row.
    image.setPixelRGBA(2, 0, 0xFFFFFFFFu);
    image.setPixelRGBA(-1, 0, 0xFFFFFFFFu);
    EXPECT_EQ(image.pixelRGBA(1, 2), 0x11223344u);
    // Row 2, column 1 of a 2-wide image is pixel 5, so its red byte is at offset 20: rows are
    // stored without padding, red first.
    EXPECT_EQ(image.data()[(2 * 2 + 1) * 4], 0x11);
    EXPECT_EQ(image.pixelRGBA(2, 0), 0u);
    EXPECT_EQ(image.pixelRGBA(0, 3), 0u);
    EXPECT_TRUE(Image(0, 5).empty());
    EXPECT_TRUE(Image(-3, 5).empty());
}

class ImageFiles : public storagetest::StorageFixture {};

TEST_F(ImageFiles, SaveThenLoadKeepsEveryPixelAndAlpha) {
    const Image original = gradient(13, 6);
    const std::string path = writable("Save_Temp.png");
    ASSERT_TRUE(original.savePng(path));
    Image back;
    ASSERT_TRUE(back.loadFile(path));
    ASSERT_EQ(back.width(), 13);
    ASSERT_EQ(back.height(), 6);
    // Compares the raw buffers, so colour hidden under zero alpha counts too.
    EXPECT_EQ(std::memcmp(back.data(), original.data(), original.byteSize()), 0);
    EXPECT_EQ(back.pixelRGBA(0, 0) & 0xFF, 0u);  // a fully transparent pixel survived
}

TEST_F(ImageFiles, SavingReplacesTheOldFileAtomically) {
    const std::string path = writable("Image_Save.png");
    ASSERT_TRUE(gradient(4, 4).savePng(path));
    // 4 x 4 and 8 x 2 hold the same number of pixels, so the width is what shows which picture was
    // kept.
    ASSERT_TRUE(gradient(8, 2).savePng(path));
    Image back;
    ASSERT_TRUE(back.loadFile(path));
    EXPECT_EQ(back.width(), 8);
    EXPECT_EQ(m_writable.entries(), std::vector<std::string>{"Image_Save.png"});
}

TEST_F(ImageFiles, FailuresLogOneLineAndReturnFalse) {
    // The log is not cleared between the steps, so the expected counts add up: 1, 2, 3.
    LogCapture log;
    // An image without pixels cannot be encoded and is reported as a failure.
    EXPECT_FALSE(Image().savePng(writable("empty.png")));
    EXPECT_EQ(log.count(), 1u);
    EXPECT_FALSE(gradient(2, 2).savePng(writable("missing/folder/x.png")));
    EXPECT_EQ(log.count(), 2u);
    EXPECT_NE(log.last().find("missing/folder/x.png"), std::string::npos);

    Image image;
    // Reading the file and decoding it are separate steps, yet a missing file must give one line
    // in total.
    EXPECT_FALSE(image.loadFile("no_such_image.png"));
    ASSERT_EQ(log.count(), 3u);
    EXPECT_NE(log.last().find("no_such_image.png"), std::string::npos);
}

TEST_F(ImageFiles, RelativeNamesLoadFromTheResourceRoot) {
    storagetest::writeBytes(asset("ui/button.png"), gradient(3, 3).encodePng());
    Image image;
    ASSERT_TRUE(image.loadFile("ui/button.png"));
    EXPECT_EQ(image.width(), 3);
    // The recorded name shows that the image was looked up through `FileUtils` as a relative asset
    // name.
    EXPECT_EQ(FileUtils::getInstance()->requestedNames(),
              std::vector<std::string>{"ui/button.png"});
}

}  // namespace
}  // namespace kiln
