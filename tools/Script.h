#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SceneFlow.h"

namespace tuvrina::player {

// One command of a player script. Coordinates are design points (768 x 1024, origin at the
// bottom-left); times are seconds.
struct ScriptCommand {
    enum class Kind {
        Size,    // numbers: width, height (pixels)
        Seed,    // numbers: seed
        Wait,    // numbers: seconds
        Tap,     // numbers: x, y
        Down,    // numbers: x, y, or finger id, x, y (finger 0 when not given)
        Move,    // numbers: as Down
        Up,      // numbers: as Down
        Cancel,  // numbers: as Down (the platform cancels the finger)
        Drag,    // numbers: x1, y1, x2, y2, seconds
        Back,
        Background,
        Foreground,
        Java,  // text: native name; argument: its argument, if any
        Shot,  // text: file relative to the shots folder
        // text: image patterns, blank-separated ("" for the whole tree)
        Dump,
        ExpectScene,  // text: class name
        StartScene,   // text: scene class name; numbers: the patient, if given
    };

    Kind kind = Kind::Wait;
    int line = 0;  // 1-based line of the script
    std::vector<double> numbers;
    std::string text;
    std::optional<std::string> argument;
};

// The natives of the Java bridge class that `java` may call, and whether each takes an
// argument.
struct JavaNative {
    const char* name;
    bool takesArgument;
};
inline constexpr JavaNative kJavaNatives[] = {
    {"ScaleMyView", true},
    {"isAdColonyAdAvailable", false},
    {"AdColonyVideoShown", false},
    {"saveShareCallback", false},
};

// The longest `wait` or `drag` a script may ask for, in seconds (36,000 frames: ten minutes
// of the game, a few minutes of a headless run).
inline constexpr double kMaxScriptSeconds = 600.0;
// Coordinates of touches lie within this many design points of the origin, either way: far
// off the screen is allowed, beyond the float range is not.
inline constexpr double kMaxScriptCoordinate = 1.0e6;

// Touch ids a script may use: a finger id of `down`, `move`, `up` and `cancel` is below this.
inline constexpr int kMaxFingers = 10;
// The patients a `start-scene` may choose.
inline constexpr int kPatientCount = 4;

// The finger of a Down, Move, Up or Cancel command and the index of its x in `numbers`.
inline int fingerOf(const ScriptCommand& command) {
    return command.numbers.size() == 3 ? static_cast<int>(command.numbers[0]) : 0;
}
inline std::size_t pointIndexOf(const ScriptCommand& command) {
    return command.numbers.size() == 3 ? 1 : 0;
}

// The scenes `start-scene` can begin in, by the class name of their layer: every scene of the
// game's flow, in its order.
inline constexpr std::array<const char*, kGameScenes.size()> kStartScenes = [] {
    std::array<const char*, kGameScenes.size()> names{};
    for (std::size_t i = 0; i < kGameScenes.size(); ++i)
        names[i] = kGameScenes[i].name;
    return names;
}();

// A parsed script: the frame size (from its `size` line, or 768 x 1024) and the commands
// after it, `size` itself not included.
struct Script {
    int width = 768;
    int height = 1024;
    std::vector<ScriptCommand> commands;
};

// Why a script was refused: the 1-based line and a sentence naming the fault.
struct ScriptError {
    int line = 0;
    std::string message;
};

// Reads a script: one command a line, words separated by blanks, `#` starts a comment (to
// the end of the line), blank lines are skipped. An unknown command, a wrong number of
// words, a number that cannot be read (or is not finite, or negative where a count or a
// duration is meant, or a duration above kMaxScriptSeconds, or a coordinate beyond
// kMaxScriptCoordinate), `size` anywhere but as the first command, a shot path that is absolute
// or leaves the shots folder, or an unknown Java native gives an error for the first such
// line and no script. The words a message quotes are cut to a few dozen bytes.
[[nodiscard]] bool parseScript(std::string_view text, Script& out, ScriptError& error);

// The command's name as written in scripts ("tap", "expect-scene", ...).
const char* commandName(ScriptCommand::Kind kind);

}  // namespace tuvrina::player
