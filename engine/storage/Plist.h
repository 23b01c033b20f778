#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kiln {

// A value read from an XML property list. Numbers convert when asked for another kind:
// a real asked for as an int is truncated, a bool as a number gives 1 or 0, a string as a
// bool is false only for "0" and "false". A value that cannot be converted (or a null one)
// gives the caller's fallback. Dates are kept as their ISO 8601 text.
class PlistValue {
public:
    using Array = std::vector<PlistValue>;
    using Dict = std::map<std::string, PlistValue>;

    enum class Kind { Null, String, Int, Real, Bool, Data, Array, Dict };

    PlistValue() = default;
    static PlistValue ofString(std::string s);
    static PlistValue ofInt(std::int64_t v);
    static PlistValue ofReal(double v);
    static PlistValue ofBool(bool v);
    static PlistValue ofData(std::vector<std::uint8_t> bytes);
    static PlistValue ofArray(Array a);
    static PlistValue ofDict(Dict d);

    Kind kind() const;
    bool isNull() const;
    bool isDict() const;
    bool isArray() const;
    bool isString() const;

    std::string asString(const std::string& fallback = "") const;
    double asDouble(double fallback = 0.0) const;
    std::int64_t asInt(std::int64_t fallback = 0) const;
    bool asBool(bool fallback = false) const;
    const std::vector<std::uint8_t>* asData() const;
    const Array* asArray() const;
    const Dict* asDict() const;

    // Dict look-ups; a missing key gives a null value (and so the caller's default).
    const PlistValue& operator[](const std::string& key) const;
    bool has(const std::string& key) const;

    // Deep comparison: same kind and same contents (reals compared with ==).
    bool operator==(const PlistValue& other) const;

private:
    std::variant<std::monostate, std::string, std::int64_t, double, bool, std::vector<std::uint8_t>,
                 std::shared_ptr<Array>, std::shared_ptr<Dict>>
        m_value;
};

// Reads an XML plist. Returns false and sets `error` (one clear sentence) for malformed XML,
// a binary plist, a key without value or a value without key in a dict, an unknown element,
// a number or Base64 block that cannot be read, or nesting deeper than kMaxPlistDepth.
[[nodiscard]] bool parsePlist(const std::uint8_t* data, std::size_t size, PlistValue& out,
                              std::string& error);
// Reads through FileUtils; logs one line naming the file on failure.
[[nodiscard]] bool loadPlistFile(const std::string& file, PlistValue& out);
// Writes the XML form (UTF-8, declaration, DOCTYPE, locale-independent reals). Null values
// are written as empty strings.
std::string writePlist(const PlistValue& root);

// Nesting limit of dicts and arrays, so a hostile file cannot exhaust the stack.
constexpr int kMaxPlistDepth = 512;

}  // namespace kiln
