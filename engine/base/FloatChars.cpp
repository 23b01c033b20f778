/*
 * Writes floats and doubles as the shortest text that reads back as the same value, and parses
 * such text. For writing, shortest() settles signs and special values, shortestDigits() finds the
 * digits and exponent, and put() copies out the fixed or scientific layout. For reading,
 * matchNumber() measures the number and parse() hands just that piece to strtof or strtod. The
 * portable functions are compiled in either case; the preprocessor branch at the end decides
 * whether the public functions call them or the standard library. No state of its own is kept
 * between calls.
 */
#include "base/FloatChars.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace kiln {

// libstdc++ and newer libc++ announce floating-point to_chars with the feature macro.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define KILN_HAS_FLOAT_CHARCONV 1
#else
#define KILN_HAS_FLOAT_CHARCONV 0
#endif

namespace portable {

namespace {

// A float goes through strtof directly: reading a double and narrowing it would round twice and
// could land on a neighbouring float.
template <class T>
T parseExact(const char* text) {
    if constexpr (sizeof(T) == sizeof(float))
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// The shortest decimal digits that read back as `value` (finite, positive): `digits` with
// no trailing zeros and the decimal exponent of the first digit (value = d.ddd x 10^exp).
template <class T>
void shortestDigits(T value, std::string& digits, int& exponent) {
    constexpr int kMaxDigits = std::numeric_limits<T>::max_digits10;
    char text[64];
    // Each round tries the correctly rounded digits and then one neighbour, so the first hit has
    // the fewest digits. With 9 digits for float and 17 for double every finite value reads back,
    // which bounds the loop.
    for (int precision = 1; precision <= kMaxDigits; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
        // text: d[.ddd]e±XX
        std::string mantissa;
        const char* p = text;
        for (; *p != 'e'; ++p)
            if (*p != '.')
                mantissa += *p;
        const int exp = std::atoi(p + 1);
        const T back = parseExact<T>(text);
        if (back == value) {
            digits = mantissa;
            exponent = exp;
            break;
        }
        // The correctly rounded candidate misses; where the value's rounding interval is
        // lopsided (at a power of two) the neighbour on the other side may still hit.
        std::uint64_t n = std::strtoull(mantissa.c_str(), nullptr, 10);
        // 10^precision, the first number with one digit too many; even 10^17 fits in 64 bits.
        std::uint64_t top = 1;
        for (int i = 0; i < precision; ++i)
            top *= 10;
        int exp2 = exp;
        // Step toward the value while keeping the digit count. With two digits, 1.0e5 steps down
        // to 9.9e4 (n goes from 10 to 99) and 9.9e4 steps up to 1.0e5 (n reaches 100 and becomes
        // 10), so the exponent has to move too.
        if (back > value) {
            if (n == top / 10) {
                n = top - 1;
                --exp2;
            } else {
                --n;
            }
        } else {
            ++n;
            if (n == top) {
                n = top / 10;
                ++exp2;
            }
        }
        const std::string candidate = std::to_string(n);
        // A one-digit candidate is written like "9.e4", which strtof and strtod accept.
        std::snprintf(text, sizeof text, "%c.%se%d", candidate[0], candidate.c_str() + 1, exp2);
        if (parseExact<T>(text) == value) {
            digits = candidate;
            exponent = exp2;
            break;
        }
        if (precision == kMaxDigits) {  // cannot happen for max_digits10; keep the rounding
            digits = mantissa;
            exponent = exp;
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
}

// Places the decimal point by the exponent: digits 125 give 12500 for exponent 4, 12.5 for
// exponent 1 and 0.00125 for exponent -3.
std::string fixedText(const std::string& digits, int exponent) {
    const int count = static_cast<int>(digits.size());
    if (exponent >= count - 1)
        return digits + std::string(static_cast<std::size_t>(exponent - count + 1), '0');
    if (exponent < 0)
        return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    return digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<std::size_t>(exponent + 1));
}

// The exponent always has a sign and at least two digits: 125 with exponent -7 gives 1.25e-07, a
// lone 1 with exponent 23 gives 1e+23 without a point.
std::string scientificText(const std::string& digits, int exponent) {
    std::string out = digits.substr(0, 1);
    if (digits.size() > 1)
        out += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + exp;
}

// All or nothing: when the text does not fit, the buffer stays untouched and the result points at
// `last`. No terminating null is written; on success the pointer is just past the text.
std::to_chars_result put(char* first, char* last, const std::string& text) {
    if (last - first < static_cast<std::ptrdiff_t>(text.size()))
        return {last, std::errc::value_too_large};
    return {std::copy_n(text.data(), text.size(), first), std::errc()};
}

// "inf", "nan", "0", with the sign; empty for other values.
template <class T>
std::string specialText(T value) {
    // signbit also sees the sign of -0 and of a NaN, which a comparison with zero would miss.
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value))
        return sign + "nan";
    if (std::isinf(value))
        return sign + "inf";
    if (value == 0)
        return sign + "0";
    return {};
}

template <class T>
std::to_chars_result shortest(char* first, char* last, T value, bool fixedOnly) {
    // Special values must leave here: shortestDigits() scans for the 'e' of the exponent, and
    // printed inf and nan have none.
    std::string text = specialText(value);
    if (!text.empty())
        return put(first, last, text);
    const std::string sign = std::signbit(value) ? "-" : "";
    const T magnitude = std::fabs(value);
    std::string digits;
    int exponent = 0;
    shortestDigits(magnitude, digits, exponent);
    std::string fixed;
    // For the float 2^30 the shortest digits are 10737418 with exponent 9. Padding them with zeros
    // would give 1073741800; the exact form gives 1073741824.
    if (exponent >= static_cast<int>(digits.size())) {
        // A whole number whose shortest digits would need zeros after them: the fixed form
        // is the exact value, digit for digit, as the standard libraries print it.
        char exact[400];
        std::snprintf(exact, sizeof exact, "%.0f", static_cast<double>(magnitude));
        fixed = exact;
    } else {
        fixed = fixedText(digits, exponent);
    }
    if (fixedOnly)
        return put(first, last, sign + fixed);
    const std::string scientific = scientificText(digits, exponent);
    // The shorter form wins and a tie goes to fixed: 10000 stays as it is (five characters, like
    // 1e+04), while 100000 becomes 1e+05.
    return put(first, last, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

// A prefix test: text after the word does not matter. `word` must be lower case, since setting bit
// 0x20 lowers only the letters of the input.
bool equalsNoCase(const char* p, const char* end, const char* word) {
    for (; *word; ++p, ++word) {
        if (p == end || (*p | 0x20) != *word)
            return false;
    }
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the general-format number at the start of [first, last), 0 when there is
// none; `nonZero` tells whether a mantissa digit is not zero; `special` for inf and nan.
std::size_t matchNumber(const char* first, const char* last, bool& nonZero, bool& special) {
    const char* p = first;
    nonZero = false;
    special = false;
    if (p != last && *p == '-')
        ++p;
    if (equalsNoCase(p, last, "inf")) {
        special = true;
        // "inf" also matches the start of "infinity", so the longer word is tested to take all 8
        // characters; "infinix" takes 3.
        p += equalsNoCase(p, last, "infinity") ? 8 : 3;
        return static_cast<std::size_t>(p - first);
    }
    if (equalsNoCase(p, last, "nan")) {
        special = true;
        p += 3;
        // nan(n-char-sequence)
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (isDigit(*q) || (*q >= 'a' && *q <= 'z') ||
                                 (*q >= 'A' && *q <= 'Z') || *q == '_'))
                ++q;
            // Without the closing parenthesis only "nan" counts: "nan(12)" has length 7, "nan(12"
            // has length 3.
            if (q != last && *q == ')')
                p = q + 1;
        }
        return static_cast<std::size_t>(p - first);
    }
    std::size_t mantissaDigits = 0;
    for (; p != last && isDigit(*p); ++p, ++mantissaDigits)
        nonZero = nonZero || *p != '0';
    if (p != last && *p == '.') {
        ++p;
        for (; p != last && isDigit(*p); ++p, ++mantissaDigits)
            nonZero = nonZero || *p != '0';
    }
    // One digit on either side of the point is enough: "5." and ".5" match, "." and "-" do not.
    if (mantissaDigits == 0)
        return 0;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-'))
            ++q;
        // The exponent is taken only when it has a digit; in "2e+" the number is just "2" and the
        // rest is left to the caller.
        if (q != last && isDigit(*q)) {
            while (q != last && isDigit(*q))
                ++q;
            p = q;
        }
    }
    return static_cast<std::size_t>(p - first);
}

template <class T>
std::from_chars_result parse(const char* first, const char* last, T& value) {
    bool nonZero = false;
    bool special = false;
    const std::size_t length = matchNumber(first, last, nonZero, special);
    if (length == 0)
        return {first, std::errc::invalid_argument};
    // strtof and strtod need a terminated string, and on the raw text could read further than the
    // match: "0x10" is matched as "0" here, but they would read it as hexadecimal.
    const std::string text(first, length);
    errno = 0;
    const T result = parseExact<T>(text.c_str());
    // Range is judged by the result, as the C functions may set errno for subnormal values that
    // are still usable. "1e400" overflows to infinity and "1e-400" becomes zero despite a nonzero
    // digit; both are errors that leave `value` unchanged, while "inf" and "0e5" pass.
    const bool overflow = !special && std::isinf(result);
    const bool underflow = result == 0 && nonZero;
    if (overflow || underflow)
        return {first + length, std::errc::result_out_of_range};
    value = result;
    return {first + length, std::errc()};
}

}  // namespace

std::to_chars_result toChars(char* first, char* last, double value) {
    return shortest(first, last, value, false);
}
// Kept apart from the double overload so that digits are sought at float precision: 0.1f gives
// 0.1, where the same value widened to double would give 0.10000000149011612.
std::to_chars_result toChars(char* first, char* last, float value) {
    return shortest(first, last, value, false);
}
std::to_chars_result toCharsFixed(char* first, char* last, double value) {
    return shortest(first, last, value, true);
}
std::to_chars_result toCharsFixed(char* first, char* last, float value) {
    return shortest(first, last, value, true);
}
std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return parse(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return parse(first, last, value);
}

}  // namespace portable

#if KILN_HAS_FLOAT_CHARCONV
std::to_chars_result toChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
std::to_chars_result toChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
// Without a precision argument the fixed format is still the shortest text that reads back.
std::to_chars_result toCharsFixed(char* first, char* last, double value) {
    return std::to_chars(first, last, value, std::chars_format::fixed);
}
std::to_chars_result toCharsFixed(char* first, char* last, float value) {
    return std::to_chars(first, last, value, std::chars_format::fixed);
}
// The default general format takes fixed and scientific text but no leading space or plus sign, as
// matchNumber() does.
std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
#else
// The `portable::` qualifier is essential in these forwarders: without it each would call itself.
std::to_chars_result toChars(char* first, char* last, double value) {
    return portable::toChars(first, last, value);
}
std::to_chars_result toChars(char* first, char* last, float value) {
    return portable::toChars(first, last, value);
}
std::to_chars_result toCharsFixed(char* first, char* last, double value) {
    return portable::toCharsFixed(first, last, value);
}
std::to_chars_result toCharsFixed(char* first, char* last, float value) {
    return portable::toCharsFixed(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return portable::fromChars(first, last, value);
}
std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return portable::fromChars(first, last, value);
}
#endif

}  // namespace kiln
