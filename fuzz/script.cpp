// The player's script parser: any text is read or refused naming a line, in a message of a
// line's length whatever the words; what is read holds only commands the runner can play,
// with every duration and coordinate finite and within the script's limits.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "Script.h"

// The input goes to the parser as text, and a refusal ends the run once its error has been
// checked. An accepted script has its frame size checked, then its commands one by one: first the
// rules shared by every kind, then the ranges that depend on the kind. Two small lambdas hold the
// range checks, so the switch only says which numbers are times and which are places.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tuvrina::player::ScriptCommand;
    // The view carries its length, so zero bytes inside the input reach the parser instead of
    // ending the text.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tuvrina::player::Script script;
    tuvrina::player::ScriptError error;
    if (!tuvrina::player::parseScript(text, script, error)) {
        kiln::fuzz::require(error.line >= 1 && !error.message.empty(),
                            "a refused script names no line or reason");
        kiln::fuzz::require(error.message.size() <= 300, "a refusal's message is too long");
        return 0;
    }
    kiln::fuzz::require(
        script.width >= 1 && script.width <= 8192 && script.height >= 1 && script.height <= 8192,
        "a frame size outside 1 to 8192");
    for (const ScriptCommand& command : script.commands) {
        kiln::fuzz::require(command.kind != ScriptCommand::Kind::Size, "a size after the start");
        for (double number : command.numbers)
            kiln::fuzz::require(std::isfinite(number), "a number that is not finite");
        const auto duration = [](double seconds) {
            kiln::fuzz::require(seconds >= 0 && seconds <= tuvrina::player::kMaxScriptSeconds,
                                "a duration out of range");
            // Seconds are also compared as whole frames at 60 a second, rounded to nearest: 0.5 s
            // counts as 30 frames.
            kiln::fuzz::require(std::lround(seconds * 60.0) <=
                                    std::lround(tuvrina::player::kMaxScriptSeconds * 60.0),
                                "a duration of more frames than the limit");
        };
        // Checks `count` numbers starting at index `first`; the sign is dropped, so the limit
        // holds on both sides of zero.
        const auto coordinates = [&command](std::size_t first, std::size_t count) {
            for (std::size_t i = first; i < first + count; ++i)
                kiln::fuzz::require(
                    std::fabs(command.numbers[i]) <= tuvrina::player::kMaxScriptCoordinate,
                    "a coordinate out of range");
        };
        switch (command.kind) {
            case ScriptCommand::Kind::Down:
            case ScriptCommand::Kind::Move:
            case ScriptCommand::Kind::Up:
            case ScriptCommand::Kind::Cancel: {
                const int finger = tuvrina::player::fingerOf(command);
                kiln::fuzz::require(finger >= 0 && finger < tuvrina::player::kMaxFingers,
                                    "a finger id out of range");
                // The point's index is asked for here, not fixed at 0 as it is for a tap.
                coordinates(tuvrina::player::pointIndexOf(command), 2);
                break;
            }
            case ScriptCommand::Kind::Tap:
                coordinates(0, 2);
                break;
            case ScriptCommand::Kind::Drag:
                // Numbers 0 to 3 are two x, y pairs and number 4 is the time.
                coordinates(0, 4);
                duration(command.numbers[4]);
                break;
            case ScriptCommand::Kind::Wait:
                duration(command.numbers[0]);
                break;
            default:
                break;
        }
    }
    return 0;
}
