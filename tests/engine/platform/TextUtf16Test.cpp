#include "platform/TextUtf16.h"

#include <gtest/gtest.h>

#include <string>

namespace kiln {
namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

// Well-formed text converts exactly both ways, including the characters Java's modified
// UTF-8 writes differently (U+0000 and the supplementary planes).
class TextUtf16RoundTrip : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(TextUtf16RoundTrip, ConvertsBothWays) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextUtf16RoundTrip,
    ::testing::Values(Utf8Case{"Empty", "", u""},
                      Utf8Case{"Ascii", "Image_Save.png", u"Image_Save.png"},
                      Utf8Case{"EmbeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                      Utf8Case{"TwoByte", "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
                      Utf8Case{"ThreeByte", "\xE2\x82\xAC", u"\u20AC"},
                      Utf8Case{"LastBmp", "\xEF\xBF\xBF", u"\uFFFF"},
                      Utf8Case{"Supplementary", "\xF0\x9F\xA6\xB7", u"\U0001F9B7"},
                      Utf8Case{"MaxCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"}),
    [](const auto& param) { return std::string(param.param.name); });

struct MalformedUtf8Case {
    const char* name;
    std::string utf8;
    std::u16string expected;
};

// Each ill-formed sequence becomes one U+FFFD and decoding resumes at the next byte that can
// start a sequence.
class TextUtf16Malformed : public ::testing::TestWithParam<MalformedUtf8Case> {};

TEST_P(TextUtf16Malformed, ReplacesIllFormedSequences) {
    EXPECT_EQ(utf8ToUtf16(GetParam().utf8), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextUtf16Malformed,
    ::testing::Values(MalformedUtf8Case{"StrayContinuation", "a\x80z", u"a\uFFFDz"},
                      MalformedUtf8Case{"TruncatedAtEnd", "a\xE2\x82", u"a\uFFFD"},
                      MalformedUtf8Case{"TruncatedBeforeAscii", "\xE2\x82z", u"\uFFFDz"},
                      MalformedUtf8Case{"OverlongTwoByte", "\xC0\xAF", u"\uFFFD\uFFFD"},
                      MalformedUtf8Case{"OverlongThreeByte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
                      // Modified UTF-8's encoding of U+0000.
                      MalformedUtf8Case{"ModifiedUtf8Nul", "\xC0\x80", u"\uFFFD\uFFFD"},
                      // A surrogate encoded on its own (CESU-8 / modified UTF-8 style).
                      MalformedUtf8Case{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                      MalformedUtf8Case{"AboveMax", "\xF4\x90\x80\x80",
                                        u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      MalformedUtf8Case{"InvalidLead", "\xFF\xFE", u"\uFFFD\uFFFD"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(TextUtf16, UnpairedSurrogatesBecomeReplacementCharacters) {
    const std::u16string lone = {u'a', char16_t(0xD83E), u'b', char16_t(0xDDB7), char16_t(0xD83E)};
    EXPECT_EQ(utf16ToUtf8(lone),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD");
    // Low surrogate before high surrogate is not a pair either.
    const std::u16string reversed = {char16_t(0xDDB7), char16_t(0xD83E)};
    EXPECT_EQ(utf16ToUtf8(reversed), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace kiln
