// The player: `tuvrina-player` opens a window and plays the game; `--script FILE` (or `--demo`)
// runs headless from a script, with `--trace` (JSON lines on standard output) and `--shots DIR`.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "DemoScript.h"
#include "HeadlessRun.h"
#include "Monkey.h"
#include "PlayerLog.h"
#include "Script.h"
#include "SplashActivity.h"
#include "WindowRun.h"
#include "base/Log.h"

#ifndef TUVRINA_PLAYER_ASSETS
#define TUVRINA_PLAYER_ASSETS ""
#endif

namespace {

// The caller picks the stream: --help writes to standard output and ends with 0, an unknown option
// writes to standard error and ends with 2. The last three options listed belong to ./play; main
// has no branch for them, so given here they end as unknown options.
void usage(FILE* out) {
    std::fputs(
        "usage: tuvrina-player [options]\n"
        "  (no script)         play in a window, with sound\n"
        "  --script FILE       run FILE headless at 1/60 s a frame\n"
        "  --demo              run the built-in demo headless\n"
        "  --print-demo        print the built-in demo script and exit\n"
        "  --patient N         patient N (1 to 4): the demo with that patient only (without it,\n"
        "                      all four), or the patient of --start-scene and the monkey\n"
        "  --verbose           show the game's debug and info lines too (standard error)\n"
        "  --trace             print the outward events as JSON lines on standard output\n"
        "  --shots DIR         folder for the shots (and the demo's contact sheet)\n"
        "  --audio-out FILE    write the sound mix to FILE (WAV, 44,100 Hz, 16-bit stereo)\n"
        "  --assets DIR        the asset pack (default: the build's)\n"
        "  --data DIR          the app's files folder (default: a temporary one for scripts)\n"
        "  --size WxH          frame size of a scripted run, instead of the script's size\n"
        "  --stats FILE        a scripted run writes one JSON line of frame statistics per\n"
        "                      frame to FILE and prints a summary per scene at the end\n"
        "  --no-draw           a scripted run without GL (nothing is drawn; shots are blank)\n"
        "  --quit-after S      close the window after S seconds\n"
        "  --start-scene NAME  begin in scene NAME (a layer class, such as Teeth_View)\n"
        "  --check             check the monkey's checks after every script command\n"
        "  --monkey SEED       play random events from SEED headless, checking as it goes\n"
        "  --events N          how many events the monkey plays (default 1000)\n"
        "  --monkey-draw       the monkey draws every frame (through headless GL; slower)\n"
        "  --probe-display     exit 0 when a window can be opened here, 1 otherwise\n"
        "./play only (the browser version):\n"
        "  --web               build the browser version and serve it on http://127.0.0.1:8080/\n"
        "  --port N            serve it on port N instead\n"
        "  --build-only        only build the site, into build/web/site\n",
        out);
}

// A whole number that is not negative, or exit status 2.
std::uint64_t wholeNumber(const char* text, const char* option) {
    // strtoull sets errno when a number overflows but does not clear it on success, so a value
    // left by an earlier call would look like an overflow below.
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // Text without digits leaves end at its start, 12x stops at the x, and a number past the
    // 64-bit range sets ERANGE. The minus sign needs its own test because strtoull accepts it and
    // wraps: -5 would come back as 18446744073709551611.
    if (end == text || *end != '\0' || errno == ERANGE || text[0] == '-') {
        std::fprintf(stderr, "tuvrina-player: %s takes a whole number, not %s\n", option,
                     kiln::excerpt(text).c_str());
        std::exit(2);
    }
    return value;
}

// The engine takes a relative path for the name of an asset, so the folders given on the
// command line are made absolute (relative to the working directory, as the user meant).
std::string absoluteFolder(const std::string& folder) {
    // An empty folder stays empty, as it stands for one that was not given. From the working
    // directory /games/run, ../pack becomes /games/pack; lexically_normal folds the dots by text
    // alone, without following symbolic links.
    std::error_code error;
    return folder.empty() ? folder
                          : std::filesystem::absolute(folder, error).lexically_normal().string();
}

// The asset folder must exist and hold the pack: its first image stands for the rest. Else
// exit status 2 with one line (every image would fail, one error line each).
void requirePack(const std::string& folder) {
    if (folder.empty())
        return;
    // With an error code to fill, the queries below return false instead of throwing, so a folder
    // that cannot be examined ends in the same one-line message as one that does not exist.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "tuvrina-player: --assets: %s is not a folder\n",
                     kiln::excerpt(folder).c_str());
        std::exit(2);
    }
    if (!std::filesystem::is_regular_file(
            std::filesystem::path(folder) / SplashActivity::kSplashImage, error)) {
        std::fprintf(stderr, "tuvrina-player: --assets: %s holds no asset pack (no %s)\n",
                     kiln::excerpt(folder).c_str(), SplashActivity::kSplashImage);
        std::exit(2);
    }
}

}  // namespace

// Reads the options from left to right, then takes one way to run, in this order: the monkey,
// printing the demo script, a headless demo or script, and the window when none of these was asked
// for. A mistake in the options gives 2. The two option sets are filled side by side because the
// choice between them is known only after the loop.
int main(int argc, char** argv) {
    using namespace tuvrina::player;
    std::string scriptFile;
    bool demo = false;
    bool printDemo = false;
    bool verbose = false;
    // 0 means that no patient was given; the option itself accepts nothing below 1, so the two
    // cannot be confused.
    int patient = 0;
    HeadlessOptions headless;
    WindowOptions window;
    bool monkey = false;
    std::uint64_t monkeySeed = 0;
    std::uint64_t monkeyEvents = 1000;
    bool monkeyDraw = false;
    // Set before the loop so that --assets replaces it.
    headless.assetsFolder = TUVRINA_PLAYER_ASSETS;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i onto it, so the loop's own step then goes past it.
        // The argument is not examined: --shots --trace names a folder called --trace and does not
        // turn the trace on.
        const auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tuvrina-player: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--script") {
            scriptFile = value("--script");
        } else if (arg == "--demo") {
            demo = true;
        } else if (arg == "--print-demo") {
            printDemo = true;
        } else if (arg == "--patient") {
            // atoi gives 0 for text that does not begin with a number, and the range check below
            // refuses that along with the patients that do not exist.
            patient = std::atoi(value("--patient"));
            if (patient < 1 || patient > kPatientCount) {
                std::fprintf(stderr, "tuvrina-player: --patient takes 1 to %d\n", kPatientCount);
                return 2;
            }
            headless.patient = patient;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--trace") {
            headless.trace = window.trace = true;
        } else if (arg == "--shots") {
            headless.shotsFolder = window.shotsFolder = value("--shots");
        } else if (arg == "--audio-out") {
            headless.audioOut = window.audioOut = value("--audio-out");
        } else if (arg == "--assets") {
            headless.assetsFolder = value("--assets");
        } else if (arg == "--data") {
            headless.dataFolder = window.dataFolder = value("--data");
        } else if (arg == "--stats") {
            headless.statsFile = value("--stats");
        } else if (arg == "--no-draw") {
            headless.noDraw = true;
        } else if (arg == "--quit-after") {
            // Text that is not a number gives 0, which means the window stays until it is closed.
            window.quitAfterSeconds = std::atof(value("--quit-after"));
        } else if (arg == "--size") {
            const char* size = value("--size");
            // Both numbers must be read and lie in 1 to 8192: 384x512 passes, while 384 alone
            // yields one number and is refused.
            if (std::sscanf(size, "%dx%d", &headless.width, &headless.height) != 2 ||
                headless.width < 1 || headless.height < 1 || headless.width > 8192 ||
                headless.height > 8192) {
                std::fprintf(stderr, "tuvrina-player: --size takes WxH, such as 384x512\n");
                return 2;
            }
        } else if (arg == "--start-scene") {
            headless.startScene = value("--start-scene");
            // The name must equal one of kStartScenes exactly, capitals included; it is refused
            // here, before anything starts.
            bool known = false;
            for (const char* scene : kStartScenes)
                known = known || headless.startScene == scene;
            if (!known) {
                std::fprintf(stderr, "tuvrina-player: --start-scene: unknown scene %s\n",
                             kiln::excerpt(headless.startScene).c_str());
                return 2;
            }
        } else if (arg == "--check") {
            headless.check = true;
        } else if (arg == "--monkey") {
            monkey = true;
            monkeySeed = wholeNumber(value("--monkey"), "--monkey");
        } else if (arg == "--monkey-draw") {
            monkeyDraw = true;
        } else if (arg == "--events") {
            monkeyEvents = wholeNumber(value("--events"), "--events");
        } else if (arg == "--probe-display") {
            // Answers as soon as it is reached, as --help does: options after it are not read,
            // while a mistake before it has already ended the program.
            return probeDisplay() ? 0 : 1;
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "tuvrina-player: unknown option %s\n", kiln::excerpt(arg).c_str());
            usage(stderr);
            return 2;
        }
    }
    // Done once after the loop, when the last value given has won, and before the check and the
    // copies below, so the window and the monkey get the same absolute folders as a scripted run.
    headless.assetsFolder = absoluteFolder(headless.assetsFolder);
    // Printing the demo script needs no images, so it works without a pack.
    if (!printDemo)
        requirePack(headless.assetsFolder);
    headless.dataFolder = window.dataFolder = absoluteFolder(headless.dataFolder);
    window.assetsFolder = headless.assetsFolder;
    window.startScene = headless.startScene;
    window.patient = headless.patient;

    // Tested first, so --monkey wins over --print-demo, --demo and --script when they are given
    // together.
    if (monkey) {
        MonkeyOptions options;
        options.seed = monkeySeed;
        options.events = monkeyEvents;
        options.draw = monkeyDraw;
        options.startScene = headless.startScene;
        options.patient = headless.patient;
        options.assetsFolder = headless.assetsFolder;
        options.dataFolder = headless.dataFolder;
        // The monkey keeps its own frame size unless a width is set here, as it is after --size.
        if (headless.width > 0) {
            options.width = headless.width;
            options.height = headless.height;
        }
        return runMonkey(options);
    }
    // A patient alone asks for the demo (with a script or a start scene it is their patient).
    demo = demo || (patient != 0 && scriptFile.empty() && headless.startScene.empty());
    // Stands after the line above but does not depend on it: patient is still 0 when none was
    // given, and the script then covers all four.
    if (printDemo) {
        std::fputs(demoScript(patient).c_str(), stdout);
        return 0;
    }
    showLog(verbose);

    if (demo || !scriptFile.empty()) {
        // The demo wins when a script file is given too; the file is then not opened.
        if (demo) {
            headless.scriptText = demoScript(patient, &headless.stages);
            headless.scriptName = "demo";
            headless.contactSheet = true;
            // The default name is filled in before the clearing, so clearDemoShots gets a real
            // folder name. A folder given with --shots is passed to it as well.
            if (headless.shotsFolder.empty())
                headless.shotsFolder = "demo-shots";
            // The folder shows this run's shots only, not an earlier run's.
            clearDemoShots(headless.shotsFolder);
        } else {
            // A folder opens as a stream that reads nothing: it would run as an empty script.
            std::error_code error;
            std::ifstream in;
            if (!std::filesystem::is_directory(scriptFile, error))
                in.open(scriptFile, std::ios::binary);
            // The stream is still closed both for a folder, which was not opened at all, and for a
            // file that could not be opened, so one message serves both.
            if (!in.is_open()) {
                std::fprintf(stderr, "tuvrina-player: cannot read %s: not a readable file\n",
                             kiln::excerpt(scriptFile).c_str());
                return 2;
            }
            // The whole file is copied in one go, its bytes unchanged because it was opened as
            // binary. An empty file marks only this text stream as failed, so it goes on as an
            // empty script.
            std::ostringstream text;
            text << in.rdbuf();
            if (in.bad()) {
                std::fprintf(stderr, "tuvrina-player: cannot read %s\n",
                             kiln::excerpt(scriptFile).c_str());
                return 2;
            }
            headless.scriptText = text.str();
            headless.scriptName = scriptFile;
            // Unlike the demo, a script gets a contact sheet only when a shots folder was named.
            headless.contactSheet = !headless.shotsFolder.empty();
        }
        return runHeadless(headless);
    }
    // --patient 2 alone has gone to the demo above; --patient 2 with --start-scene Teeth_View
    // comes here, with both already copied into the window's options.
    return runWindow(window);
}
