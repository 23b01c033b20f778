/*
 * Recursive descent over one view of the text. The reader keeps a single cursor; the first
 * character of a value decides which method reads it, and arrays and objects come back to the same
 * choice for their children. Each method moves the cursor past what it accepts and returns false
 * at the first mismatch, which ends the whole parse with no value. White space is skipped around
 * values by the callers, so a value is always read from its first character. The result owns its
 * strings and does not depend on the text afterwards.
 */
#pragma once

// A small JSON reader for the tests: parses one value (objects, arrays, strings with
// escapes, numbers, true, false, null) and refuses anything else, so a test that reads the
// player's output also checks that every line is valid JSON.

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tuvrina::player::test {

// One struct for all kinds: only the field that goes with `kind` is filled and the others keep
// their defaults. Reading the wrong one is no error, so `number` of a string or of an absent
// member is 0.
struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;  // in the order written

    // Defined below, where the pairs of `members` can be complete.
    Json();
    Json(const Json&);
    // noexcept matters: a growing vector then moves its elements instead of copying whole
    // subtrees.
    Json(Json&&) noexcept;
    Json& operator=(const Json&);
    Json& operator=(Json&&) noexcept;
    ~Json();

    bool has(std::string_view key) const { return find(key) != nullptr; }
    // Searches in written order, so the first of two equal keys wins. A member written as null is
    // found, which is how has() tells it from an absent one. The pointer lasts only while
    // `members` is unchanged.
    const Json* find(std::string_view key) const {
        for (const auto& [k, v] : members)
            if (k == key)
                return &v;
        return nullptr;
    }
    // The member `key`; a null value when absent.
    const Json& operator[](std::string_view key) const {
        // Shared by all misses and alive to the end of the program, so the reference stays valid
        // and lookups can be chained: e["a"]["b"] is null when "a" is absent.
        static const Json none;
        const Json* found = find(key);
        return found ? *found : none;
    }
    // In written order, with a repeated key listed each time.
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& [k, v] : members)
            out.push_back(k);
        return out;
    }
};

inline Json::Json() = default;
inline Json::Json(const Json&) = default;
inline Json::Json(Json&&) noexcept = default;
inline Json& Json::operator=(const Json&) = default;
inline Json& Json::operator=(Json&&) noexcept = default;
inline Json::~Json() = default;

class JsonReader {
public:
    // The value in `text` (white space around it allowed), or nothing when it is not JSON.
    static std::optional<Json> parse(std::string_view text) {
        JsonReader r(text);
        Json value;
        r.space();
        if (!r.value(value, 0))
            return std::nullopt;
        // Only white space may follow the value: for "{} x" the cursor stops at the x and the text
        // is refused.
        r.space();
        if (r.m_pos != r.m_text.size())
            return std::nullopt;
        return value;
    }

private:
    explicit JsonReader(std::string_view text) : m_text(text) {}

    void space() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ||
                                         m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }
    // Moves the cursor only on a match, so the next word can be tried from the same place. Near
    // the end substr gives a shorter piece, which simply compares unequal.
    bool literal(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }
    // Expects a fresh `out`: false and null set only what differs from the defaults. The outermost
    // value has depth 0 and 64 is the deepest allowed, so 65 arrays inside one another pass and 66
    // do not; this bounds the recursion.
    bool value(Json& out, int depth) {
        if (depth > 64 || m_pos >= m_text.size())
            return false;
        const char c = m_text[m_pos];
        if (c == '{')
            return object(out, depth);
        if (c == '[')
            return array(out, depth);
        if (c == '"') {
            out.kind = Json::Kind::String;
            return string(out.text);
        }
        if (literal("true")) {
            out.kind = Json::Kind::Bool;
            out.boolean = true;
            return true;
        }
        if (literal("false")) {
            out.kind = Json::Kind::Bool;
            return true;
        }
        if (literal("null"))
            return true;
        // Whatever starts like nothing above is tried as a number, and fails there for want of a
        // digit.
        return number(out);
    }
    // Checks the form by hand, then converts. "-1.5e3" passes as sign, 1, .5 and e3 and gives
    // -1500; "1." and ".5" fail because digits must stand on both sides of the point.
    bool number(Json& out) {
        const std::size_t start = m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '-')
            ++m_pos;
        const auto digits = [&] {
            const std::size_t from = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
                ++m_pos;
            return m_pos > from;
        };
        if (!digits())
            return false;
        if (m_pos < m_text.size() && m_text[m_pos] == '.') {
            ++m_pos;
            if (!digits())
                return false;
        }
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            ++m_pos;
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-'))
                ++m_pos;
            if (!digits())
                return false;
        }
        out.kind = Json::Kind::Number;
        // strtod needs a terminated string, which a view is not, so the checked piece is copied.
        // Its own syntax is wider than JSON's (it takes "inf" and hex), hence the check before it.
        out.number = std::strtod(std::string(m_text.substr(start, m_pos - start)).c_str(), nullptr);
        return true;
    }
    // Appends to `out`, which callers pass empty. The cursor must be on the opening quote, as that
    // character is skipped without a look.
    bool string(std::string& out) {
        ++m_pos;  // opening quote
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"')
                return true;
            // Without the cast, where char is signed, the bytes of a UTF-8 letter would be
            // negative and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                return false;
            const char e = m_text[m_pos++];
            switch (e) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    if (m_pos + 4 > m_text.size())
                        return false;
                    const unsigned code = static_cast<unsigned>(
                        std::strtoul(std::string(m_text.substr(m_pos, 4)).c_str(), nullptr, 16));
                    m_pos += 4;
                    // Enough for the tests: the code point as UTF-8 (no surrogate pairs).
                    if (code < 0x80) {
                        out += static_cast<char>(code);
                    } else if (code < 0x800) {
                        out += static_cast<char>(0xC0 | (code >> 6));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    } else {
                        out += static_cast<char>(0xE0 | (code >> 12));
                        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    }
                    break;
                }
                default:
                    return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }
    bool array(Json& out, int depth) {
        out.kind = Json::Kind::Array;
        ++m_pos;
        space();
        // The empty array is settled before the loop, where a value must follow. That is also why
        // "[1,]" is refused: after the comma value() meets the bracket.
        if (m_pos < m_text.size() && m_text[m_pos] == ']') {
            ++m_pos;
            return true;
        }
        while (true) {
            Json item;
            space();
            if (!value(item, depth + 1))
                return false;
            out.items.push_back(std::move(item));
            space();
            if (m_pos >= m_text.size())
                return false;
            if (m_text[m_pos] == ']') {
                ++m_pos;
                return true;
            }
            if (m_text[m_pos++] != ',')
                return false;
        }
    }
    bool object(Json& out, int depth) {
        out.kind = Json::Kind::Object;
        ++m_pos;
        space();
        if (m_pos < m_text.size() && m_text[m_pos] == '}') {
            ++m_pos;
            return true;
        }
        while (true) {
            space();
            std::string key;
            // The quote is checked here because string() does not check it; this refuses bare keys
            // and a comma before the closing brace.
            if (m_pos >= m_text.size() || m_text[m_pos] != '"' || !string(key))
                return false;
            space();
            if (m_pos >= m_text.size() || m_text[m_pos++] != ':')
                return false;
            space();
            Json item;
            if (!value(item, depth + 1))
                return false;
            // Equal keys are all kept, in order.
            out.members.emplace_back(std::move(key), std::move(item));
            space();
            if (m_pos >= m_text.size())
                return false;
            if (m_text[m_pos] == '}') {
                ++m_pos;
                return true;
            }
            if (m_text[m_pos++] != ',')
                return false;
        }
    }

    std::string_view m_text;
    // Never passes the end of the text: each step forward follows a check that the characters are
    // there. literal() relies on this, since substr throws for a start beyond the end.
    std::size_t m_pos = 0;
};

}  // namespace tuvrina::player::test
