// The XML plist reader: any bytes are read or refused with an error; what is read writes
// back to a plist that reads as the same value.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "storage/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kiln::fuzz::quietLog();
    kiln::PlistValue value;
    std::string error;
    if (!kiln::parsePlist(data, size, value, error)) {
        kiln::fuzz::require(!error.empty(), "a refused plist gave no reason");
        return 0;
    }
    const std::string written = kiln::writePlist(value);
    kiln::PlistValue again;
    std::string againError;
    kiln::fuzz::require(kiln::parsePlist(reinterpret_cast<const std::uint8_t*>(written.data()),
                                         written.size(), again, againError),
                        "a plist written by the writer does not read back");
    // Written once more it must not change: the first round trip settles every form.
    kiln::fuzz::require(kiln::writePlist(again) == written, "the plist writer is not stable");
    return 0;
}
