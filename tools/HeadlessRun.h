#pragma once

#include <optional>
#include <string>
#include <vector>

#include "DemoScript.h"

namespace tuvrina::player {

// A scripted run without a window: EGL headless drawing, the fixed step, and silent sound, or
// with `audioOut` the sound mixed as the window mixes it and written to that WAV file.
struct HeadlessOptions {
    std::string scriptText;
    std::string scriptName;  // for messages ("demo", "walk.txt")
    std::string assetsFolder;
    std::string dataFolder;   // empty: a fresh temporary folder, removed afterwards
    std::string shotsFolder;  // empty: the working directory
    std::string audioOut;     // a WAV file for the mix (44,100 Hz, 16-bit stereo); empty: none
    bool trace = false;
    bool contactSheet = false;  // write contact-sheet.png of the shots into the shots folder
    int width = 0;              // with height: the frame size, instead of the script's size line
    int height = 0;
    std::string statsFile;       // --stats: one JSON line per frame here, a summary per scene
    bool noDraw = false;         // --no-draw: the null renderer, no GL at all
    std::string startScene;      // not empty: begin in this scene before the script's commands
    std::optional<int> patient;  // with startScene: the patient chosen
    bool check = false;          // check the monkey's checks after every command
    // Where the script's stages begin: as each one ends, a progress line on standard error
    // ("demo stage 3 of 13: Level_Screen, 4.2 s").
    std::vector<DemoStageStart> stages;
};

// A new empty folder PREFIX-XXXXXX in the system's temporary folder; "" when it cannot be made.
std::string makeTemporaryFolder(const std::string& prefix);

// Exit statuses: 0 done, 1 an expectation or a shot failed (or the game did not launch),
// 2 the script was refused (the message names the line), 3 a check failed (with `check`).
int runHeadless(const HeadlessOptions& options);

}  // namespace tuvrina::player
