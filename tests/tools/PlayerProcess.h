#pragma once

// Runs the player executable as a separate process (the engine is process-wide, so every
// full run of the game gets a fresh process) and collects its exit status and output.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "JsonReader.h"

namespace tuvrina::player::test {

struct PlayerResult {
    int status = -1;                 // exit status; -1 when the process did not exit normally
    std::vector<std::string> lines;  // standard output, one entry per line
    std::string errors;              // standard error
};

// A temporary folder removed with the object.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tuvrina-player-test-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(file(name), std::ios::binary) << text;
    }

private:
    std::string m_path;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs TUVRINA_PLAYER_EXE with `args` (each quoted for the shell), its output captured in
// files of `work`.
inline PlayerResult runPlayer(const std::vector<std::string>& args, const TempFolder& work) {
    std::string command = std::string("'") + TUVRINA_PLAYER_EXE + "'";
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    command += " >'" + work.file("stdout.txt") + "' 2>'" + work.file("stderr.txt") + "'";
    const int raw = std::system(command.c_str());
    PlayerResult result;
    if (raw != -1 && WIFEXITED(raw))
        result.status = WEXITSTATUS(raw);
    std::istringstream out(readFile(work.file("stdout.txt")));
    for (std::string line; std::getline(out, line);)
        result.lines.push_back(line);
    result.errors = readFile(work.file("stderr.txt"));
    return result;
}

// The lines that are trace events (objects with "ev"), parsed; a line that is not JSON
// fails the test.
inline std::vector<Json> traceEvents(const PlayerResult& result) {
    std::vector<Json> events;
    for (const std::string& line : result.lines) {
        std::optional<Json> json = JsonReader::parse(line);
        EXPECT_TRUE(json) << "not JSON: " << line;
        if (json && json->has("ev"))
            events.push_back(*json);
    }
    return events;
}

}  // namespace tuvrina::player::test
