/*
 * Builds autoreleased text objects, formatting in two passes: one measures, the next writes.
 */
#include "base/String.h"

#include <cstdio>

namespace kiln {

String* String::create(const std::string& text) {
    String* string = new String(text);
    string->autorelease();
    return string;
}

String* String::createWithFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    String* string = new String(formatList(format, args));
    va_end(args);
    string->autorelease();
    return string;
}

std::string String::formatList(const char* format, va_list args) {
    if (!format)
        return {};
    va_list measure;
    // Measuring uses up its list, so it works on a copy.
    va_copy(measure, args);
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // Covers a formatting error as well as an empty result.
    if (needed <= 0)
        return {};
    // The extra byte takes vsnprintf's terminator and is then cut off.
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(needed));
    return text;
}

}  // namespace kiln
