/*
 * Turns values into JSON text and assembles that text into arrays and objects. Strings are checked
 * byte by byte as UTF-8 and escaped, and numbers are printed in a short form that reads back
 * exactly. JsonObject appends each finished member to one growing string that starts as an open
 * brace. The closing brace is added only in the copy that str() returns, so members can still be
 * added after str() has been called.
 */
#include "Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace tuvrina::player {

namespace {

// Length of the valid UTF-8 sequence starting at `i`, or 0 when the bytes there are not one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i) {
    // Going through unsigned char matters: where char is signed, a byte such as 0xE2 would be
    // negative and the comparison with 0x80 would take it for ASCII.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    // Smallest code point that needs this many bytes. C0 AF decodes to 0x2F, below the two-byte
    // minimum of 0x80, so it is refused as overlong.
    unsigned minimum = 0;
    unsigned code = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, code = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, code = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused here, before the loop would read past
    // it.
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82, then
        // 0x20AC.
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// The shortest form that reads back as `value`: plain digits for the coordinates, scales and
// times a trace holds (100000, not 1e+05), the exponent form only for extreme magnitudes.
template <class T>
std::string shortest(T value) {
    char buffer[64];
    const T magnitude = value < 0 ? -value : value;
    // Fixed notation is limited to this range so the digits fit the buffer; a value like 1e300
    // would need about 300 of them. Zero falls outside the range, but both callers handle it
    // first.
    const bool plain = magnitude >= T(1e-6) && magnitude < T(1e15);
    const auto result =
        plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
              : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0) {
            // Only one byte is skipped, so decoding resumes at the very next one and a valid
            // character after a bad byte is kept. A lone E2 82 gives two replacement characters.
            out += "\\ufffd";
            ++i;
            continue;
        }
        // Valid multi-byte characters are copied unescaped; from here on c is a single ASCII byte.
        if (length > 1) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string jsonNumber(double value) {
    if (!std::isfinite(value))
        return "null";
    // -0 reads as 0 to every consumer; print it so.
    if (value == 0.0)
        return "0";
    return shortest(value);
}

std::string jsonNumber(float value) {
    if (!std::isfinite(value))
        return "null";
    if (value == 0.0f)
        return "0";
    return shortest(value);
}

std::string jsonArray(const std::vector<std::string>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            out += ',';
        out += values[i];
    }
    out += ']';
    return out;
}

void JsonObject::key(std::string_view name) {
    // The body holds just the opening brace until the first member, so a longer body means a comma
    // is due. Names are not compared with earlier ones: adding a name twice writes it twice.
    if (m_body.size() > 1)
        m_body += ',';
    m_body += jsonString(name);
    m_body += ':';
}

JsonObject& JsonObject::add(std::string_view name, std::string_view text) {
    key(name);
    m_body += jsonString(text);
    return *this;
}

JsonObject& JsonObject::add(std::string_view name, double value) {
    key(name);
    m_body += jsonNumber(value);
    return *this;
}

JsonObject& JsonObject::add(std::string_view name, float value) {
    key(name);
    m_body += jsonNumber(value);
    return *this;
}

JsonObject& JsonObject::add(std::string_view name, int value) {
    key(name);
    m_body += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::add(std::string_view name, unsigned value) {
    key(name);
    m_body += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::add(std::string_view name, bool value) {
    key(name);
    m_body += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::addRaw(std::string_view name, std::string_view json) {
    key(name);
    // The text goes in unquoted and unchecked, so malformed input would spoil the whole object.
    m_body += json;
    return *this;
}

}  // namespace tuvrina::player
