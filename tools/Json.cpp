/*
 * Turns values into one line of compact JSON with its own number formatting. The builders make
 * library values, and jsonText walks the tree through appendText, which sends floating-point
 * values to appendNumber and leaves other scalars and strings to the library. Text that is already
 * JSON is parsed back into a value first, so it is formatted again on the way out: a raw 1.50
 * comes out as 1.5.
 */
#include "Json.h"

#include <charconv>
#include <cmath>

#include "base/FloatChars.h"

namespace tuvrina::player {

namespace {

// The shortest form that reads back as `value`, in plain digits between 1e-6 and 1e15.
void appendNumber(double value, std::string& out) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // -0 reads as 0 to every consumer; print it so.
    if (value == 0.0) {
        out += '0';
        return;
    }
    // Room to spare: 17 significant digits at the small end of the plain range, with sign and
    // leading zeros, take about 25 characters.
    char buffer[64];
    const double magnitude = std::fabs(value);
    // The lower bound is included and the upper one is not, so 1e-6 prints in plain digits and
    // 1e15 goes to toChars.
    const bool plain = magnitude >= 1e-6 && magnitude < 1e15;
    const auto result = plain ? kiln::toCharsFixed(buffer, buffer + sizeof buffer, value)
                              : kiln::toChars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendText(const JsonValue& value, std::string& out) {
    switch (value.type()) {
        case JsonValue::value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                if (!first)
                    out += ',';
                first = false;
                // The key is wrapped as a string value so that the recursive call adds its quotes
                // and escapes.
                appendText(JsonValue(key), out);
                out += ':';
                appendText(member, out);
            }
            out += '}';
            break;
        }
        case JsonValue::value_t::array: {
            out += '[';
            bool first = true;
            for (const JsonValue& item : value) {
                if (!first)
                    out += ',';
                first = false;
                appendText(item, out);
            }
            out += ']';
            break;
        }
        case JsonValue::value_t::number_float:
            appendNumber(value.get<double>(), out);
            break;
        default:
            // With the default handler the library throws on invalid UTF-8; `replace` keeps the
            // output going.
            out += value.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
    }
}

// Raw text of a value the caller formatted; text that does not parse stays a string.
JsonValue parseRaw(std::string_view json) {
    // The false turns parse exceptions off, so bad text gives a discarded value to test for below.
    JsonValue value = JsonValue::parse(json, nullptr, false);
    if (value.is_discarded())
        return JsonValue(std::string(json));
    return value;
}

}  // namespace

JsonValue numberValue(double value) {
    if (!std::isfinite(value))
        return nullptr;
    return value;
}

JsonValue numberValue(float value) {
    if (!std::isfinite(value))
        return nullptr;
    char buffer[64];
    const auto written = kiln::toChars(buffer, buffer + sizeof buffer, value);
    // fromChars gets the exact end of the digits, so the buffer needs no terminator.
    double nearest = 0;
    kiln::fromChars(buffer, written.ptr, nearest);
    return nearest;
}

std::string jsonText(const JsonValue& value) {
    std::string out;
    appendText(value, out);
    return out;
}

std::string jsonString(std::string_view text) {
    return jsonText(JsonValue(std::string(text)));
}

std::string jsonNumber(double value) {
    return jsonText(numberValue(value));
}

std::string jsonNumber(float value) {
    return jsonText(numberValue(value));
}

std::string jsonArray(const std::vector<std::string>& values) {
    JsonValue array = JsonValue::array();
    // An element that is not JSON, such as abc, becomes the string "abc"; an empty vector gives
    // [].
    for (const std::string& value : values)
        array.push_back(parseRaw(value));
    return jsonText(array);
}

JsonObject& JsonObject::addValue(std::string_view name, JsonValue value) {
    // Adding a name a second time replaces its value and keeps its first position.
    m_value[std::string(name)] = std::move(value);
    return *this;
}

JsonObject& JsonObject::add(std::string_view name, std::string_view text) {
    return addValue(name, JsonValue(std::string(text)));
}

JsonObject& JsonObject::add(std::string_view name, double value) {
    return addValue(name, numberValue(value));
}

JsonObject& JsonObject::add(std::string_view name, float value) {
    return addValue(name, numberValue(value));
}

JsonObject& JsonObject::add(std::string_view name, int value) {
    // The value stays an integer in the library's types, so it skips appendNumber and is printed
    // by dump.
    return addValue(name, value);
}

JsonObject& JsonObject::add(std::string_view name, unsigned value) {
    return addValue(name, value);
}

JsonObject& JsonObject::add(std::string_view name, bool value) {
    return addValue(name, value);
}

JsonObject& JsonObject::addRaw(std::string_view name, std::string_view json) {
    return addValue(name, parseRaw(json));
}

}  // namespace tuvrina::player
