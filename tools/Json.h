#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tuvrina::player {

// A JSON string literal (with quotes) for UTF-8 text; control characters are escaped and
// bytes that are not valid UTF-8 become U+FFFD, so every line we print parses.
std::string jsonString(std::string_view text);
// The shortest decimal form that reads back as the same double; non-finite values, which
// JSON cannot hold, are written as null.
std::string jsonNumber(double value);
// The same for a float: the shortest form that reads back as the same float (0.91f gives
// 0.91, not its double expansion).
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
    // `json` must already be valid JSON (an array, an object, null).
    JsonObject& addRaw(std::string_view key, std::string_view json);

    std::string str() const { return m_body + "}"; }

private:
    void key(std::string_view name);
    std::string m_body = "{";
};

// A JSON array of already formatted values: jsonArray({jsonNumber(1), jsonString("a")}).
std::string jsonArray(const std::vector<std::string>& values);

}  // namespace tuvrina::player
