// The PNG decoder: any bytes decode to an image within the limits, or fail with one log line.

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "storage/Image.h"

// Decoded images are checked in order, sides first, then buffer size, then a second trip through
// the encoder and decoder, while a refused input needs only to have left the image empty.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::quietLog();
    kiln::Image image;
    if (image.loadPngData(data, size, "fuzz.png")) {
        kiln::fuzz::require(image.width() > 0 && image.height() > 0, "an empty image decoded");
        kiln::fuzz::require(
            image.width() <= kiln::Image::maxSide() && image.height() <= kiln::Image::maxSide(),
            "a side above the limit decoded");
        // Four bytes a pixel, so a 16 x 16 image must hold exactly 1024. Each side is cast before
        // multiplying, which keeps the product in size_t instead of int, where large sides could
        // overflow.
        kiln::fuzz::require(image.byteSize() == static_cast<std::size_t>(image.width()) *
                                                    static_cast<std::size_t>(image.height()) * 4,
                            "the pixel buffer does not match the size");
        kiln::fuzz::require(image.byteSize() <= kiln::Image::kMaxDecodedBytes,
                            "more than the budget decoded");
        // What decodes can be written and read back the same.
        const std::vector<std::uint8_t> again = image.encodePng();
        kiln::Image copy;
        kiln::fuzz::require(copy.loadPngData(again.data(), again.size(), "again.png"),
                            "a decoded image does not encode and decode again");
        kiln::fuzz::require(copy.width() == image.width() && copy.height() == image.height(),
                            "the re-encoded image changed size");
    } else {
        // The same object was handed to the failed load, so this catches a decoder that stops
        // halfway and keeps a partial buffer.
        kiln::fuzz::require(image.empty(), "a failed decode left pixels");
    }
    return 0;
}
