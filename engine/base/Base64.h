#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

// Standard Base64 (RFC 4648 alphabet). Whitespace anywhere is skipped and padding is optional;
// false on any other character, on data after the padding, or on a dangling single digit.
bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out);

// Encodes with padding and without line breaks.
std::string encodeBase64(const std::vector<std::uint8_t>& bytes);

}  // namespace kiln
