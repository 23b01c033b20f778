/*
 * Plays one script from start to finish without a window and turns the outcome into an exit
 * status. The script is parsed before anything is created, then a host is started on a given or
 * temporary data folder and a runner plays the script on it. Screenshot paths collected by the
 * runner outlive the host and feed the contact sheet. The temporary folder is removed last, after
 * the host has shut down.
 */
#include "HeadlessRun.h"

#include <stdlib.h>  // mkdtemp

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "ContactSheet.h"
#include "GameHost.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "base/Log.h"
#include "render/RenderDevice.h"
#include "storage/FileUtils.h"

namespace tuvrina::player {

namespace {

void printLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
}

// Flushing stdout first keeps messages in their place among the trace lines when both streams go
// to the same terminal.
void printMessage(const std::string& line) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Asset names the game asked for that the pack does not have.
void reportMissingFiles() {
    // Called after the script, when the list of requested names covers the whole run.
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    for (const std::string& name : files->requestedNames()) {
        if (!files->isFileExist(files->fullPathForFilename(name)))
            kiln::logWarn("Player: missing file %s", name.c_str());
    }
}

}  // namespace

int runHeadless(const HeadlessOptions& options) {
    Script script;
    ScriptError error;
    if (!parseScript(options.scriptText, script, error)) {
        printMessage(options.scriptName + ":" + std::to_string(error.line) + ": " + error.message);
        return 2;
    }

    // Both sizes must be positive; a width alone leaves the script's own size in force.
    if (options.width > 0 && options.height > 0) {
        script.width = options.width;
        script.height = options.height;
    }
    std::string dataFolder = options.dataFolder;
    bool removeData = false;
    if (dataFolder.empty()) {
        // mkdtemp replaces the six X characters in place, so the path has to be a writable string
        // and is read back from it.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tuvrina-player-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            printMessage("player: cannot create a temporary data folder");
            return 1;
        }
        dataFolder = pattern;
        removeData = true;
    }

    const GameHost* clock = nullptr;
    Trace trace;
    // The trace is made before the host it takes its time from, so the clock looks through a
    // pointer that is filled in later. Events before that carry time 0.
    if (options.trace)
        trace = Trace(printLine, [&clock] { return clock ? clock->time() : 0.0; });

    int status = ScriptRunner::kOk;
    std::vector<std::string> shots;
    {
        GameHost::Options hostOptions;
        hostOptions.width = script.width;
        hostOptions.height = script.height;
        hostOptions.resourceRoot = options.assetsFolder;
        hostOptions.writableFolder = dataFolder;
        GameHost host(std::move(hostOptions), trace);
        clock = &host;
        if (!host.start(kiln::RenderDevice::createHeadless(script.width, script.height))) {
            printMessage("player: the game did not launch");
            status = ScriptRunner::kFailed;
        } else {
            ScriptRunner runner(host, options.shotsFolder, printLine, printMessage);
            status = runner.run(script, options.scriptName);
            shots = runner.shots();
            reportMissingFiles();
        }
        // Cleared while the host still exists, so events written during its destruction do not ask
        // it for the time.
        clock = nullptr;
    }
    std::fflush(stdout);

    if (options.contactSheet && !shots.empty()) {
        const std::string sheet =
            (std::filesystem::path(options.shotsFolder) / "contact-sheet.png").string();
        // A sheet that cannot be written fails the run even when the script passed.
        if (ContactSheet::write(shots, sheet))
            printMessage("player: " + std::to_string(shots.size()) + " shots and " + sheet);
        else
            status = ScriptRunner::kFailed;
    }
    if (removeData) {
        // A folder that cannot be removed does not change the exit status.
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder, ignored);
    }
    return status;
}

}  // namespace tuvrina::player
