#include "MonkeyFiles.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "GameApplication.h"
#include "GameHost.h"
#include "HeadlessRun.h"
#include "Monkey.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "render/RenderDevice.h"
#include "scene/RenderTexture.h"
#include "storage/FileUtils.h"

namespace tuvrina::player {

namespace {

namespace fs = std::filesystem;

// A launch under the sanitizers takes well under a second; a case that runs this long hangs.
constexpr auto kCaseTimeLimit = std::chrono::seconds(60);

// The title's share twice (touches come back 2 s after the first), a setting saved, and the
// scene still there.
constexpr const char* kShareScript =
    "start-scene HelloWorld\n"
    "wait 0.6\n"
    "tap 180 250\n"
    "wait 2.2\n"
    "tap 180 250\n"
    "wait 0.3\n"
    "java isAdColonyAdAvailable\n"
    "wait 0.1\n"
    "expect-scene HelloWorld\n";

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporaries of our writes left in `folder` (what a launch must have removed).
std::vector<std::string> temporariesIn(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        for (const char* file : GameApplication::kWrittenFiles)
            if (name.rfind(std::string(file) + ".tmp-", 0) == 0)
                found.push_back(name);
    }
    return found;
}

// Runs `body` in a child process and says how it ended: an empty string when it exited with
// status 0 (or, with `killExpected`, when it was killed), else the fault.
std::string inChild(const std::string& what, const std::function<int()>& body,
                    bool killExpected = false) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return what + ": cannot start a child process";
    if (pid == 0) {
        const int code = body();
        std::fflush(nullptr);
        ::_exit(code);
    }
    const auto deadline = std::chrono::steady_clock::now() + kCaseTimeLimit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return what + ": the game hung";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFSIGNALED(status)) {
        if (killExpected && WTERMSIG(status) == SIGKILL)
            return {};
        return what + ": the game died of signal " + std::to_string(WTERMSIG(status));
    }
    if (killExpected)
        return what + ": the write was not reached";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return what + ": " +
               (WEXITSTATUS(status) == 3 ? "the game did not launch" : "the script failed");
    return {};
}

// A fresh game in `data`: launched, then `script` played (exit status 1 when a command
// failed, 3 when the game did not launch), then `after`.
int playIn(const MonkeyOptions& options, const std::string& data, const std::string& script,
           const std::function<void()>& after = {}) {
    Trace trace;
    GameHost host(monkeyHostOptions(options, data), trace);
    if (!host.start(kiln::RenderDevice::createWithoutGL()))
        return 3;
    Script parsed;
    ScriptError error;
    if (!parseScript(script, parsed, error))
        return 1;
    ScriptRunner runner(
        host, data, [](const std::string&) {},
        [](const std::string& message) { std::fprintf(stderr, "%s\n", message.c_str()); });
    for (const ScriptCommand& command : parsed.commands)
        if (runner.runCommand(command, "monkey") != ScriptRunner::kOk)
            return 1;
    if (after)
        after();
    return 0;
}

// The plaster board's save: the applied design goes through the same call the board makes.
void savePlasterDesign() {
    if (kiln::RenderTexture* design = kiln::RenderTexture::create(64, 64))
        static_cast<void>(design->saveToFile(PlasterBoard::kSavedDesign));
}

std::string afterRun(const std::string& what, const std::string& data) {
    const std::vector<std::string> left = temporariesIn(data);
    if (!left.empty())
        return what + ": a temporary of a write survived: " + left.front();
    return {};
}

// One hostile folder: `prepare` puts things at the game's file names, the game plays the
// share script and saves a design; then nothing of ours may be half-written.
std::string hostileFolder(const MonkeyOptions& options, const std::string& root,
                          const std::string& what,
                          const std::function<void(const std::string& data)>& prepare) {
    const std::string data = root + "/" + std::to_string(std::hash<std::string>{}(what));
    fs::create_directories(data);
    prepare(data);
    std::string fault =
        inChild(what, [&] { return playIn(options, data, kShareScript, savePlasterDesign); });
    std::error_code ignored;
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::add, ignored);
    return fault.empty() ? afterRun(what, data) : fault;
}

}  // namespace

std::string runFileCases(const MonkeyOptions& options) {
    const std::string root = makeTemporaryFolder("tuvrina-monkey-files");
    if (root.empty())
        return "cannot create a temporary folder for the file cases";
    const auto atEveryName = [](const std::function<void(const std::string& path)>& make) {
        return [make](const std::string& data) {
            for (const char* file : GameApplication::kWrittenFiles)
                make(data + "/" + file);
        };
    };
    const std::string outside = root + "/outside";
    fs::create_directories(outside);
    struct Case {
        const char* what;
        std::function<void(const std::string& data)> prepare;
    };
    const Case cases[] = {
        {"a FIFO at each of the game's file names",
         atEveryName([](const std::string& path) { ::mkfifo(path.c_str(), 0644); })},
        {"a folder at each of the game's file names",
         atEveryName([](const std::string& path) { fs::create_directories(path + "/inside"); })},
        {"a read-only folder at each of the game's file names",
         atEveryName([](const std::string& path) {
             fs::create_directories(path);
             fs::permissions(path, fs::perms::owner_read | fs::perms::owner_exec);
         })},
        {"a link at each of the game's file names to a file outside",
         atEveryName([&outside](const std::string& path) {
             const std::string target = outside + "/" + fs::path(path).filename().string();
             std::ofstream(target) << "outside";
             fs::create_symlink(target, path);
         })},
        {"a read-only files folder",
         [](const std::string& data) {
             fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
         }},
    };
    std::string fault;
    for (const Case& c : cases) {
        fault = hostileFolder(options, root, c.what, c.prepare);
        if (!fault.empty())
            break;
    }
    for (const char* file : GameApplication::kWrittenFiles) {
        if (!fault.empty())
            break;
        if (readAll(outside + "/" + file) != "outside")
            fault =
                std::string("a write through the link at ") + file + " changed the file outside";
    }

    // Kills in the middle of each write, then a restart in the same folder.
    for (const char* file : GameApplication::kWrittenFiles) {
        if (!fault.empty())
            break;
        const std::string what = std::string("a kill while ") + file + " is written";
        const std::string data = root + "/killed-" + file;
        fs::create_directories(data);
        const std::string target = data + "/" + file;
        fault = inChild(
            what,
            [&] {
                kiln::FileUtils::setBeforeRename([&target](const std::string& temporary) {
                    if (temporary.rfind(target + ".tmp-", 0) == 0)
                        ::raise(SIGKILL);
                });
                // The settings are flushed at launch; the share and the design on demand.
                return playIn(options, data, kShareScript, savePlasterDesign);
            },
            true);
        if (fault.empty() && temporariesIn(data).empty())
            fault = what + ": the kill left no temporary (the case tests nothing)";
        if (fault.empty())
            fault = inChild(what + ", then a restart",
                            [&] { return playIn(options, data, "wait 0.1\n"); });
        if (fault.empty())
            fault = afterRun(what + ", then a restart", data);
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return fault;
}

}  // namespace tuvrina::player
