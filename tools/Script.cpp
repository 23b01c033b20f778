/*
 * Turns script text into a list of commands, stopping at the first line it cannot accept and
 * reporting that line's number and the fault. Each line loses its comment, is split into words and
 * goes to a one-line parser, which looks for the name among the numeric commands, then the plain
 * ones, then those that take words. Counts and ranges are checked there, before a command joins
 * the list. The frame size is stored on the script itself instead of in the list. A separate
 * switch maps kinds back to their names.
 */
#include "Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"

namespace tuvrina::player {

namespace {

using Kind = ScriptCommand::Kind;
using kiln::excerpt;

// Commands with a fixed count of numeric arguments; the touch phases may have a finger id
// before them.
struct NumericCommand {
    const char* name;
    Kind kind;
    // The count leaves out the optional finger id.
    std::size_t count;
    bool fingerFirst = false;
};
// A drag's five numbers are four coordinates and then the time; the checks in parseLine rely on
// the time being last.
constexpr NumericCommand kNumericCommands[] = {
    {"size", Kind::Size, 2},   {"seed", Kind::Seed, 1},       {"wait", Kind::Wait, 1},
    {"tap", Kind::Tap, 2},     {"down", Kind::Down, 2, true}, {"move", Kind::Move, 2, true},
    {"up", Kind::Up, 2, true}, {"drag", Kind::Drag, 5},       {"cancel", Kind::Cancel, 2, true},
};

struct PlainCommand {
    const char* name;
    Kind kind;
};
constexpr PlainCommand kPlainCommands[] = {
    {"back", Kind::Back},
    {"background", Kind::Background},
    {"foreground", Kind::Foreground},
};

// A carriage return counts as a blank, so lines ending in CR LF parse like the others. Quotes have
// no meaning here, so a word cannot contain a space.
std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        // Trailing blanks bring the scan to the end of the line with no word begun; this test
        // keeps an empty word out of the list.
        if (i > start)
            words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

bool readNumber(const std::string& word, double& value) {
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    // The whole word must be used, which refuses "12px". ERANGE refuses "1e999", and the finite
    // test refuses "inf" and "nan", which strtod accepts.
    return end != word.c_str() && *end == '\0' && errno != ERANGE && std::isfinite(value);
}

// Sets no upper limit, so callers add their own before converting to an integer type.
bool isWholeNumber(double value) {
    return value >= 0 && value == std::floor(value);
}

// A shot path stays inside the shots folder: relative, without "..", not empty.
bool isSafeShotPath(const std::string& path) {
    if (path.empty() || path.front() == '/')
        return false;
    std::size_t start = 0;
    // Whole parts between slashes are compared, so "a/../b" is refused but "a..b" passes. After
    // the last part, start becomes size + 1, which ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view part(path.data() + start, end - start);
        if (part == "..")
            return false;
        start = end + 1;
    }
    // A path ending in a slash names a folder, not a file.
    return path.back() != '/';
}

std::string plural(std::size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Fills `command` from the words of one line; returns an empty string or the fault.
std::string parseLine(const std::vector<std::string>& words, ScriptCommand& command) {
    // Needs at least one word, which parseScript ensures by skipping blank lines, and a fresh
    // command, because numbers and text are appended to it.
    const std::string& name = words[0];
    const std::size_t given = words.size() - 1;
    for (const NumericCommand& c : kNumericCommands) {
        if (name != c.name)
            continue;
        // "down 100 200" gives two numbers and means finger 0; "down 1 100 200" gives three, with
        // the finger id in front. The command stores them as given, so the count of its numbers is
        // what tells the two forms apart.
        const bool withFinger = c.fingerFirst && given == c.count + 1;
        if (given != c.count && !withFinger)
            return "'" + name + "' takes " + plural(c.count, "number") +
                   (c.fingerFirst ? " (a finger id first if not finger 0)" : "") + ", got " +
                   std::to_string(given);
        command.kind = c.kind;
        for (std::size_t i = 1; i < words.size(); ++i) {
            double value = 0;
            if (!readNumber(words[i], value))
                return "'" + name + "': '" + excerpt(words[i]) + "' is not a number";
            command.numbers.push_back(value);
        }
        switch (c.kind) {
            case Kind::Size:
                // The lower bound is needed because isWholeNumber lets 0 through. The range also
                // makes the later conversion to int exact.
                for (double v : command.numbers)
                    if (!isWholeNumber(v) || v < 1 || v > 8192)
                        return "'size' takes two whole numbers of pixels from 1 to 8192";
                break;
            case Kind::Seed:
                // The bound lies just below 2^64, about 1.845e19, so an accepted seed fits an
                // unsigned 64-bit integer. The value passes through a double, so seeds above 2^53
                // may be rounded.
                if (!isWholeNumber(command.numbers[0]) || command.numbers[0] > 1.8e19)
                    return "'seed' takes a whole number that is not negative";
                break;
            case Kind::Wait:
            case Kind::Drag:
                // The last number is the time for both kinds: the only number of a wait, the fifth
                // of a drag.
                if (command.numbers.back() < 0)
                    return "'" + name + "': the time cannot be negative";
                // Above the limit the frame count would take hours to play, or overflow.
                if (command.numbers.back() > kMaxScriptSeconds)
                    return "'" + name + "': the time " + excerpt(words.back()) +
                           " is longer than the limit of " +
                           std::to_string(static_cast<int>(kMaxScriptSeconds)) + " seconds";
                break;
            default:
                break;
        }
        // Every other number of a touch command is a coordinate (the finger id is checked
        // below).
        if (c.kind != Kind::Size && c.kind != Kind::Seed && c.kind != Kind::Wait) {
            // Leaves out a drag's time, so "drag 10 20 300 20 0.5" has its first four numbers
            // checked. In the message, numbers[i] came from words[i + 1], since words[0] is the
            // command's name.
            const std::size_t last = command.numbers.size() - (c.kind == Kind::Drag ? 1 : 0);
            for (std::size_t i = withFinger ? 1 : 0; i < last; ++i)
                if (std::fabs(command.numbers[i]) > kMaxScriptCoordinate)
                    return "'" + name + "': the coordinate " + excerpt(words[i + 1]) +
                           " is beyond " + std::to_string(static_cast<int>(kMaxScriptCoordinate)) +
                           " points";
        }
        // Compared as a double, before any conversion, so a huge id is refused instead of
        // overflowing an int.
        if (withFinger && (!isWholeNumber(command.numbers[0]) || command.numbers[0] >= kMaxFingers))
            return "'" + name + "': the finger id '" + excerpt(words[1]) +
                   "' is not a whole number from 0 to " + std::to_string(kMaxFingers - 1);
        return {};
    }
    for (const PlainCommand& c : kPlainCommands) {
        if (name != c.name)
            continue;
        if (given != 0)
            return "'" + name + "' takes no argument";
        command.kind = c.kind;
        return {};
    }
    if (name == "dump") {
        command.kind = Kind::Dump;
        // Words are joined with single spaces, whatever blanks stood between them. A bare "dump"
        // leaves the text empty.
        for (std::size_t i = 1; i < words.size(); ++i)
            command.text += (i > 1 ? " " : "") + words[i];
        return {};
    }
    if (name == "shot" || name == "expect-scene") {
        if (given != 1)
            return "'" + name + "' takes one " + (name == "shot" ? "file name" : "class name");
        command.kind = name == "shot" ? Kind::Shot : Kind::ExpectScene;
        command.text = words[1];
        // Only the shot's path is checked; the class name of "expect-scene" is taken as written,
        // without a look at kStartScenes.
        if (command.kind == Kind::Shot && !isSafeShotPath(command.text))
            return "'shot': the file must be a relative path inside the shots folder";
        return {};
    }
    if (name == "start-scene") {
        if (given == 0 || given > 2)
            return "'start-scene' takes a scene's class name and at most a patient number";
        bool known = false;
        for (const char* scene : kStartScenes)
            known = known || words[1] == scene;
        if (!known)
            return "'start-scene': unknown scene '" + excerpt(words[1]) + "'";
        command.kind = Kind::StartScene;
        command.text = words[1];
        if (given == 2) {
            double patient = 0;
            // The number is read first, so the later tests see a parsed value. Without a patient,
            // the command's numbers stay empty, which differs from any patient that can be given.
            if (!readNumber(words[2], patient) || !isWholeNumber(patient) || patient < 1 ||
                patient > kPatientCount)
                return "'start-scene': the patient '" + excerpt(words[2]) +
                       "' is not one of 1 to " + std::to_string(kPatientCount);
            command.numbers.push_back(patient);
        }
        return {};
    }
    if (name == "java") {
        if (given == 0 || given > 2)
            return "'java' takes a native's name and at most one argument";
        for (const JavaNative& native : kJavaNatives) {
            if (words[1] != native.name)
                continue;
            // The argument is a single word kept as text, even when it consists of digits.
            if (native.takesArgument && given != 2)
                return "'java " + words[1] + "' needs an argument";
            if (!native.takesArgument && given != 1)
                return "'java " + words[1] + "' takes no argument";
            command.kind = Kind::Java;
            command.text = words[1];
            if (given == 2)
                command.argument = words[2];
            return {};
        }
        return "'java': unknown native '" + excerpt(words[1]) + "'";
    }
    return "unknown command '" + excerpt(name) + "'";
}

}  // namespace

// On failure `out` is left as it was and only `error` is set. Text with no commands succeeds and
// gives a default Script.
bool parseScript(std::string_view text, Script& out, ScriptError& error) {
    Script script;
    int lineNumber = 0;
    bool sawCommand = false;
    std::size_t start = 0;
    // A last line without a newline is still parsed, and a final newline adds no extra line.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so reported numbers match the text
        // as an editor shows it.
        ++lineNumber;
        // The mark cuts the line wherever it stands, even inside a word: "shot a#1.png" becomes
        // "shot a".
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        // A NUL would end the C string that strtod reads, so a word with more characters after it
        // could pass as a number. One inside a comment has already been cut off.
        if (line.find('\0') != std::string_view::npos) {
            error = {lineNumber, "the line holds a NUL byte"};
            return false;
        }
        const std::vector<std::string> words = splitWords(line);
        if (words.empty())
            continue;
        ScriptCommand command;
        command.line = lineNumber;
        if (std::string fault = parseLine(words, command); !fault.empty()) {
            error = {lineNumber, std::move(fault)};
            return false;
        }
        if (command.kind == Kind::Size) {
            // Blank and comment lines may come before "size", but a second "size" is refused too,
            // because the first one also sets sawCommand.
            if (sawCommand) {
                error = {lineNumber, "'size' must be the first command"};
                return false;
            }
            script.width = static_cast<int>(command.numbers[0]);
            script.height = static_cast<int>(command.numbers[1]);
        } else {
            script.commands.push_back(std::move(command));
        }
        sawCommand = true;
    }
    out = std::move(script);
    return true;
}

const char* commandName(Kind kind) {
    // There is no default case, so compilers that warn about unhandled enumerators will point out
    // a newly added kind. The names must be kept in step by hand with those parseLine accepts.
    switch (kind) {
        case Kind::Size:
            return "size";
        case Kind::Seed:
            return "seed";
        case Kind::Wait:
            return "wait";
        case Kind::Tap:
            return "tap";
        case Kind::Down:
            return "down";
        case Kind::Move:
            return "move";
        case Kind::Up:
            return "up";
        case Kind::Cancel:
            return "cancel";
        case Kind::Drag:
            return "drag";
        case Kind::Back:
            return "back";
        case Kind::Background:
            return "background";
        case Kind::Foreground:
            return "foreground";
        case Kind::Java:
            return "java";
        case Kind::Shot:
            return "shot";
        case Kind::Dump:
            return "dump";
        case Kind::ExpectScene:
            return "expect-scene";
        case Kind::StartScene:
            return "start-scene";
    }
    // Reached only by a value outside the listed kinds.
    return "?";
}

}  // namespace tuvrina::player
