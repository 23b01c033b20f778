#pragma once

#include <string>
#include <utility>

#include "base/String.h"

// A reference-counted text, used by the scenes to build numbered asset names.
class QELString : public kiln::String {
public:
    // Autoreleased string of the printf-style formatted text (any length); a null format
    // gives an empty string and an assertion line.
    static QELString* stringWithFormat(const char* format, ...)
        __attribute__((format(printf, 1, 2)));
    // New string holding `text`, returned with one reference owned by the caller (not
    // autoreleased): the caller releases it.
    static QELString* string(const std::string& text);

    // The text; valid while the object lives and its text is not replaced.
    const char* fetchstring() const { return getCString(); }
    // Replaces the text.
    void applystring(const std::string& text) { setString(text); }

protected:
    QELString() = default;
    explicit QELString(std::string text) : kiln::String(std::move(text)) {}
    ~QELString() override = default;
};
