#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Json.h"
#include "JsonReader.h"

namespace tuvrina::player {
namespace {

TEST(JsonTest, StringsEscapeWhatJsonCannotHoldAndKeepUtf8) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\nnext\ttab\r", "\"line\\nnext\\ttab\\r\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\""},
        {"Zahnbürste ✓ 😀", "\"Zahnbürste ✓ 😀\""},
        // Bytes that are not UTF-8 become U+FFFD (a cut-off sequence just one).
        {"bad \xff byte", "\"bad \xef\xbf\xbd byte\""},
        {"cut \xe2\x9c", "\"cut \xef\xbf\xbd\""},
        {"overlong \xc0\xaf", "\"overlong \xef\xbf\xbd\xef\xbf\xbd\""},
        {"surrogate \xed\xa0\x80", "\"surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonString(c.in), c.out);
        EXPECT_TRUE(test::JsonReader::parse(jsonString(c.in))) << c.out;
    }
}

TEST(JsonTest, NumbersAreShortPlainAndReadBack) {
    EXPECT_EQ(jsonNumber(0.91f), "0.91");
    EXPECT_EQ(jsonNumber(100000.0f), "100000");
    EXPECT_EQ(jsonNumber(-0.0f), "0");
    EXPECT_EQ(jsonNumber(1.0 / 60.0), "0.016666666666666666");
    EXPECT_EQ(jsonNumber(384.5f), "384.5");
    EXPECT_EQ(jsonNumber(1e20), "1e+20");
    EXPECT_EQ(jsonNumber(std::numeric_limits<double>::quiet_NaN()), "null");
    EXPECT_EQ(jsonNumber(std::numeric_limits<float>::infinity()), "null");
    for (float v : {0.91f, 1.01f, 1e-7f, 123456.789f, -3.25f, 3e30f}) {
        const auto parsed = test::JsonReader::parse(jsonNumber(v));
        ASSERT_TRUE(parsed) << v;
        EXPECT_EQ(static_cast<float>(parsed->number), v);
    }
    EXPECT_EQ(jsonNumber(0.00001), "0.00001");
}

// A float prints as its own shortest digits, as std::to_chars gives them, over the range of
// coordinates, scales and opacities a trace or a dump holds.
TEST(JsonTest, FloatsPrintTheirOwnShortestDigits) {
    std::uint32_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1664525u + 1013904223u;
        const float v = static_cast<float>(state % 2000000u) / 997.0f - 1000.0f;
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
        ASSERT_EQ(jsonNumber(v), v == 0.0f ? "0" : std::string(buffer, end.ptr)) << v;
    }
}

TEST(JsonTest, ObjectsKeepTheirKeysInOrder) {
    JsonObject o;
    o.add("t", 0.5).add("ev", "effect").add("loop", true).add("id", 3u).add("n", -2);
    o.addRaw("args", jsonArray({jsonString("a"), "null", jsonNumber(1.5)}));
    EXPECT_EQ(o.str(),
              R"({"t":0.5,"ev":"effect","loop":true,"id":3,"n":-2,"args":["a",null,1.5]})");
    EXPECT_EQ(JsonObject().str(), "{}");
    // A value built with the library directly, and raw text that is not JSON kept as a string.
    JsonObject direct;
    direct.addValue("list", JsonValue::array({1, numberValue(0.25f)})).addRaw("bad", "{oops");
    EXPECT_EQ(direct.str(), R"({"list":[1,0.25],"bad":"{oops"})");
    EXPECT_EQ(jsonArray({}), "[]");
}

}  // namespace
}  // namespace tuvrina::player
