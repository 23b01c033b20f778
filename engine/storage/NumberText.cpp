/*
 * Converts between text and numbers without consulting the locale. The whole-text parsers trim
 * whitespace, drop one plus sign, convert, and then insist that the conversion stopped exactly at
 * the end of the text, while the prefix parser accepts trailing characters and reports how far it
 * got. All of them write their outputs only on success, so a caller's default survives a failure.
 */
#include "storage/NumberText.h"

#include "base/FloatChars.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kiln {

namespace {

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// from_chars takes no leading '+'; accept one (but not "+-1").
std::string_view skipPlus(std::string_view text) {
    // The size test makes text[1] valid and leaves a lone "+" in place for the conversion to
    // reject.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    return text;
}

}  // namespace

std::string_view trimAsciiSpace(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool parseDoubleText(std::string_view text, double& out) {
    text = skipPlus(trimAsciiSpace(text));
    if (text.empty())
        return false;
    double value = 0.0;
    const auto [end, ec] = fromChars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    out = value;
    return true;
}

bool parseInt64Text(std::string_view text, std::int64_t& out) {
    text = skipPlus(trimAsciiSpace(text));
    if (text.empty())
        return false;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // Text such as "12x" stops early and is refused; 9223372036854775808 sets ec instead of being
    // clamped.
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    out = value;
    return true;
}

bool parseDoublePrefix(std::string_view text, double& out, std::size_t* consumed) {
    const std::size_t original = text.size();
    while (!text.empty() && isAsciiSpace(text.front()))
        text.remove_prefix(1);
    text = skipPlus(text);
    double value = 0.0;
    const auto [end, ec] = fromChars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data())
        return false;
    out = value;
    // The first difference counts the skipped whitespace and plus sign: "  +12abc" gives 8 - 5 =
    // 3, plus 2 digits, so 5.
    if (consumed) {
        *consumed = original - text.size() + static_cast<std::size_t>(end - text.data());
    }
    return true;
}

std::string formatDouble(double value) {
    char buffer[64];
    const auto [end, ec] = toChars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return "0";
    return std::string(buffer, end);
}

std::int64_t truncateToInt64(double value, std::int64_t fallback) {
    if (std::isnan(value))
        return fallback;
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit)
        return std::numeric_limits<std::int64_t>::max();
    // Strict, unlike the upper test, because -2^63 itself fits. Both tests precede the cast, which
    // is undefined for values out of range, infinities included.
    if (value < -kLimit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(value));
}

}  // namespace kiln
