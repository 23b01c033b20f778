/*
 * Converts text in one forward pass each way, decoding a code point and encoding it again through
 * an append helper. Errors are dealt with while decoding, so the helpers receive encodable code
 * points and check nothing. After a bad sequence the pass goes on with the first byte or unit not
 * yet consumed, so the text behind it is kept.
 */
#include "platform/TextUtf16.h"

#include <cstdint>

namespace kiln {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC takes this branch and becomes E2 82 AC: 2, 0x02 and 0x2C are its bit groups from
        // high to low.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        // U+1F600 leaves 0xF600 here; its upper bits 0x3D give D83D and its low ten bits 0x200
        // give DE00.
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

bool isContinuation(std::uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: each unit written uses up at least one byte, and a four-byte sequence
    // gives two units.
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Length of the sequence and the bounds of its second byte (which rule out overlong
        // forms, surrogates and values above U+10FFFF in one check).
        std::size_t length = 0;
        std::uint8_t low = 0x80, high = 0xBF;
        char32_t c = 0;
        // C0 and C1 could only start overlong forms of ASCII, so they go to the last branch, as do
        // stray continuation bytes and F5 and above.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            // ED A0 80 would decode to the surrogate U+D800; A0 is above 9F, so it is refused at
            // the second byte.
            if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F;
        } else {
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        // Consume the longest valid prefix; an incomplete sequence is one replacement.
        std::size_t consumed = 1;
        bool complete = true;
        for (; consumed < length; ++consumed) {
            if (i + consumed >= n) {
                complete = false;
                break;
            }
            const auto byte = static_cast<std::uint8_t>(text[i + consumed]);
            // Only the second byte has narrowed bounds; later ones may be any continuation byte.
            const bool ok = consumed == 1 ? (byte >= low && byte <= high) : isContinuation(byte);
            if (!ok) {
                complete = false;
                break;
            }
            c = (c << 6) | (byte & 0x3F);
        }
        appendUtf16(out, complete ? c : kReplacement);
        // The byte that broke the sequence is not consumed. E2 82 41 gives one U+FFFD for the
        // first two bytes, and 41 is then read afresh as "A".
        i += consumed;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // Exact for ASCII; other text makes the string grow, by up to three bytes for a unit.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // The length is tested before text[i + 1] is read, so a high surrogate at the very end
        // falls to the next branch.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            const char32_t c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                               (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            appendUtf8(out, c);
            // Skips the low half, which would otherwise be visited next and replaced as unpaired.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace kiln
