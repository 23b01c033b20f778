#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tuvrina::player {

// The player's JSON output (trace lines, scene dumps, statistics): values are nlohmann-json
// values, keys stay in the order added.
using JsonValue = nlohmann::ordered_json;

// A JSON value for a number; non-finite values, which JSON cannot hold, become null.
JsonValue numberValue(double value);
// The same for a float, held as the double nearest to the float's own shortest digits, so
// 0.91f prints as 0.91, not as its double expansion 0.9100000262260437.
JsonValue numberValue(float value);
// One line of compact JSON. Strings are escaped by the library (bytes that are not valid
// UTF-8 become U+FFFD, so every line we print parses); numbers print in the shortest form
// that reads back the same, in plain digits for the times, coordinates and scales we write
// (100000, not 1e+05 or 100000.0; -0 as 0), the exponent form only for extreme magnitudes.
// The library's own float output is not always the shortest (27.281860000000002 for
// 27.28186), hence our own.
std::string jsonText(const JsonValue& value);

// A JSON string literal (with quotes) for UTF-8 text.
std::string jsonString(std::string_view text);
// The text of numberValue(value).
std::string jsonNumber(double value);
std::string jsonNumber(float value);

// Builds one JSON object, keys in the order they are added.
//
//   JsonObject o;
//   o.add("ev", "scene").add("t", 1.5);
//   puts(o.str().c_str());   // {"ev":"scene","t":1.5}
class JsonObject {
public:
    JsonObject& add(std::string_view key, std::string_view text);
    JsonObject& add(std::string_view key, const char* text) {
        return add(key, std::string_view(text ? text : ""));
    }
    JsonObject& add(std::string_view key, const std::string& text) {
        return add(key, std::string_view(text));
    }
    JsonObject& add(std::string_view key, double value);
    JsonObject& add(std::string_view key, float value);
    JsonObject& add(std::string_view key, int value);
    JsonObject& add(std::string_view key, unsigned value);
    JsonObject& add(std::string_view key, bool value);
    // `json` must already be valid JSON (an array, an object, null); text that is not is
    // kept as a string, so the object stays valid.
    JsonObject& addRaw(std::string_view key, std::string_view json);
    // Any value built with the library.
    JsonObject& addValue(std::string_view key, JsonValue value);

    const JsonValue& value() const { return m_value; }
    std::string str() const { return jsonText(m_value); }

private:
    JsonValue m_value = JsonValue::object();
};

// A JSON array of already formatted values: jsonArray({jsonNumber(1), jsonString("a")}).
std::string jsonArray(const std::vector<std::string>& values);

}  // namespace tuvrina::player
