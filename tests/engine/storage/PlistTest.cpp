/*
 * Checks the plist reader, the plist writer, the conversions of PlistValue and the file loader
 * against in-memory documents and small files. Table-driven suites wrap a body in a standard
 * header, parse it, and either run the check stored with the case or look for a fragment of the
 * error message. Round-trip tests send a value through writePlist and back through parsePlist, so
 * those tests rely on both halves. A helper class switches the process locale for one test,
 * because number formatting and parsing in the C library depend on it.
 */
#include "storage/Plist.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <limits>

#include "StorageTestSupport.h"

namespace kiln {
namespace {

using storagetest::LogCapture;
using storagetest::StorageFixture;

const std::string kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

std::string plist(const std::string& body) {
    return kHeader + "<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// The size is passed explicitly, so text with embedded zero bytes reaches the parser whole instead
// of ending at the first one.
bool parseText(const std::string& text, PlistValue& out, std::string& error) {
    return parsePlist(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out, error);
}

// The check receives the root value, not the <plist> element. It returns void because ASSERT
// macros need that; a failed ASSERT inside it leaves only the check.
struct AcceptCase {
    const char* name;
    std::string text;
    std::function<void(const PlistValue&)> check;
};

class PlistAccepts : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(PlistAccepts, ReadsTheValue) {
    PlistValue value;
    std::string error;
    // ASSERT stops here on a failed parse, so the check never runs on a value that was not read,
    // and the parser's message is printed.
    ASSERT_TRUE(parseText(GetParam().text, value, error)) << error;
    EXPECT_TRUE(error.empty());
    GetParam().check(value);
}

const AcceptCase kAcceptCases[] = {
    {"BomDeclarationAndAppleDoctype",
     "\xEF\xBB\xBF" + plist("<dict><key>a</key><integer>1</integer></dict>"),
     [](const PlistValue& v) { EXPECT_EQ(v["a"].asInt(), 1); }},
    {"OlderAppleComputerDoctype",
     "<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
     "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>"
     "<key>b</key><string>x</string></dict></plist>",
     [](const PlistValue& v) { EXPECT_EQ(v["b"].asString(), "x"); }},
    {"NoDeclarationNoDoctype", "<plist><dict><key>k</key><true/></dict></plist>",
     [](const PlistValue& v) { EXPECT_TRUE(v["k"].asBool()); }},
    {"CommentsAndProcessingInstructionsAnywhere",
     "<!-- before --><?tool run?>" +
         plist("<!--a--><dict><!--b--><key>k</key><?pi x?><!--c--><string>ab<!--d-->cd<?q?>ef"
               "</string><!--e--></dict><!--f-->") +
         "<!-- after -->",
     [](const PlistValue& v) { EXPECT_EQ(v["k"].asString(), "abcdef"); }},
    {"CData", plist("<dict><key>k</key><string>x<![CDATA[<b>&amp;</b>]]>y</string></dict>"),
     [](const PlistValue& v) { EXPECT_EQ(v["k"].asString(), "x<b>&amp;</b>y"); }},
    {"CrlfLineEndings",
     "<?xml version=\"1.0\"?>\r\n<plist version=\"1.0\">\r\n<dict>\r\n\t<key>k</key>\r\n"
     "\t<string>one\r\ntwo</string>\r\n\t<key>n</key>\r\n\t<integer>3</integer>\r\n</dict>\r\n"
     "</plist>\r\n",
     [](const PlistValue& v) {
         // XML turns each CRLF pair into a single LF while reading, so the carriage return inside
         // the string is gone although the file contained it.
         EXPECT_EQ(v["k"].asString(), "one\ntwo");
         EXPECT_EQ(v["n"].asInt(), 3);
     }},
    {"EmptyForms",
     plist("<dict><key>d</key><dict/><key>a</key><array/><key>s</key><string/>"
           "<key>i</key><integer></integer><key>r</key><real></real><key>d2</key><dict></dict>"
           "<key>data</key><data></data></dict>"),
     [](const PlistValue& v) {
         // Asserting the kind first guards the dereference on the next line: the accessor gives a
         // null pointer when the value is of another kind.
         ASSERT_TRUE(v["d"].isDict());
         EXPECT_TRUE(v["d"].asDict()->empty());
         ASSERT_TRUE(v["a"].isArray());
         EXPECT_TRUE(v["a"].asArray()->empty());
         EXPECT_TRUE(v["s"].isString());
         // An empty element is a real empty string, not a missing value, so the fallback must not
         // appear.
         EXPECT_EQ(v["s"].asString("fallback"), "");
         EXPECT_EQ(v["i"].kind(), PlistValue::Kind::Int);
         // An empty <integer> counts as the number 0. Had it been read as null, the caller would
         // get 99 here.
         EXPECT_EQ(v["i"].asInt(99), 0);
         EXPECT_EQ(v["r"].asDouble(99.0), 0.0);
         EXPECT_TRUE(v["d2"].isDict());
         // An empty <data> still yields a non-null pointer to an empty byte vector, which tells it
         // apart from a value that holds no data.
         ASSERT_NE(v["data"].asData(), nullptr);
         EXPECT_TRUE(v["data"].asData()->empty());
     }},
    {"PredefinedEntities",
     plist("<dict><key>a&amp;b</key><string>&amp;&lt;&gt;&quot;&apos;</string></dict>"),
     [](const PlistValue& v) { EXPECT_EQ(v["a&b"].asString(), "&<>\"'"); }},
    {"NumericCharacterReferences",
     plist("<dict><key>k</key><string>&#65;&#x42;&#xE9;&#x1F600;</string></dict>"),
     [](const PlistValue& v) { EXPECT_EQ(v["k"].asString(), "AB\xC3\xA9\xF0\x9F\x98\x80"); }},
    {"DataWithWhitespace",
     plist("<dict><key>k</key><data>\n\t\tSGVs\n\t\tbG8s IHdv\r\n cmxk\n\t</data></dict>"),
     [](const PlistValue& v) {
         // Spaces, tabs and line breaks may fall between Base64 groups. SGVs, bG8s, IHdv and cmxk
         // decode to "Hel", "lo,", " wo" and "rld".
         ASSERT_NE(v["k"].asData(), nullptr);
         const auto& bytes = *v["k"].asData();
         EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "Hello, world");
     }},
    {"DataWithoutPadding", plist("<data>SGk</data>"),
     [](const PlistValue& v) {
         // Three characters carry 18 bits: two whole bytes, "Hi", and two spare bits that are
         // dropped. The missing "=" is not an error.
         ASSERT_NE(v.asData(), nullptr);
         EXPECT_EQ(std::string(v.asData()->begin(), v.asData()->end()), "Hi");
     }},
    {"Date", plist("<dict><key>when</key><date>2024-03-05T10:20:30Z</date></dict>"),
     [](const PlistValue& v) { EXPECT_EQ(v["when"].asString(), "2024-03-05T10:20:30Z"); }},
    {"StringsKeptExactlyAsWritten",
     plist("<array><string>  two  spaces </string><string>   </string><string>\ttab\n"
           "</string></array>"),
     [](const PlistValue& v) {
         ASSERT_TRUE(v.isArray());
         ASSERT_EQ(v.asArray()->size(), 3u);
         EXPECT_EQ((*v.asArray())[0].asString(), "  two  spaces ");
         // A string of nothing but spaces survives, so the parser may not discard blank text
         // inside <string> as it does between elements.
         EXPECT_EQ((*v.asArray())[1].asString(), "   ");
         EXPECT_EQ((*v.asArray())[2].asString(), "\ttab\n");
     }},
    {"NumbersUnderUnexpectedElements",
     plist("<dict><key>count</key><real>90</real><key>type</key><real>1.0</real>"
           "<key>frac</key><real>90.9</real><key>neg</key><real>-2.5</real>"
           "<key>exp</key><real>1.5e2</real><key>int</key><integer>-12</integer>"
           "<key>plus</key><integer>+7</integer><key>realInInteger</key><integer>2.5</integer>"
           "<key>padded</key><integer> 42 </integer></dict>"),
     [](const PlistValue& v) {
         // The number is judged by its text and the accessor used, not by the element name.
         // Converting to an integer cuts the fraction toward zero, so 90.9 gives 90 and -2.5 gives
         // -2.
         EXPECT_EQ(v["count"].asInt(), 90);
         EXPECT_EQ(v["type"].asInt(), 1);
         EXPECT_EQ(v["frac"].asInt(), 90);
         EXPECT_EQ(v["neg"].asInt(), -2);
         EXPECT_DOUBLE_EQ(v["exp"].asDouble(), 150.0);
         EXPECT_EQ(v["int"].asInt(), -12);
         EXPECT_DOUBLE_EQ(v["int"].asDouble(), -12.0);
         EXPECT_EQ(v["plus"].asInt(), 7);
         // A fraction inside <integer> is kept rather than cut while parsing: asDouble still sees
         // 2.5, and only asInt reduces it to 2.
         EXPECT_DOUBLE_EQ(v["realInInteger"].asDouble(), 2.5);
         EXPECT_EQ(v["realInInteger"].asInt(), 2);
         EXPECT_EQ(v["padded"].asInt(), 42);
     }},
    {"RepeatedKeyKeepsLastValue",
     plist("<dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict>"),
     [](const PlistValue& v) {
         EXPECT_EQ(v["k"].asInt(), 2);
         // The second value replaces the first under the same key, so the dict ends with one
         // entry, not two.
         EXPECT_EQ(v.asDict()->size(), 1u);
     }},
    {"NestedDictsAndArrays",
     plist("<dict><key>frames</key><dict><key>a.png</key><dict><key>aliases</key><array>"
           "<string>b.png</string><array><dict><key>deep</key><false/></dict></array></array>"
           "</dict></dict></dict>"),
     [](const PlistValue& v) {
         const PlistValue& aliases = v["frames"]["a.png"]["aliases"];
         ASSERT_TRUE(aliases.isArray());
         ASSERT_EQ(aliases.asArray()->size(), 2u);
         EXPECT_EQ((*aliases.asArray())[0].asString(), "b.png");
         const PlistValue& inner = (*(*aliases.asArray())[1].asArray())[0];
         EXPECT_TRUE(inner.has("deep"));
         // The fallback is the opposite of the stored value, so a lookup that found nothing would
         // return true and fail the test.
         EXPECT_FALSE(inner["deep"].asBool(true));
     }},
    {"MissingKeysGiveTheCallersDefault",
     plist("<dict><key>present</key><integer>1</integer></dict>"),
     [](const PlistValue& v) {
         EXPECT_FALSE(v.has("absent"));
         EXPECT_TRUE(v["absent"].isNull());
         EXPECT_EQ(v["absent"].asInt(-1), -1);
         EXPECT_DOUBLE_EQ(v["absent"].asDouble(2.5), 2.5);
         // A missing key gives a null value that can itself be indexed, so a chain of lookups
         // needs no check at each step and the default of the last call comes out.
         EXPECT_EQ(v["absent"]["deeper"].asString("d"), "d");
     }},
};

// The generator turns the case name into the test name. GoogleTest accepts only letters, digits
// and underscores there and wants each name unique within the suite, which limits what a new case
// can be called.
INSTANTIATE_TEST_SUITE_P(Forms, PlistAccepts, ::testing::ValuesIn(kAcceptCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The errorPart is a fragment to be found anywhere in the message, so the wording around it can
// change without touching the table.
struct RejectCase {
    const char* name;
    std::string text;
    const char* errorPart;
};

class PlistRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(PlistRejects, WithAClearError) {
    // Starting from a non-null value makes the last check meaningful: the parser has to reset the
    // output on failure, not just leave it alone.
    PlistValue value = PlistValue::ofInt(5);
    std::string error;
    EXPECT_FALSE(parseText(GetParam().text, value, error));
    EXPECT_NE(error.find(GetParam().errorPart), std::string::npos) << "error: " << error;
    EXPECT_TRUE(value.isNull());
}

// Builds depth arrays, each inside the last, with the innermost one empty. A depth of 2 gives
// <array><array></array></array> within the <plist> element.
std::string nestedArrays(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<array>";
    for (int i = 0; i < depth; ++i)
        text += "</array>";
    return plist(text);
}

// The binary case passes its length of 26 because the bytes include zeros; built from the literal
// alone, the string would end after 18 bytes. In the dict cases the message names the key that
// lacks a value, so in KeyFollowedByKey it is "a", not the "b" that reveals the problem.
const RejectCase kRejectCases[] = {
    {"BinaryPlist", std::string("bplist00\xD1\x01\x02QaQb\x08\x0B\x0D\0\0\0\0\0\0\x01\x01", 26),
     "binary plist"},
    {"KeyWithoutValueAtEnd", plist("<dict><key>a</key><integer>1</integer><key>b</key></dict>"),
     "<key>b</key> has no value"},
    {"KeyFollowedByKey", plist("<dict><key>a</key><key>b</key><integer>1</integer></dict>"),
     "<key>a</key> has no value"},
    {"ValueWithoutKey", plist("<dict><key>a</key><integer>1</integer><string>x</string></dict>"),
     "<string> without a key"},
    {"ValueFirstInDict", plist("<dict><real>1</real></dict>"), "<real> without a key"},
    {"KeyInArray", plist("<array><key>a</key></array>"), "outside a dict"},
    {"UnclosedElement", plist("<dict><key>a</key><string>x</dict>"), "not well-formed XML"},
    {"NotXml", "just some text", "not well-formed XML"},
    {"EmptyFile", "", "empty"},
    {"WrongRoot", kHeader + "<dict><key>a</key><true/></dict>", "root element is <dict>"},
    {"EmptyPlist", kHeader + "<plist version=\"1.0\"></plist>", "holds no value"},
    {"TwoValues", plist("<dict/><dict/>"), "more than one value"},
    {"UnknownElement", plist("<dict><key>a</key><number>3</number></dict>"),
     "unknown element <number>"},
    {"BadInteger", plist("<dict><key>a</key><integer>12abc</integer></dict>"),
     "\"12abc\" is not an integer"},
    {"BadReal", plist("<dict><key>a</key><real>1,5</real></dict>"), "\"1,5\" is not a real"},
    {"BadBase64", plist("<dict><key>a</key><data>SGV@bG8=</data></dict>"), "invalid Base64"},
    {"Base64AfterPadding", plist("<data>SGk=QQ==</data>"), "invalid Base64"},
    {"NestedTooDeep", nestedArrays(kMaxPlistDepth + 5), "nested deeper"},
};

INSTANTIATE_TEST_SUITE_P(Malformed, PlistRejects, ::testing::ValuesIn(kRejectCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Plist, StructuralErrorsNameTheLine) {
    PlistValue value;
    std::string error;
    ASSERT_FALSE(
        parseText(kHeader + "<plist>\n<dict>\n<key>lonely</key>\n</dict>\n</plist>", value, error));
    EXPECT_EQ(error, "line 5: <key>lonely</key> has no value");
}

// The limit is inclusive: exactly kMaxPlistDepth nested arrays are accepted, while the reject
// table goes past it by 5. The <plist> element does not use up a level.
TEST(Plist, NestingUpToTheLimitIsRead) {
    PlistValue value;
    std::string error;
    EXPECT_TRUE(parseText(nestedArrays(kMaxPlistDepth), value, error)) << error;
}

// Each row lists what one value must give through all four scalar accessors. An asInt or asDouble
// of -77 means that the value does not convert and the fallback comes through.
struct ConversionCase {
    const char* name;
    PlistValue value;
    std::string asString;
    double asDouble;
    std::int64_t asInt;
    bool asBool;
};

class PlistValueConverts : public ::testing::TestWithParam<ConversionCase> {};

// Fallbacks chosen so that a fallback result can never pass for a converted one.
TEST_P(PlistValueConverts, ToEveryScalarKind) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(c.value.asString("<fallback>"), c.asString);
    // NaN compares unequal even to itself, so an ordinary equality check would fail on a correct
    // result.
    if (std::isnan(c.asDouble)) {
        EXPECT_TRUE(std::isnan(c.value.asDouble(-77.0)));
    } else {
        EXPECT_DOUBLE_EQ(c.value.asDouble(-77.0), c.asDouble);
    }
    EXPECT_EQ(c.value.asInt(-77), c.asInt);
    // A bool has no spare value to act as a marker, so the accessor is called with both fallbacks.
    // Getting the same answer twice shows that it came from the value.
    EXPECT_EQ(c.value.asBool(true), c.asBool);
    EXPECT_EQ(c.value.asBool(false), c.asBool);
}

constexpr std::int64_t kMaxInt = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMinInt = std::numeric_limits<std::int64_t>::min();

// Reals beyond the 64-bit range clamp to its ends, since converting such a double directly is
// undefined in C++. NaN has no nearest integer, so asInt gives the fallback, yet it still counts
// as true. Strings convert by their leading number, so " 3.5px" is 3.5 and then 3. As booleans,
// "0" and "false" are false, while "no" and even the empty string are true.
const ConversionCase kConversionCases[] = {
    {"RealTruncates", PlistValue::ofReal(90.9), "90.9", 90.9, 90, true},
    {"NegativeRealTruncatesTowardZero", PlistValue::ofReal(-90.9), "-90.9", -90.9, -90, true},
    {"ZeroRealIsFalse", PlistValue::ofReal(0.0), "0", 0.0, 0, false},
    {"HugeRealClamps", PlistValue::ofReal(1e300), "1e+300", 1e300, kMaxInt, true},
    {"HugeNegativeRealClamps", PlistValue::ofReal(-1e300), "-1e+300", -1e300, kMinInt, true},
    {"NanRealGivesFallbackInt", PlistValue::ofReal(std::nan("")), "nan", std::nan(""), -77, true},
    {"Integer", PlistValue::ofInt(42), "42", 42.0, 42, true},
    {"ZeroIntegerIsFalse", PlistValue::ofInt(0), "0", 0.0, 0, false},
    {"TrueIsOne", PlistValue::ofBool(true), "true", 1.0, 1, true},
    {"FalseIsZero", PlistValue::ofBool(false), "false", 0.0, 0, false},
    {"NumericString", PlistValue::ofString("12.5"), "12.5", 12.5, 12, true},
    {"IntegerString", PlistValue::ofString("-7"), "-7", -7.0, -7, true},
    {"StringZeroIsFalse", PlistValue::ofString("0"), "0", 0.0, 0, false},
    {"StringFalseIsFalse", PlistValue::ofString("false"), "false", -77.0, -77, false},
    {"OtherStringIsTrue", PlistValue::ofString("no"), "no", -77.0, -77, true},
    {"EmptyStringIsTrue", PlistValue::ofString(""), "", -77.0, -77, true},
    {"NumberPrefixOfString", PlistValue::ofString(" 3.5px"), " 3.5px", 3.5, 3, true},
};

INSTANTIATE_TEST_SUITE_P(Table, PlistValueConverts, ::testing::ValuesIn(kConversionCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Both bool fallbacks are tried because a single one could agree with a fixed answer by chance.
TEST(PlistValue, NullGivesEveryFallback) {
    const PlistValue null;
    EXPECT_EQ(null.asString("f"), "f");
    EXPECT_DOUBLE_EQ(null.asDouble(2.5), 2.5);
    EXPECT_EQ(null.asInt(-3), -3);
    EXPECT_TRUE(null.asBool(true));
    EXPECT_FALSE(null.asBool(false));
}

// A container gives the fallback for scalars and a null pointer for the other container kinds.
// Indexing or querying a non-dict is allowed and behaves like a missing key.
TEST(PlistValue, ContainersDoNotConvertToScalars) {
    const PlistValue dict = PlistValue::ofDict({{"a", PlistValue::ofInt(1)}});
    EXPECT_EQ(dict.asString("f"), "f");
    EXPECT_EQ(dict.asInt(3), 3);
    EXPECT_EQ(dict.asArray(), nullptr);
    EXPECT_EQ(dict.asData(), nullptr);
    EXPECT_TRUE(dict["a"]["b"].isNull());  // look-up in a non-dict
    EXPECT_TRUE(PlistValue::ofInt(1)["a"].isNull());
    EXPECT_FALSE(PlistValue::ofInt(1).has("a"));
}

PlistValue sampleValue() {
    std::vector<std::uint8_t> bytes;
    // Covers every byte value once. Since 256 is 3 * 85 + 1, one byte is left over after the full
    // Base64 groups, so the padded ending is exercised too.
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i));
    PlistValue::Dict inner{{"empty dict", PlistValue::ofDict({})},
                           {"empty array", PlistValue::ofArray({})},
                           {"empty string", PlistValue::ofString("")}};
    // Entries are picked to break a careless writer. A literal carriage return would come back as
    // a line feed, U+0007 is not a legal XML 1.0 character, 0.1 and 1e-300 need enough digits to
    // return as the same double, and the extreme integers lose precision if they pass through a
    // double.
    return PlistValue::ofDict({
        {"markup & <stuff>", PlistValue::ofString("a & b < c > d \"q\" 'a'")},
        {"line breaks", PlistValue::ofString("one\r\ntwo\rthree\n\tfour  ")},
        {"unicode", PlistValue::ofString("h\xC3\xA9llo \xF0\x9F\x98\x80")},
        {"control", PlistValue::ofString("bell\x07")},
        {"tenth", PlistValue::ofReal(0.1)},
        {"tiny", PlistValue::ofReal(1e-300)},
        {"negative", PlistValue::ofReal(-123456.789)},
        {"whole real", PlistValue::ofReal(10.0)},
        {"max", PlistValue::ofInt(kMaxInt)},
        {"min", PlistValue::ofInt(kMinInt)},
        {"yes", PlistValue::ofBool(true)},
        {"no", PlistValue::ofBool(false)},
        {"bytes", PlistValue::ofData(bytes)},
        {"odd bytes", PlistValue::ofData({1, 2, 3, 4})},
        {"list", PlistValue::ofArray({PlistValue::ofInt(1), PlistValue::ofDict(inner),
                                      PlistValue::ofArray({PlistValue::ofString("x")})})},
    });
}

TEST(PlistWriter, RoundTripsEveryKind) {
    const PlistValue original = sampleValue();
    const std::string text = writePlist(original);
    PlistValue back;
    std::string error;
    ASSERT_TRUE(parseText(text, back, error)) << error << "\n" << text;
    EXPECT_TRUE(back == original) << text;
    // 10.0 has no fraction to mark it as a real, so its kind has to survive the trip as well as
    // its number.
    EXPECT_EQ(back["whole real"].kind(), PlistValue::Kind::Real);
    EXPECT_EQ(back["line breaks"].asString(), "one\r\ntwo\rthree\n\tfour  ");
}

TEST(PlistWriter, WritesHeaderAndEscapes) {
    const std::string text = writePlist(PlistValue::ofDict(
        {{"k", PlistValue::ofString("a&b<c>d")}, {"r", PlistValue::ofReal(0.5)}}));
    // With a start position of 0, rfind can match only at the beginning, so this tests for a
    // prefix.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
    EXPECT_NE(text.find("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\""),
              std::string::npos);
    EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos);
    EXPECT_NE(text.find("<string>a&amp;b&lt;c&gt;d</string>"), std::string::npos);
    EXPECT_NE(text.find("<real>0.5</real>"), std::string::npos);
}

// Switches to a locale whose decimal point is a comma: an installed one, or a tiny one
// compiled into a temporary folder (POSIX with a decimal comma) when localedef can.
class CommaLocale {
public:
    // The returned pointer refers to storage that later setlocale calls may overwrite, so the name
    // is copied into a string before any switch.
    CommaLocale() : m_saved(std::setlocale(LC_ALL, nullptr)) {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            // A null result means that the locale is not installed and nothing has changed, so the
            // next name can be tried.
            if (std::setlocale(LC_ALL, name))
                return;
        }
        std::string source;
        for (const char* category :
             {"LC_CTYPE", "LC_COLLATE", "LC_MONETARY", "LC_TIME", "LC_MESSAGES"}) {
            // Every category other than LC_NUMERIC is copied from POSIX, so the compiled locale
            // differs from it only in how numbers are written.
            source += std::string(category) + "\ncopy \"POSIX\"\nEND " + category + "\n";
        }
        source +=
            "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\n"
            "END LC_NUMERIC\n";
        storagetest::writeText(m_folder / "comma.def", source);
        const std::string command = "localedef -c -f ISO-8859-1 -i " + m_folder.path() +
                                    "comma.def " + m_folder.path() + "comma >/dev/null 2>&1";
        // Only a failure to start the command is caught here. If localedef itself fails, the later
        // setlocale call finds no locale named "comma", changes nothing, and active() reports
        // false.
        if (std::system(command.c_str()) == -1)
            return;
        const char* oldPath = std::getenv("LOCPATH");
        // The text is copied because the setenv call below may invalidate the pointer that getenv
        // returned.
        m_oldLocPath = oldPath ? oldPath : "";
        m_hadLocPath = oldPath != nullptr;
        ::setenv("LOCPATH", m_folder.path().c_str(), 1);
        // This has to follow the change of LOCPATH, since that is where the C library looks for
        // the freshly compiled folder.
        std::setlocale(LC_ALL, "comma");
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, m_saved.c_str());
        if (m_hadLocPath) {
            ::setenv("LOCPATH", m_oldLocPath.c_str(), 1);
        } else {
            ::unsetenv("LOCPATH");
        }
    }
    // Asks the C library what is in force now instead of recording which attempt worked, so one
    // test covers the installed and the compiled locale.
    bool active() const { return std::localeconv()->decimal_point[0] == ','; }

private:
    std::string m_saved;
    storagetest::TempDir m_folder;
    std::string m_oldLocPath;
    bool m_hadLocPath = false;
};

TEST(PlistWriter, RealsIgnoreTheLocale) {
    CommaLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no locale with a decimal comma is available";
    // Writing, parsing and string conversion all run while the comma locale is active.
    // Locale-bound C functions would print 2,75 and would stop reading "2.75" at the dot, giving
    // 2.
    const std::string text = writePlist(PlistValue::ofReal(2.75));
    PlistValue back;
    std::string error;
    ASSERT_TRUE(parseText(plist("<real>2.75</real>"), back, error)) << error;
    EXPECT_NE(text.find("<real>2.75</real>"), std::string::npos);
    EXPECT_DOUBLE_EQ(back.asDouble(), 2.75);
    EXPECT_DOUBLE_EQ(PlistValue::ofString("2.75").asDouble(), 2.75);
}

class LoadPlistFile : public StorageFixture {};

TEST_F(LoadPlistFile, ReadsThroughTheResourceRoot) {
    storagetest::writeText(asset("fx/sparkle.plist"),
                           plist("<dict><key>maxParticles</key><real>90</real></dict>"));
    PlistValue value;
    ASSERT_TRUE(loadPlistFile("fx/sparkle.plist", value));
    EXPECT_EQ(value["maxParticles"].asInt(), 90);
    // The file must be requested once, under the relative name the caller gave, which shows that
    // loading goes through FileUtils.
    EXPECT_EQ(FileUtils::getInstance()->requestedNames(),
              std::vector<std::string>{"fx/sparkle.plist"});
}

TEST_F(LoadPlistFile, MissingOrMalformedFileLogsOneLineNamingIt) {
    storagetest::writeText(asset("broken.plist"), plist("<dict><key>a</key></dict>"));
    for (const char* name : {"absent.plist", "broken.plist"}) {
        // A new capture in each pass keeps the messages of one file from being counted for the
        // next.
        LogCapture log;
        PlistValue value = PlistValue::ofInt(1);
        EXPECT_FALSE(loadPlistFile(name, value));
        EXPECT_TRUE(value.isNull());
        // This has to be an ASSERT: the lines below read the last and the first entry, which exist
        // only if something was logged.
        ASSERT_EQ(log.count(), 1u) << name;
        EXPECT_NE(log.last().find(name), std::string::npos) << log.last();
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    }
}

}  // namespace
}  // namespace kiln
