/*
 * Plays a script without a window, from parsing to the exit status. runHeadless() opens the
 * outputs, builds the host in an inner block and lets a ScriptRunner carry out the commands there;
 * the recording, the contact sheets and the removal of temporary data follow once the host is
 * gone. Failures while preparing return at once, whereas later ones set the status and let the
 * remaining outputs be written. Trace lines go to stdout and messages to stderr.
 */
#include "HeadlessRun.h"

#include <stdlib.h>  // mkdtemp

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "ContactSheet.h"
#include "FrameStatsLog.h"
#include "GameHost.h"
#include "JniLaunch.h"
#include "Monkey.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "SoundDecoder.h"
#include "WavWriter.h"
#include "audio/MixingAudioBackend.h"
#include "base/Log.h"
#include "render/RenderDevice.h"
#include "storage/FileUtils.h"
#include "storage/TextureCache.h"

namespace tuvrina::player {

namespace {

void printLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
}

// Flushes stdout first, so that a message lands after the lines printed before it when both
// streams share a terminal or file.
void printMessage(const std::string& line) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
}

// Asset names the game asked for that the pack does not have.
void reportMissingFiles() {
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    // A copy: looking a name up records it, which may grow the list being read.
    const std::vector<std::string> names = files->requestedNames();
    for (const std::string& name : names) {
        // Looked up at the end of the run, so a name whose file was written in the meantime counts
        // as present.
        if (!files->isFileExist(files->fullPathForFilename(name)))
            kiln::logWarn("Player: missing file %s", name.c_str());
    }
}

// The script's commands one by one, each followed by the monkey's checks.
int runChecked(GameHost& host, ScriptRunner& runner, const Script& script,
               const std::string& scriptName, const std::string& dataFolder) {
    GameChecks checks(dataFolder);
    int status = ScriptRunner::kOk;
    for (const ScriptCommand& command : script.commands) {
        // Taken before the command runs, because the command may change the scene and the checks
        // need to know where it began.
        const std::string before = host.runningSceneClass();
        const int result = runner.runCommand(command, scriptName);
        // The checks run even after a failed command, and a fault ends the run with 3 whatever the
        // command returned.
        const std::string fault = checks.afterCommand(host, commandName(command.kind), before);
        if (!fault.empty()) {
            printMessage(scriptName + ":" + std::to_string(command.line) +
                         ": check failed: " + fault);
            return 3;
        }
        // A failed command does not stop the script, and the latest failure's status is kept: if
        // the second and fifth fail, the fifth's is returned. A failed ExpectScene does stop it,
        // as the commands after it would play in the wrong scene.
        if (result != ScriptRunner::kOk) {
            status = result;
            if (command.kind == ScriptCommand::Kind::ExpectScene)
                break;
        }
    }
    return status;
}
// Prints a line as each stage of the script ends: its number, its scene and the seconds it
// took to play.
class StageProgress {
public:
    // The stages are held by reference, so the list must outlive this object.
    StageProgress(const std::vector<DemoStageStart>& stages, const std::string& scriptName)
        : m_stages(stages), m_name(scriptName) {}

    void before(const ScriptCommand& command) {
        while (m_next < m_stages.size() && command.line >= m_stages[m_next].line) {
            finish();
            m_current = m_next++;
            m_start = Clock::now();
        }
    }
    // The stage that is playing ends (the script ended or stopped).
    void finish() {
        // An index past the end means that no stage is playing, so calling this twice prints one
        // line.
        if (m_current >= m_stages.size())
            return;
        const double seconds = std::chrono::duration<double>(Clock::now() - m_start).count();
        char line[160];
        std::snprintf(line, sizeof line, "%s stage %zu of %zu: %s, %.1f s", m_name.c_str(),
                      m_current + 1, m_stages.size(), m_stages[m_current].scene.c_str(), seconds);
        printMessage(line);
        m_current = m_stages.size();
    }

private:
    using Clock = std::chrono::steady_clock;
    const std::vector<DemoStageStart>& m_stages;
    std::string m_name;
    std::size_t m_next = 0;
    // The largest value, so finish() has nothing to print before the first stage begins.
    std::size_t m_current = static_cast<std::size_t>(-1);
    Clock::time_point m_start;
};

}  // namespace

std::string makeTemporaryFolder(const std::string& prefix) {
    // mkdtemp() replaces the X characters in place and creates the folder, so the string has to be
    // writable and holds the real name afterwards. An empty result means failure.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

int runHeadless(const HeadlessOptions& options) {
    Script script;
    ScriptError error;
    if (!parseScript(options.scriptText, script, error)) {
        printMessage(options.scriptName + ":" + std::to_string(error.line) + ": " + error.message);
        return 2;
    }

    if (!options.startScene.empty()) {
        ScriptCommand start;
        start.kind = ScriptCommand::Kind::StartScene;
        start.text = options.startScene;
        if (options.patient)
            start.numbers.push_back(*options.patient);
        // Goes in front of the script's own commands, so they find the scene already started.
        script.commands.insert(script.commands.begin(), start);
    }
    // The options override the script's size only when both are positive; one alone is ignored.
    if (options.width > 0 && options.height > 0) {
        script.width = options.width;
        script.height = options.height;
    }
    WavWriter recording;
    if (!options.audioOut.empty()) {
        std::string why;
        if (!recording.open(options.audioOut, &why)) {
            printMessage("player: --audio-out: " + why);
            return 1;
        }
    }
    // Just a folder made here is removed at the end; one named by the caller is kept.
    const bool removeData = options.dataFolder.empty();
    const std::string dataFolder =
        removeData ? makeTemporaryFolder("tuvrina-player") : options.dataFolder;
    if (dataFolder.empty()) {
        printMessage("player: cannot create a temporary data folder");
        return 1;
    }

    // Shots are read back (the contact sheet) through the engine's file lookup, which takes a
    // relative name as one of the asset pack's: hold the folder as an absolute path.
    std::error_code noFolder;
    const std::string shotsFolder =
        std::filesystem::absolute(options.shotsFolder.empty() ? "." : options.shotsFolder, noFolder)
            .lexically_normal()
            .string();

    // The trace needs a clock before the host exists, and the host needs the trace. This pointer
    // joins them: events are stamped 0.0 until it is set. The trace is declared outside the block
    // because it must outlive the host.
    const GameHost* clock = nullptr;
    Trace trace;
    if (options.trace)
        trace = Trace(printLine, [&clock] { return clock ? clock->time() : 0.0; });

    int status = ScriptRunner::kOk;
    // Copied out of the runner, which ends with the block, for the contact sheets.
    std::vector<std::string> shots;
    std::vector<std::string> shotScenes;
    {
        GameHost::Options hostOptions;
        if (recording.isOpen()) {
            // The window's mixer, pulled once a step: 735 frames are exactly 1/60 s.
            auto mixer = std::make_unique<kiln::MixingAudioBackend>(decodeSound, WavWriter::kRate);
            // The raw pointer is taken before the mixer moves into the options, and stays usable
            // because the mixer object itself does not move. Each step renders 735 frames of two
            // samples, 1470 floats.
            hostOptions.beforeFixedStep = [audio = mixer.get(), &recording] {
                constexpr int kFramesPerStep = WavWriter::kRate / 60;
                float block[2 * kFramesPerStep];
                audio->render(block, kFramesPerStep);
                recording.write(block, kFramesPerStep);
            };
            hostOptions.audio = std::move(mixer);
        }
        hostOptions.width = script.width;
        hostOptions.height = script.height;
        // A size of another shape than the design's 3 : 4 shows the scene around the design
        // area, as the window and the browser do.
        hostOptions.surround = script.width * 4 != script.height * 3;
        hostOptions.resourceRoot = options.assetsFolder;
        hostOptions.writableFolder = dataFolder;
        hostOptions.bridge = std::make_unique<JniLaunch>(dataFolder);
        GameHost host(std::move(hostOptions), trace);
        clock = &host;
        FrameStatsLog stats;
        if (!options.statsFile.empty()) {
            if (!stats.open(options.statsFile)) {
                printMessage("player: cannot write " + options.statsFile);
                return 1;
            }
            // Runs after the host has stored its times, so the scene, counts and times all belong
            // to the frame just shown.
            host.setAfterFrame([&host, &stats] {
                stats.frame(host.runningSceneClass(), host.device().renderer().lastFrameStats(),
                            host.lastEngineMilliseconds(), host.lastFrameMilliseconds());
            });
        }
        if (!host.start(options.noDraw
                            ? kiln::RenderDevice::createWithoutGL()
                            : kiln::RenderDevice::createHeadless(script.width, script.height))) {
            printMessage("player: the game did not launch");
            status = ScriptRunner::kFailed;
        } else {
            ScriptRunner runner(host, shotsFolder, printLine, printMessage);
            StageProgress progress(options.stages, options.scriptName);
            runner.setBeforeCommand([&progress](const ScriptCommand& c) { progress.before(c); });
            if (options.check)
                status = runChecked(host, runner, script, options.scriptName, dataFolder);
            else
                status = runner.run(script, options.scriptName);
            // Ends the last stage, including when the script stopped early.
            progress.finish();
            shots = runner.shots();
            shotScenes = runner.shotScenes();
            reportMissingFiles();
        }
        if (!options.statsFile.empty()) {
            for (const std::string& line : stats.summary())
                printMessage("stats: " + line);
            printMessage("stats: " + kiln::TextureCache::getInstance()->description());
        }
        // Cleared before the host is destroyed, so an event traced during its teardown is stamped
        // 0.0 instead of asking a host that is going away.
        clock = nullptr;
    }
    std::fflush(stdout);
    // Finished after the block, when the host whose steps wrote to the recording is gone.
    if (recording.isOpen()) {
        std::string why;
        if (!recording.finish(&why)) {
            printMessage("player: --audio-out: " + why);
            status = ScriptRunner::kFailed;
        }
    }

    if (options.contactSheet && !shots.empty()) {
        const std::string sheet = (std::filesystem::path(shotsFolder) / kDemoContactSheet).string();
        if (ContactSheet::write(shots, sheet))
            printMessage("player: " + std::to_string(shots.size()) + " shots and " + sheet);
        else
            status = ScriptRunner::kFailed;
        // Beside it, each scene's start and end on one page.
        if (!ContactSheet::writeScenes(
                shots, shotScenes,
                (std::filesystem::path(shotsFolder) / kDemoScenesSheet).string()))
            status = ScriptRunner::kFailed;
    }
    if (removeData) {
        // With an error code the removal does not throw, and a failure leaves the run's status as
        // it is.
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder, ignored);
    }
    return status;
}

}  // namespace tuvrina::player
