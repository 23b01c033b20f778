/*
 * Turns XML property lists into PlistValue trees and back. loadPlistFile fetches the bytes for
 * parsePlist, which lets pugixml build a document, checks that the plist root holds exactly one
 * value and has PlistReader descend through it recursively. The reader stops at the first error,
 * and its message travels up to the caller. In the other direction, writePlist walks a tree with
 * writeValue. Arrays and dicts sit behind shared pointers, so copying a PlistValue shares its
 * container.
 */
#include "storage/Plist.h"

#include <cstring>
#include <pugixml.hpp>

#include "base/Base64.h"
#include "base/Log.h"
#include "storage/FileUtils.h"
#include "storage/NumberText.h"

namespace kiln {

// ---------------------------------------------------------------------------------------------
// PlistValue

PlistValue PlistValue::ofString(std::string s) {
    PlistValue v;
    v.m_value = std::move(s);
    return v;
}

PlistValue PlistValue::ofInt(std::int64_t i) {
    PlistValue v;
    v.m_value = i;
    return v;
}

PlistValue PlistValue::ofReal(double d) {
    PlistValue v;
    v.m_value = d;
    return v;
}

PlistValue PlistValue::ofBool(bool b) {
    PlistValue v;
    v.m_value = b;
    return v;
}

PlistValue PlistValue::ofData(std::vector<std::uint8_t> bytes) {
    PlistValue v;
    v.m_value = std::move(bytes);
    return v;
}

PlistValue PlistValue::ofArray(Array a) {
    PlistValue v;
    // The accessors hand out containers as const only, so values sharing one cannot change each
    // other through them.
    v.m_value = std::make_shared<Array>(std::move(a));
    return v;
}

PlistValue PlistValue::ofDict(Dict d) {
    PlistValue v;
    v.m_value = std::make_shared<Dict>(std::move(d));
    return v;
}

PlistValue::Kind PlistValue::kind() const {
    // Same order as the variant's alternatives.
    static constexpr Kind kinds[] = {Kind::Null, Kind::String, Kind::Int,   Kind::Real,
                                     Kind::Bool, Kind::Data,   Kind::Array, Kind::Dict};
    // A bool is alternative 4, so kinds[4] gives Kind::Bool. An alternative added to the variant
    // needs its Kind at the same position in the table.
    return kinds[m_value.index()];
}

bool PlistValue::isNull() const {
    return kind() == Kind::Null;
}
bool PlistValue::isDict() const {
    return kind() == Kind::Dict;
}
bool PlistValue::isArray() const {
    return kind() == Kind::Array;
}
bool PlistValue::isString() const {
    return kind() == Kind::String;
}

// Scalars of every kind convert, a real through its shortest text, so 2.0 gives "2". Null, data,
// arrays and dicts give the fallback.
std::string PlistValue::asString(const std::string& fallback) const {
    if (const auto* s = std::get_if<std::string>(&m_value))
        return *s;
    if (const auto* i = std::get_if<std::int64_t>(&m_value))
        return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&m_value))
        return formatDouble(*d);
    if (const auto* b = std::get_if<bool>(&m_value))
        return *b ? "true" : "false";
    return fallback;
}

double PlistValue::asDouble(double fallback) const {
    if (const auto* d = std::get_if<double>(&m_value))
        return *d;
    // Integers beyond 2^53 in magnitude may be rounded here, since a double has 53 bits of
    // precision.
    if (const auto* i = std::get_if<std::int64_t>(&m_value))
        return static_cast<double>(*i);
    if (const auto* b = std::get_if<bool>(&m_value))
        return *b ? 1.0 : 0.0;
    if (const auto* s = std::get_if<std::string>(&m_value)) {
        double value = 0.0;
        // The leading number is enough: "12abc" gives 12, while "abc" gives the fallback.
        if (parseDoublePrefix(*s, value))
            return value;
    }
    return fallback;
}

std::int64_t PlistValue::asInt(std::int64_t fallback) const {
    if (const auto* i = std::get_if<std::int64_t>(&m_value))
        return *i;
    if (const auto* d = std::get_if<double>(&m_value))
        return truncateToInt64(*d, fallback);
    if (const auto* b = std::get_if<bool>(&m_value))
        return *b ? 1 : 0;
    if (const auto* s = std::get_if<std::string>(&m_value)) {
        std::int64_t exact = 0;
        // The exact parse comes first because a double would round large values:
        // "9007199254740993" would turn into 9007199254740992. Text such as "3.7" fails here and
        // gives 3 through the double path below.
        if (parseInt64Text(*s, exact))
            return exact;
        double value = 0.0;
        if (parseDoublePrefix(*s, value))
            return truncateToInt64(value, fallback);
    }
    return fallback;
}

bool PlistValue::asBool(bool fallback) const {
    if (const auto* b = std::get_if<bool>(&m_value))
        return *b;
    if (const auto* i = std::get_if<std::int64_t>(&m_value))
        return *i != 0;
    if (const auto* d = std::get_if<double>(&m_value))
        return *d != 0.0;
    if (const auto* s = std::get_if<std::string>(&m_value))
        return *s != "0" && *s != "false";
    return fallback;
}

const std::vector<std::uint8_t>* PlistValue::asData() const {
    // The pointer leads into this value's own storage, so it is good only until the value is
    // destroyed or assigned. It is null for every other kind.
    return std::get_if<std::vector<std::uint8_t>>(&m_value);
}

const PlistValue::Array* PlistValue::asArray() const {
    const auto* a = std::get_if<std::shared_ptr<Array>>(&m_value);
    // The array lives as long as some PlistValue still shares it, so the pointer must not outlast
    // the last of them.
    return a ? a->get() : nullptr;
}

const PlistValue::Dict* PlistValue::asDict() const {
    const auto* d = std::get_if<std::shared_ptr<Dict>>(&m_value);
    return d ? d->get() : nullptr;
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    // One shared null gives misses a reference that stays valid, and lets look-ups chain:
    // value["a"]["b"] is null when "a" is missing or is not a dict.
    static const PlistValue null;
    const Dict* dict = asDict();
    if (!dict)
        return null;
    const auto it = dict->find(key);
    return it == dict->end() ? null : it->second;
}

bool PlistValue::has(const std::string& key) const {
    const Dict* dict = asDict();
    return dict && dict->count(key) > 0;
}

bool PlistValue::operator==(const PlistValue& other) const {
    // Int 1 and Real 1.0 are therefore different. Equal kinds also guarantee that the other side's
    // container pointer below is not null.
    if (kind() != other.kind())
        return false;
    // Containers are compared by content here, because comparing the variants would only compare
    // the shared pointers' addresses.
    if (const Array* a = asArray())
        return *a == *other.asArray();
    if (const Dict* d = asDict())
        return *d == *other.asDict();
    return m_value == other.m_value;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Reader

class PlistReader {
public:
    // The raw bytes are kept, not copied, to turn offsets into line numbers for messages. They
    // must outlive the reader.
    PlistReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    // Dispatches on the element name and calls itself through readDict and readArray. The value
    // under <plist> has depth 1 and each enclosing dict or array adds one. The limit is tested
    // before the name, so an element at depth 513 is refused whatever its kind.
    bool read(const pugi::xml_node& element, PlistValue& out, int depth) {
        if (depth > kMaxPlistDepth) {
            return fail(element, "dicts and arrays nested deeper than " +
                                     std::to_string(kMaxPlistDepth) + " levels");
        }
        const char* name = element.name();
        if (std::strcmp(name, "dict") == 0)
            return readDict(element, out, depth);
        if (std::strcmp(name, "array") == 0)
            return readArray(element, out, depth);
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
            // A date becomes an ordinary String value, so writing it back produces a <string>
            // element.
            out = PlistValue::ofString(textOf(element));
            return true;
        }
        if (std::strcmp(name, "integer") == 0)
            return readInteger(element, out);
        if (std::strcmp(name, "real") == 0) {
            const std::string text = textOf(element);
            double value = 0.0;
            // An empty or blank <real> is accepted as 0. Otherwise the whole text has to be a
            // number, so "1.5x" is an error.
            if (!trimAsciiSpace(text).empty() && !parseDoubleText(text, value)) {
                return fail(element, "\"" + text + "\" is not a real number");
            }
            out = PlistValue::ofReal(value);
            return true;
        }
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            out = PlistValue::ofBool(name[0] == 't');
            return true;
        }
        if (std::strcmp(name, "data") == 0) {
            std::vector<std::uint8_t> bytes;
            if (!decodeBase64(textOf(element), bytes)) {
                return fail(element, "<data> holds invalid Base64");
            }
            out = PlistValue::ofData(std::move(bytes));
            return true;
        }
        // readDict consumes the keys of a dict itself, so a key arriving here stands in an array
        // or directly under <plist>.
        if (std::strcmp(name, "key") == 0) {
            return fail(element, "<key>" + textOf(element) + "</key> outside a dict");
        }
        return fail(element, std::string("unknown element <") + name + ">");
    }

    const std::string& error() const { return m_error; }

    int lineAt(std::ptrdiff_t offset) const {
        if (offset < 0)
            return 0;
        int line = 1;
        const std::size_t end = std::min(static_cast<std::size_t>(offset), m_size);
        for (std::size_t i = 0; i < end; ++i) {
            if (m_data[i] == '\n')
                ++line;
        }
        return line;
    }

    // Returns false in every case so that callers can record the message and leave in one
    // statement. The line prefix is dropped when the position is unknown.
    bool fail(const pugi::xml_node& node, const std::string& message) {
        const int line = lineAt(node.offset_debug());
        m_error = line > 0 ? "line " + std::to_string(line) + ": " + message : message;
        return false;
    }

private:
    // Text and CDATA children joined; comments and processing instructions between them are
    // not part of the value.
    static std::string textOf(const pugi::xml_node& element) {
        std::string text;
        for (const pugi::xml_node& child : element.children()) {
            // One value can be split over several nodes: "a<![CDATA[<b>]]>" arrives as two pieces
            // and gives "a<b>".
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                text += child.value();
            }
        }
        return text;
    }

    bool readInteger(const pugi::xml_node& element, PlistValue& out) {
        const std::string text = textOf(element);
        // An empty <integer> counts as 0, matching the treatment of an empty <real>.
        if (trimAsciiSpace(text).empty()) {
            out = PlistValue::ofInt(0);
            return true;
        }
        std::int64_t value = 0;
        if (parseInt64Text(text, value)) {
            out = PlistValue::ofInt(value);
            return true;
        }
        // Writers put reals (or integers too large for 64 bits) here too: keep the number.
        double real = 0.0;
        // "5.5" becomes Real 5.5, and "100000000000000000000", which overflows the integer parse,
        // becomes Real 1e20. Code using the result therefore cannot assume Kind::Int for an
        // <integer> element.
        if (parseDoubleText(text, real)) {
            out = PlistValue::ofReal(real);
            return true;
        }
        return fail(element, "\"" + text + "\" is not an integer");
    }

    // Pairs each key with the element after it. pendingKey holds the key node until its value
    // arrives and doubles as the state flag, since a null node tests false. The key text could not
    // serve as the flag, because an empty key is allowed. out is assigned only after the whole
    // dict has been read.
    bool readDict(const pugi::xml_node& element, PlistValue& out, int depth) {
        PlistValue::Dict dict;
        pugi::xml_node pendingKey;
        std::string key;
        for (const pugi::xml_node& child : element.children()) {
            // Whitespace between elements shows up as text nodes under the parse flags used, so
            // anything that is not an element is passed over.
            if (child.type() != pugi::node_element)
                continue;
            if (std::strcmp(child.name(), "key") == 0) {
                // Two keys in a row. This is tested before key is overwritten, so the message
                // names the first one, which lacks the value.
                if (pendingKey)
                    return fail(pendingKey, "<key>" + key + "</key> has no value");
                pendingKey = child;
                key = textOf(child);
                continue;
            }
            if (!pendingKey) {
                return fail(child, std::string("<") + child.name() + "> without a key in a dict");
            }
            PlistValue value;
            if (!read(child, value, depth + 1))
                return false;
            dict[key] = std::move(value);  // a repeated key keeps its last value
            // Clearing the node makes the next element have to be a key again.
            pendingKey = pugi::xml_node();
        }
        // Catches a dict that ends right after a key, which the loop cannot notice.
        if (pendingKey)
            return fail(pendingKey, "<key>" + key + "</key> has no value");
        out = PlistValue::ofDict(std::move(dict));
        return true;
    }

    bool readArray(const pugi::xml_node& element, PlistValue& out, int depth) {
        PlistValue::Array array;
        for (const pugi::xml_node& child : element.children()) {
            if (child.type() != pugi::node_element)
                continue;
            PlistValue value;
            // A failure in an element abandons the whole array and leaves the error text as the
            // nested call set it.
            if (!read(child, value, depth + 1))
                return false;
            array.push_back(std::move(value));
        }
        out = PlistValue::ofArray(std::move(array));
        return true;
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::string m_error;
};

// ---------------------------------------------------------------------------------------------
// Writer

void appendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            // A raw CR would be folded into the next LF by any reader.
            case '\r':
                out += "&#13;";
                break;
            case '\0':
                break;  // not representable in XML
            default:
                // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be
                // negative there and be mistaken for a control character. Real control characters
                // become references, so byte 1 is written as "&#1;".
                if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') {
                    out += "&#" + std::to_string(static_cast<int>(c)) + ";";
                } else {
                    out.push_back(c);
                }
        }
    }
}

// Appends one value with its own indentation and newline, and recurses one tab deeper for
// children. The accessors are dereferenced without null checks because the switch has already
// fixed the kind.
void writeValue(std::string& out, const PlistValue& value, int indent) {
    const std::string pad(static_cast<std::size_t>(indent), '\t');
    switch (value.kind()) {
        case PlistValue::Kind::Null:
            // A null therefore reads back as an empty String, not as Null.
            out += pad + "<string></string>\n";
            break;
        case PlistValue::Kind::String:
            out += pad + "<string>";
            appendEscaped(out, value.asString());
            out += "</string>\n";
            break;
        case PlistValue::Kind::Int:
            out += pad + "<integer>" + value.asString() + "</integer>\n";
            break;
        case PlistValue::Kind::Real:
            // 2.0 is written as "2". It still reads back as a Real, because the tag decides the
            // kind.
            out += pad + "<real>" + formatDouble(value.asDouble()) + "</real>\n";
            break;
        case PlistValue::Kind::Bool:
            out += pad + (value.asBool() ? "<true/>\n" : "<false/>\n");
            break;
        case PlistValue::Kind::Data:
            out += pad + "<data>" + encodeBase64(*value.asData()) + "</data>\n";
            break;
        case PlistValue::Kind::Array:
            if (value.asArray()->empty()) {
                out += pad + "<array/>\n";
                break;
            }
            out += pad + "<array>\n";
            for (const PlistValue& item : *value.asArray())
                writeValue(out, item, indent + 1);
            out += pad + "</array>\n";
            break;
        case PlistValue::Kind::Dict:
            if (value.asDict()->empty()) {
                out += pad + "<dict/>\n";
                break;
            }
            out += pad + "<dict>\n";
            // The map iterates in key order, so equal dicts give the same text however they were
            // filled, and a file's original key order is not preserved.
            for (const auto& [key, item] : *value.asDict()) {
                out += pad + "\t<key>";
                appendEscaped(out, key);
                out += "</key>\n";
                writeValue(out, item, indent + 1);
            }
            out += pad + "</dict>\n";
            break;
    }
}

}  // namespace

bool parsePlist(const std::uint8_t* data, std::size_t size, PlistValue& out, std::string& error) {
    // Resetting first means that out is null after any failure, since it is filled only at the
    // very end.
    out = PlistValue();
    // Tested before the XML parse so that a binary plist gets a specific message. The size test
    // keeps memcmp within the buffer.
    if (size >= 8 && std::memcmp(data, "bplist00", 8) == 0) {
        error = "binary plist (starts with \"bplist00\"); only XML plists are read";
        return false;
    }
    if (size == 0) {
        error = "empty file";
        return false;
    }
    pugi::xml_document document;
    // Whitespace-only text is kept so that <string>  </string> stays as written; comments,
    // processing instructions and the DOCTYPE are skipped.
    const pugi::xml_parse_result result = document.load_buffer(
        data, size, pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_auto);
    // Created before the parse result is checked, because lineAt is needed for pugixml's own error
    // offset too.
    PlistReader reader(data, size);
    if (!result) {
        error = "not well-formed XML at line " + std::to_string(reader.lineAt(result.offset)) +
                ": " + result.description();
        return false;
    }
    const pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "plist") != 0) {
        error = std::string("the root element is <") + root.name() + ">, not <plist>";
        return false;
    }
    pugi::xml_node value;
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        // A value already found means this is a second one, and the error points at the later
        // element.
        if (value) {
            reader.fail(child, "<plist> holds more than one value");
            error = reader.error();
            return false;
        }
        value = child;
    }
    if (!value) {
        error = "<plist> holds no value";
        return false;
    }
    PlistValue parsed;
    if (!reader.read(value, parsed, 1)) {
        error = reader.error();
        return false;
    }
    out = std::move(parsed);
    error.clear();
    return true;
}

bool loadPlistFile(const std::string& file, PlistValue& out) {
    out = PlistValue();
    bool ok = false;
    const std::vector<std::uint8_t> data = FileUtils::getInstance()->getFileData(file, &ok);
    // The flag, not an empty vector, signals a failed read. An empty file read successfully goes
    // on to parsePlist and gets its "empty file" message.
    if (!ok) {
        logError("Cannot read plist %s: file not found or unreadable", file.c_str());
        return false;
    }
    std::string error;
    if (!parsePlist(data.data(), data.size(), out, error)) {
        logError("Cannot read plist %s: %s", file.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::string writePlist(const PlistValue& root) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    // The root value starts at indent 0, level with the <plist> tag, and may be of any kind.
    writeValue(out, root, 0);
    out += "</plist>\n";
    return out;
}

}  // namespace kiln
