// The player: `tuvrina-player` opens a window and plays the game; `--script FILE` (or `--demo`)
// runs headless from a script, with `--trace` (JSON lines on standard output) and `--shots DIR`.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "DemoScript.h"
#include "HeadlessRun.h"
#include "WindowRun.h"

#ifndef TUVRINA_PLAYER_ASSETS
// A build may define this as the default asset folder, and the guard keeps that definition;
// --assets overrides it at run time.
#define TUVRINA_PLAYER_ASSETS ""
#endif

namespace {

// The caller picks the stream: --help prints to standard output and exits 0, while an unknown
// option prints to standard error and exits 2.
void usage(FILE* out) {
    std::fputs(
        "usage: tuvrina-player [options]\n"
        "  (no script)         play in a window, with sound\n"
        "  --script FILE       run FILE headless at 1/60 s a frame\n"
        "  --demo              run the built-in demo headless\n"
        "  --print-demo        print the built-in demo script and exit\n"
        "  --trace             print the outward events as JSON lines on standard output\n"
        "  --shots DIR         folder for the shots (and the demo's contact sheet)\n"
        "  --assets DIR        the asset pack (default: the build's)\n"
        "  --data DIR          the app's files folder (default: a temporary one for scripts)\n"
        "  --size WxH          frame size of a scripted run, instead of the script's size\n"
        "  --quit-after S      close the window after S seconds\n"
        "  --probe-display     exit 0 when a window can be opened here, 1 otherwise\n",
        out);
}

}  // namespace

// Arguments are read left to right, so a repeated option keeps its last value, and --print-demo,
// --probe-display and --help return at once without looking at what follows. A bad command line or
// an unreadable script gives status 2; otherwise the status is that of the chosen run.
int main(int argc, char** argv) {
    using namespace tuvrina::player;
    std::string scriptFile;
    bool demo = false;
    HeadlessOptions headless;
    WindowOptions window;
    headless.assetsFolder = TUVRINA_PLAYER_ASSETS;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Captures i by reference, so taking a value also moves the loop past it: for "--shots out
        // --trace", i goes from 1 to 2 here and the loop continues at 3. The next argument is
        // taken as it stands, even if it starts with dashes.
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
            std::fputs(demoScript().c_str(), stdout);
            return 0;
        } else if (arg == "--trace") {
            // Shared options go into both structs because the mode is known only after the whole
            // command line has been read; --script may still follow.
            headless.trace = window.trace = true;
        } else if (arg == "--shots") {
            headless.shotsFolder = window.shotsFolder = value("--shots");
        } else if (arg == "--assets") {
            headless.assetsFolder = value("--assets");
        } else if (arg == "--data") {
            headless.dataFolder = window.dataFolder = value("--data");
        } else if (arg == "--quit-after") {
            window.quitAfterSeconds = std::atof(value("--quit-after"));
        } else if (arg == "--size") {
            const char* size = value("--size");
            // Both numbers must convert and lie in 1 to 8192: "384x512" gives 2 conversions, "384"
            // gives 1 and is refused.
            if (std::sscanf(size, "%dx%d", &headless.width, &headless.height) != 2 ||
                headless.width < 1 || headless.height < 1 || headless.width > 8192 ||
                headless.height > 8192) {
                std::fprintf(stderr, "tuvrina-player: --size takes WxH, such as 384x512\n");
                return 2;
            }
        } else if (arg == "--probe-display") {
            return probeDisplay() ? 0 : 1;
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "tuvrina-player: unknown option %s\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }
    // Copied after the loop so that the window gets the --assets value wherever it stood.
    window.assetsFolder = headless.assetsFolder;

    if (demo || !scriptFile.empty()) {
        // The demo wins when --script is given too; that file is then never opened.
        if (demo) {
            headless.scriptText = demoScript();
            headless.scriptName = "demo";
            headless.contactSheet = true;
            // The demo always asks for a contact sheet, so it needs a folder even without --shots.
            if (headless.shotsFolder.empty())
                headless.shotsFolder = "tuvrina-demo-shots";
        } else {
            // Binary mode keeps line endings as they are in the file.
            std::ifstream in(scriptFile, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "tuvrina-player: cannot read %s\n", scriptFile.c_str());
                return 2;
            }
            std::ostringstream text;
            text << in.rdbuf();
            headless.scriptText = text.str();
            headless.scriptName = scriptFile;
            // A script from a file gets a contact sheet only when --shots named a folder.
            headless.contactSheet = !headless.shotsFolder.empty();
        }
        return runHeadless(headless);
    }
    return runWindow(window);
}
