/*
 * Creates text objects under two ownership rules: formatted strings are autoreleased, plain ones
 * belong to the caller.
 */
#include "QELString.h"

#include <cstdarg>
#include <utility>

#include "base/Log.h"

QELString* QELString::stringWithFormat(const char* format, ...) {
    KILN_ASSERT(format != nullptr, "QELString: null format");
    std::string text;
    // A null format skips the argument list entirely, leaving `text` empty, and an object is still
    // returned.
    if (format) {
        va_list args;
        va_start(args, format);
        text = formatList(format, args);
        va_end(args);
    }
    auto* result = new QELString(std::move(text));
    result->autorelease();
    return result;
}

QELString* QELString::string(const std::string& text) {
    return new QELString(text);
}
