// The player's script parser: any text is read or refused naming a line; what is read holds
// only commands the runner can play.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tuvrina::player::ScriptCommand;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tuvrina::player::Script script;
    tuvrina::player::ScriptError error;
    if (!tuvrina::player::parseScript(text, script, error)) {
        kiln::fuzz::require(error.line >= 1 && !error.message.empty(),
                            "a refused script names no line or reason");
        return 0;
    }
    kiln::fuzz::require(
        script.width >= 1 && script.width <= 8192 && script.height >= 1 && script.height <= 8192,
        "a frame size outside 1 to 8192");
    for (const ScriptCommand& command : script.commands) {
        kiln::fuzz::require(command.kind != ScriptCommand::Kind::Size, "a size after the start");
        for (double number : command.numbers)
            kiln::fuzz::require(std::isfinite(number), "a number that is not finite");
        switch (command.kind) {
            case ScriptCommand::Kind::Down:
            case ScriptCommand::Kind::Move:
            case ScriptCommand::Kind::Up: {
                const int finger = tuvrina::player::fingerOf(command);
                kiln::fuzz::require(finger >= 0 && finger < tuvrina::player::kMaxFingers,
                                    "a finger id out of range");
                break;
            }
            case ScriptCommand::Kind::Wait:
                kiln::fuzz::require(command.numbers[0] >= 0, "a negative wait");
                break;
            default:
                break;
        }
    }
    return 0;
}
