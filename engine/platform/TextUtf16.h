#pragma once

#include <string>
#include <string_view>

namespace kiln {

// Conversions between the engine's UTF-8 strings and the UTF-16 of Java strings. Java's own
// "modified UTF-8" is never used: it encodes U+0000 and characters outside the basic plane
// differently from standard UTF-8, so strings cross the JNI boundary as UTF-16 instead.
//
// Malformed input never fails: each ill-formed UTF-8 sequence (a stray continuation byte, a
// truncated or overlong sequence, an encoded surrogate, a value above U+10FFFF) and each
// unpaired UTF-16 surrogate becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace kiln
