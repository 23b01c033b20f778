#include "PlayerLog.h"

#include <cstdio>
#include <string>

#include "base/Log.h"

namespace tuvrina::player {

void showLog(bool verbose) {
    kiln::setLogEcho(false);
    kiln::addLogListener([verbose](kiln::LogLevel level, const std::string& tag,
                                   const std::string& text) {
        const bool own = text.rfind("Player: ", 0) == 0;
        if (!verbose && !own && level < kiln::LogLevel::Warn)
            return;
        // Trace lines on standard output come first, so the two streams stay in order.
        std::fflush(stdout);
        std::fprintf(stderr, "%s %s: %s\n", kiln::logLevelName(level), tag.c_str(), text.c_str());
    });
}

}  // namespace tuvrina::player
