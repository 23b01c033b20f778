#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kiln {

// Locale-independent number reading and writing ("." is always the decimal point), shared by
// the plist reader and writer, the sprite-sheet strings and the settings store.

// The whole text (surrounding ASCII whitespace allowed, optional sign) must be a number.
bool parseDoubleText(std::string_view text, double& out);
bool parseInt64Text(std::string_view text, std::int64_t& out);
// Reads the number at the start of the text (after whitespace), like atof: "12abc" gives 12.
// `consumed` (optional) receives the characters used, including the leading whitespace.
bool parseDoublePrefix(std::string_view text, double& out, std::size_t* consumed = nullptr);

// Shortest text that reads back as the same double.
std::string formatDouble(double value);

// Truncates toward zero, clamping to the int64 range; NaN gives `fallback`.
std::int64_t truncateToInt64(double value, std::int64_t fallback);

std::string_view trimAsciiSpace(std::string_view text);

}  // namespace kiln
