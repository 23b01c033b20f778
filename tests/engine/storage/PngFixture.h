#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

namespace kiln::storagetest {

// A PNG to write with libpng directly, in any colour type and bit depth, so the decoder is
// tested against files it did not write itself.
struct PngRecipe {
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;  // tRNS of a palette image
    bool hasTransparentColor = false;    // tRNS of a grey or RGB image
    png_color_16 transparentColor{};
    std::vector<std::vector<png_byte>> rows;  // packed rows as stored in the file
};

namespace detail {
inline void pngFixtureError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
inline void pngFixtureWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
inline void pngFixtureFlush(png_structp) {}
}  // namespace detail

// The file bytes, or an empty vector when libpng refuses the recipe.
inline std::vector<std::uint8_t> writePng(const PngRecipe& recipe) {
    std::vector<std::uint8_t> out;
    std::vector<png_bytep> rowPointers;
    for (const auto& row : recipe.rows)
        rowPointers.push_back(const_cast<png_bytep>(row.data()));
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, detail::pngFixtureError, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return out;
    }
    png_set_write_fn(png, &out, detail::pngFixtureWrite, detail::pngFixtureFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(recipe.width),
                 static_cast<png_uint_32>(recipe.height), recipe.bitDepth, recipe.colorType,
                 recipe.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!recipe.palette.empty()) {
        png_set_PLTE(png, info, recipe.palette.data(), static_cast<int>(recipe.palette.size()));
    }
    if (!recipe.paletteAlpha.empty()) {
        png_set_tRNS(png, info, recipe.paletteAlpha.data(),
                     static_cast<int>(recipe.paletteAlpha.size()), nullptr);
    } else if (recipe.hasTransparentColor) {
        png_set_tRNS(png, info, nullptr, 0, &recipe.transparentColor);
    }
    png_write_info(png, info);
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace kiln::storagetest
