#pragma once

#include <cstdarg>
#include <string>
#include <utility>

#include "base/Ref.h"

namespace kiln {

// A reference-counted text.
class String : public Ref {
public:
    static String* create(const std::string& text);
    // printf-style formatting; the result may be of any length.
    static String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    const char* getCString() const { return m_text.c_str(); }
    const std::string& getString() const { return m_text; }
    std::size_t length() const { return m_text.size(); }
    void setString(const std::string& text) { m_text = text; }

    // The formatted text of `format` with `args`, of any length.
    static std::string formatList(const char* format, va_list args)
        __attribute__((format(printf, 1, 0)));

protected:
    String() = default;
    explicit String(std::string text) : m_text(std::move(text)) {}

    std::string m_text;
};

}  // namespace kiln
