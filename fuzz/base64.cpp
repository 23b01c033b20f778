// Base64: any text decodes or is refused; what decodes encodes to text that decodes to the
// same bytes, and any bytes encode and decode unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "base/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::quietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::uint8_t> decoded;
    if (kiln::decodeBase64(text, decoded)) {
        std::vector<std::uint8_t> again;
        kiln::fuzz::require(
            kiln::decodeBase64(kiln::encodeBase64(decoded), again) && again == decoded,
            "decoded bytes do not survive encoding");
    }
    const std::vector<std::uint8_t> bytes(data, data + size);
    std::vector<std::uint8_t> back;
    kiln::fuzz::require(kiln::decodeBase64(kiln::encodeBase64(bytes), back) && back == bytes,
                        "bytes do not survive encoding and decoding");
    return 0;
}
