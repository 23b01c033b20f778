#pragma once

#include <charconv>

namespace kiln {

// Floating-point std::to_chars / std::from_chars with the standard's meaning, for every
// standard library the engine is built with: the library's own where it has them, and
// otherwise an exact equivalent built on the C library's correctly rounded printf and
// strtod (the libc++ of the browser build has integer charconv only).
//
// toChars: the shortest text that reads back as the same value, in the fixed or scientific
// form, whichever is shorter (fixed on a tie), as std::to_chars(first, last, value).
// toCharsFixed: the same in the fixed form, as std::to_chars(..., chars_format::fixed).
// fromChars: std::from_chars(first, last, value) in the general format: no leading
// whitespace or '+', "inf", "infinity" and "nan" accepted; out of range leaves `value`.
std::to_chars_result toChars(char* first, char* last, double value);
std::to_chars_result toChars(char* first, char* last, float value);
std::to_chars_result toCharsFixed(char* first, char* last, double value);
std::to_chars_result toCharsFixed(char* first, char* last, float value);
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);

// The fallback itself, whatever the library has, so the native build can check it against
// the library's own.
namespace portable {
std::to_chars_result toChars(char* first, char* last, double value);
std::to_chars_result toChars(char* first, char* last, float value);
std::to_chars_result toCharsFixed(char* first, char* last, double value);
std::to_chars_result toCharsFixed(char* first, char* last, float value);
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);
}  // namespace portable

}  // namespace kiln
