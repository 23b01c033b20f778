// The settings file: any bytes as "UserDefault.xml" read as a store (empty when corrupt, with
// one log line); a value set and flushed is there after reading the file again.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "storage/FileUtils.h"
#include "storage/UserDefault.h"

namespace {

// A private folder for the run, removed at exit (the name is never freed, so the exit
// handler can still use it).
const std::string& folder() {
    static const std::string* path = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kiln-fuzz-settings-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            kiln::fuzz::fail("cannot make a temporary folder");
        auto* made = new std::string(pattern + "/");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder(), ignored);
        });
        return made;
    }();
    return *path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::quietLog();
    kiln::FileUtils::getInstance()->setWritablePath(folder());
    kiln::UserDefault::destroyInstance();
    {
        std::ofstream out(folder() + kiln::UserDefault::kFileName,
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    kiln::UserDefault* store = kiln::UserDefault::getInstance();
    // Every kind of value is asked for, under the game's keys and any other.
    store->getFloatForKey("Scale_Ratio", 1.0f);
    store->getBoolForKey("Ad_Gravity_Bottom");
    store->getIntegerForKey("isAdColonyAdAvailable");
    store->getStringForKey("x");
    store->getDoubleForKey("y");
    store->setFloatForKey("Scale_Ratio", 0.91f);
    kiln::fuzz::require(store->flush(), "the store could not be written");
    kiln::UserDefault::destroyInstance();
    kiln::fuzz::require(kiln::UserDefault::getInstance()->getFloatForKey("Scale_Ratio") == 0.91f,
                        "a flushed value did not read back");
    kiln::UserDefault::destroyInstance();
    return 0;
}
