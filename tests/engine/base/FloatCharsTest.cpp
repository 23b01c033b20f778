/*
 * Checks the conversion between floating-point numbers and text in both directions. Two tables pin
 * down exact texts, error codes and stopping points; after that a shared generator feeds thousands
 * of values through a round trip. Where the standard library has its own floating-point charconv,
 * the same generator compares the portable fallback with it, character by character and value by
 * value.
 */
#include "base/FloatChars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace kiln {
namespace {

// The text toChars (or toCharsFixed) gives.
template <class T>
std::string text(T value, bool fixedForm) {
    // The fixed form is the long one: the largest double has 309 digits before the point, and
    // 5e-324 takes 326 characters.
    char buffer[512];
    const auto result = fixedForm ? toCharsFixed(buffer, buffer + sizeof buffer, value)
                                  : toChars(buffer, buffer + sizeof buffer, value);
    EXPECT_EQ(result.ec, std::errc());
    // The converters report the end through ptr, so the length comes from there and not from a
    // terminating zero.
    return std::string(buffer, result.ptr);
}
template <class T>
std::string shortest(T value) {
    return text(value, false);
}
template <class T>
std::string fixed(T value) {
    return text(value, true);
}

// The texts the standard's rules give, in every build (the browser's uses the fallback).
TEST(FloatChars, FormatsAsTheStandardSays) {
    struct Case {
        double value;
        const char* general;
        const char* fixed;
    };
    // The general form takes the shorter of plain and scientific notation, and plain on a tie.
    // 100000 needs six characters against five for 1e+05, so it turns scientific; 0.001 and 1e-03
    // both need five, so it stays plain. In fixed form 1e23 shows the exact value of the nearest
    // double, hence 99999999999999991611392.
    const Case cases[] = {
        {0.0, "0", "0"},
        {-0.0, "-0", "-0"},
        {1.0, "1", "1"},
        {0.1, "0.1", "0.1"},
        {-2.5, "-2.5", "-2.5"},
        {100000.0, "1e+05", "100000"},
        {123456.0, "123456", "123456"},
        {1e-7, "1e-07", "0.0000001"},
        {0.001, "0.001", "0.001"},
        {1.0 / 3.0, "0.3333333333333333", "0.3333333333333333"},
        {1e21, "1e+21", "1000000000000000000000"},
        {1e23, "1e+23", "99999999999999991611392"},
        {5e-324, "5e-324", nullptr},
        {1.7976931348623157e308, "1.7976931348623157e+308", nullptr},
        {std::numeric_limits<double>::infinity(), "inf", "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf", "-inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortest(c.value), c.general) << c.general;
        // A null marks rows whose fixed text is too long to spell out here.
        if (c.fixed) {
            EXPECT_EQ(fixed(c.value), c.fixed) << c.general;
        }
    }
    // The float overload must stop at the digits a float needs. Widened to double first, the same
    // value would print as 0.9100000262260437.
    EXPECT_EQ(shortest(0.91f), "0.91");
    EXPECT_EQ(shortest(16777216.0f), "16777216");
    EXPECT_EQ(shortest(1e10f), "1e+10");
    EXPECT_EQ(fixed(1e10f), "10000000000");
    EXPECT_EQ(shortest(std::nanf("")), "nan");
    char tiny[3];
    // 0.125 needs five characters and only three are available.
    EXPECT_EQ(toChars(tiny, tiny + sizeof tiny, 0.125).ec, std::errc::value_too_large);
}

TEST(FloatChars, ReadsAsTheStandardSays) {
    struct Case {
        const char* text;
        std::errc error;
        std::size_t used;
        double value;
    };
    // The used column counts the characters consumed. An exponent without digits is left unread,
    // so "1e+" gives 1.0 after one character, and "0x10" reads as 0 and stops at the x.
    // Out-of-range texts are consumed whole although they yield no value, but "0e-400" is a plain
    // zero and no underflow.
    const Case cases[] = {
        {"1.5", std::errc(), 3, 1.5},
        {"-0.25e2x", std::errc(), 7, -25.0},
        {".5", std::errc(), 2, 0.5},
        {"5.", std::errc(), 2, 5.0},
        {"1e", std::errc(), 1, 1.0},
        {"1e+", std::errc(), 1, 1.0},
        {"0x10", std::errc(), 1, 0.0},
        {"infinity!", std::errc(), 8, std::numeric_limits<double>::infinity()},
        {"-INF", std::errc(), 4, -std::numeric_limits<double>::infinity()},
        {"+1", std::errc::invalid_argument, 0, 0.0},
        {" 1", std::errc::invalid_argument, 0, 0.0},
        {".", std::errc::invalid_argument, 0, 0.0},
        {"e5", std::errc::invalid_argument, 0, 0.0},
        {"", std::errc::invalid_argument, 0, 0.0},
        {"1e400", std::errc::result_out_of_range, 5, 7.0},
        {"1e-400", std::errc::result_out_of_range, 6, 7.0},
        {"0e-400", std::errc(), 6, 0.0},
    };
    for (const Case& c : cases) {
        // A marker that no successful row produces. A failed read must leave it alone, which is
        // why the out-of-range rows list 7.0 as their value.
        double value = 7.0;
        const std::size_t length = std::strlen(c.text);
        const auto result = fromChars(c.text, c.text + length, value);
        EXPECT_EQ(result.ec, c.error) << c.text;
        EXPECT_EQ(static_cast<std::size_t>(result.ptr - c.text), c.used) << c.text;
        // Rows with an invalid text carry 0.0 only as a filler, so they are compared with the
        // marker instead.
        if (c.error == std::errc::invalid_argument)
            EXPECT_EQ(value, 7.0) << c.text;
        else
            EXPECT_EQ(value, c.value) << c.text;
    }
    double nan = 0.0;
    const char* text = "nan(123)";
    EXPECT_EQ(fromChars(text, text + 8, nan).ptr, text + 8);
    EXPECT_TRUE(std::isnan(nan));
    // Read straight into a float, the text must give the float nearest to 0.1.
    float single = 0.0f;
    const char* near = "0.1";
    fromChars(near, near + 3, single);
    EXPECT_EQ(single, 0.1f);
}

// The values both checks below go through: random bit patterns, every power of two (where
// the rounding interval is lopsided), decimals and whole numbers, and large whole numbers
// with few significant digits.
template <class T, class Bits, class F>
void forSampleValues(std::uint64_t seed, F&& f) {
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(seed);
    for (int i = 0; i < 20000; ++i) {
        // For float the cast keeps the low 32 bits of the draw. NaNs and infinities can turn up,
        // and the callers have to cope with them.
        const Bits bits = static_cast<Bits>(random());
        T value;
        // Bits must be as wide as T, because sizeof value bytes are copied out of it.
        std::memcpy(&value, &bits, sizeof value);
        f(value);
    }
    // Starts at the smallest denormal: for double -1021 - 53 = -1074, and 2^-1074 is 5e-324. The
    // upper bound is excluded, so the last power is 2^1023.
    for (int e = std::numeric_limits<T>::min_exponent - std::numeric_limits<T>::digits;
         e < std::numeric_limits<T>::max_exponent; ++e)
        f(std::ldexp(T(1), e));
    // Gives hundredths from -30.00 to 29.99 and whole thousands from -3000000 to 2999000.
    for (int i = -3000; i < 3000; ++i) {
        f(static_cast<T>(i) / T(100));
        f(static_cast<T>(i) * T(1000));
    }
    for (int e = 0; e < 80; ++e) {
        f(std::ldexp(T(1.2345678901234567), e));
        // The remainder keeps the exponent at 37 or less, since 10^39 would overflow a float.
        f(std::pow(T(10), static_cast<T>(e % 38)));
    }
}

// The shortest text reads back as the same value.
template <class T, class Bits>
void checkRoundTrips(std::uint64_t seed) {
    forSampleValues<T, Bits>(seed, [](T value) {
        // NaN never equals itself, so it would fail the comparison below; infinities are left out
        // along with it.
        if (!std::isfinite(value))
            return;
        const std::string written = shortest(value);
        T back = 0;
        const auto result = fromChars(written.data(), written.data() + written.size(), back);
        // A failed ASSERT returns from this lambda only, so the remaining samples are still
        // checked.
        ASSERT_EQ(result.ec, std::errc()) << written;
        ASSERT_EQ(back, value) << written;
    });
}

TEST(FloatChars, RoundTrips) {
    checkRoundTrips<double, std::uint64_t>(1);
    checkRoundTrips<float, std::uint32_t>(2);
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Where the library has floating-point charconv, the fallback the browser build uses must
// give exactly its texts and values.
template <class T, class Bits>
void compareWithLibrary(std::uint64_t seed) {
    // NaNs and infinities stay in here, as the fallback has to spell them as the library does.
    forSampleValues<T, Bits>(seed, [](T value) {
        char mine[512];
        char theirs[512];
        auto a = portable::toChars(mine, mine + sizeof mine, value);
        auto b = std::to_chars(theirs, theirs + sizeof theirs, value);
        ASSERT_EQ(std::string(mine, a.ptr), std::string(theirs, b.ptr));
        a = portable::toCharsFixed(mine, mine + sizeof mine, value);
        // Overwrites theirs and b, so the fixed text is the first one read back below.
        b = std::to_chars(theirs, theirs + sizeof theirs, value, std::chars_format::fixed);
        ASSERT_EQ(std::string(mine, a.ptr), std::string(theirs, b.ptr));
        // Reading: the library's shortest text, and the same with 17 digits.
        const std::string texts[] = {std::string(theirs, b.ptr), [&] {
                                         char t[64];
                                         // Seventeen significant digits identify any double. For a
                                         // float they usually spell out more digits than it needs,
                                         // which puts the reader's rounding to work.
                                         std::snprintf(t, sizeof t, "%.17g",
                                                       static_cast<double>(value));
                                         return std::string(t);
                                     }()};
        for (const std::string& text : texts) {
            // Both start equal, so a text that both readers reject still compares as equal.
            T x = 1, y = 1;
            const auto ra = portable::fromChars(text.data(), text.data() + text.size(), x);
            const auto rb = std::from_chars(text.data(), text.data() + text.size(), y);
            ASSERT_EQ(ra.ec, rb.ec) << text;
            ASSERT_EQ(ra.ptr, rb.ptr) << text;
            // Two NaNs would compare as different; for them the error code and the stopping point
            // have to do.
            if (!std::isnan(y)) {
                ASSERT_EQ(x, y) << text;
            }
        }
    });
}

TEST(FloatChars, FallbackMatchesTheLibraryExactly) {
    compareWithLibrary<double, std::uint64_t>(3);
    compareWithLibrary<float, std::uint32_t>(4);
}
#endif

}  // namespace
}  // namespace kiln
