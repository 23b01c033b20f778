/*
 * Formats printf-style messages and hands each finished line first to the platform output, if echo
 * is on, then to the registered listeners. The public logging functions all pass through emit(),
 * and so does a failed assertion, which afterwards calls the assert handler if one is set.
 * Listeners, echo switch and handler share one state object that has no lock.
 */
#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <vector>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace kiln {

namespace {

struct LogState {
    std::map<int, LogListener> listeners;
    int nextId = 1;
    bool echo = true;
    AssertHandler assertHandler;
};

// Built on the first call, so logging also works from constructors of static objects elsewhere.
LogState& state() {
    static LogState s;
    return s;
}

// The printf-style checks of the callers' formats carry over to the va_list.
__attribute__((format(printf, 3, 0))) void emit(LogLevel level, const char* tag, const char* format,
                                                va_list args) {
    char stackBuffer[1024];
    va_list copy;
    // vsnprintf uses up the list it is given, so the measuring pass runs on a copy and args stays
    // intact for a second pass.
    va_copy(copy, args);
    int needed = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, copy);
    va_end(copy);
    std::string text;
    if (needed < 0) {
        // After a formatting error the line still goes out, as the raw format with its
        // placeholders unfilled.
        text = format;
    } else if (static_cast<std::size_t>(needed) < sizeof stackBuffer) {
        text.assign(stackBuffer, static_cast<std::size_t>(needed));
    } else {
        // The extra byte is for the terminator vsnprintf writes, and the second resize cuts it
        // off: a 1024-character message gets 1025 bytes, then shrinks to 1024.
        text.resize(static_cast<std::size_t>(needed) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<std::size_t>(needed));
    }
    const std::string tagText = tag ? tag : "kiln";
    LogState& s = state();
    if (s.echo) {
#ifdef __ANDROID__
        // Indexed by the value of LogLevel, so the order must match the enum.
        static const int priorities[] = {ANDROID_LOG_DEBUG, ANDROID_LOG_INFO, ANDROID_LOG_WARN,
                                         ANDROID_LOG_ERROR};
        __android_log_write(priorities[static_cast<int>(level)], tagText.c_str(), text.c_str());
#else
        std::fprintf(stderr, "%s %s: %s\n", logLevelName(level), tagText.c_str(), text.c_str());
#endif
    }
    // Copy so a listener may remove itself (or add another) while being called.
    std::vector<LogListener> listeners;
    listeners.reserve(s.listeners.size());
    for (auto& [id, listener] : s.listeners)
        listeners.push_back(listener);
    // Runs in order of id; a listener removed by an earlier one during this loop still gets this
    // line.
    for (auto& listener : listeners)
        listener(level, tagText, text);
}

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warn:
            return "warn";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void logMessage(LogLevel level, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(level, tag, format, args);
    va_end(args);
}

#define KILN_LOG_SHORTHAND(name, level)     \
    void name(const char* format, ...) {    \
        va_list args;                       \
        va_start(args, format);             \
        emit(level, nullptr, format, args); \
        va_end(args);                       \
    }
KILN_LOG_SHORTHAND(logDebug, LogLevel::Debug)
KILN_LOG_SHORTHAND(logInfo, LogLevel::Info)
KILN_LOG_SHORTHAND(logWarn, LogLevel::Warn)
KILN_LOG_SHORTHAND(logError, LogLevel::Error)
#undef KILN_LOG_SHORTHAND

int addLogListener(LogListener listener) {
    LogState& s = state();
    // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    int id = s.nextId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void removeLogListener(int id) {
    state().listeners.erase(id);
}

void setLogEcho(bool enabled) {
    state().echo = enabled;
}

void assertFailed(const char* file, const char* function, int line, const char* message) {
    // Logged before the handler runs, so the line is out even if the handler does not return.
    logMessage(LogLevel::Error, nullptr, "Assert failed: %s (%s, %s, line %d)", message, file,
               function, line);
    if (state().assertHandler)
        state().assertHandler(file, function, line, message);
}

void setAssertHandler(AssertHandler handler) {
    state().assertHandler = std::move(handler);
}

std::string excerpt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return std::string(text);
    // text[limit] exists because the text is longer than limit. With limit 4 and "abcé" (5 bytes),
    // byte 4 is a continuation byte, so cut drops to 3 and the result is "abc... (5 bytes)".
    std::size_t cut = limit;
    // Back off over continuation bytes to the start of the sequence they belong to.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace kiln
