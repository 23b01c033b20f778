#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kiln {

enum class LogLevel { Debug, Info, Warn, Error };

const char* logLevelName(LogLevel level);

// Writes one line to the platform log (logcat on Android, stderr on the desktop) and to every
// listener. `tag` may be null for the engine's default tag.
void logMessage(LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Shorthands at the engine's default tag "kiln".
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarn(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogListener =
    std::function<void(LogLevel level, const std::string& tag, const std::string& text)>;
// Listeners see every line after it is formatted; the returned id removes the listener.
int addLogListener(LogListener listener);
void removeLogListener(int id);
// Turns the platform output on or off (listeners still run); tests keep their output quiet.
void setLogEcho(bool enabled);

// A text from outside (a word of a script, a string from Java) as a message quotes it: whole
// when it is at most `limit` bytes, else its first bytes (never half a UTF-8 sequence)
// followed by "... (N bytes)", so that a huge word cannot make a huge line.
std::string excerpt(std::string_view text, std::size_t limit = 64);

// A failed assertion: logs "Assert failed: <message>" at error level with the source file,
// function and line, calls the assert handler if one is set, and returns so the program
// carries on.
void assertFailed(const char* file, const char* function, int line, const char* message);
using AssertHandler =
    std::function<void(const char* file, const char* function, int line, const char* message)>;
void setAssertHandler(AssertHandler handler);

}  // namespace kiln

#define KILN_ASSERT(cond, message)                                       \
    do {                                                                 \
        if (!(cond))                                                     \
            ::kiln::assertFailed(__FILE__, __func__, __LINE__, message); \
    } while (false)
