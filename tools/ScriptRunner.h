#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Script.h"

namespace tuvrina::player {

class GameHost;

// Plays a script on a started host at the fixed step of 1/60 s. Output (dumps) goes to `out`
// one line at a time; messages for the person running it (a failed expectation, a shot that
// could not be written) go to `message`.
class ScriptRunner {
public:
    // Exit statuses of a run.
    static constexpr int kOk = 0;
    static constexpr int kFailed = 1;  // an expect-scene did not hold, or a shot failed

    ScriptRunner(GameHost& host, std::string shotsFolder,
                 std::function<void(const std::string&)> out,
                 std::function<void(const std::string&)> message);

    // Runs every command; stops at the first expect-scene that fails. `scriptName` names the
    // script in messages ("demo.txt:12: ...").
    int run(const Script& script, const std::string& scriptName);
    // Runs one command; kFailed when it is an expect-scene that does not hold or a shot that
    // could not be written.
    int runCommand(const ScriptCommand& command, const std::string& scriptName);

    // Called before each command runs (progress reports).
    void setBeforeCommand(std::function<void(const ScriptCommand&)> hook) {
        m_beforeCommand = std::move(hook);
    }

    // The shots written so far, as full paths, in order.
    const std::vector<std::string>& shots() const { return m_shots; }
    // The scene running at each of those shots.
    const std::vector<std::string>& shotScenes() const { return m_shotScenes; }
    // Frames a duration takes at the fixed step (at least 1 for a positive duration).
    static int framesFor(double seconds);

private:
    void wait(double seconds);
    void drag(const ScriptCommand& command);
    void beginScene(const ScriptCommand& command);
    bool shot(const std::string& file);

    GameHost& m_host;
    std::string m_shotsFolder;
    std::function<void(const std::string&)> m_out;
    std::function<void(const std::string&)> m_message;
    std::vector<std::string> m_shots;
    std::vector<std::string> m_shotScenes;
    std::function<void(const ScriptCommand&)> m_beforeCommand;
};

}  // namespace tuvrina::player
