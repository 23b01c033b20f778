// The JNI string conversion: any UTF-16 from Java (lone surrogates, U+0000) comes to native
// code as valid UTF-8, and any bytes from native code go to Java and back; a second round
// changes nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "platform/JniHelper.h"
#include "support/FakeJava.h"

namespace {

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (d & 0x3F);
        }
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::quietLog();
    kiln::test::FakeJava java;
    JNIEnv* env = nullptr;
    java.vm()->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);

    // Java to native: the bytes as UTF-16 code units.
    std::vector<jchar> units(size / 2);
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<jchar>(data[2 * i] | (data[2 * i + 1] << 8));
    jstring fromJava = env->NewString(units.data(), static_cast<jsize>(units.size()));
    const std::string native = kiln::JniHelper::jstringToString(env, fromJava);
    kiln::fuzz::require(isValidUtf8(native), "a Java string came out as invalid UTF-8");

    // Native to Java and back: valid UTF-8 comes back unchanged; anything settles in one round.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string once =
        kiln::JniHelper::jstringToString(env, kiln::JniHelper::newString(env, bytes));
    kiln::fuzz::require(isValidUtf8(once), "native bytes came back as invalid UTF-8");
    if (isValidUtf8(bytes))
        kiln::fuzz::require(once == bytes, "valid UTF-8 did not survive the round trip");
    const std::string twice =
        kiln::JniHelper::jstringToString(env, kiln::JniHelper::newString(env, once));
    kiln::fuzz::require(twice == once, "a second round trip changed the text");
    return 0;
}
