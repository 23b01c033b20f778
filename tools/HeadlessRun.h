#pragma once

#include <string>

namespace tuvrina::player {

// A scripted run without a window: EGL headless drawing, silent sound, the fixed step.
struct HeadlessOptions {
    std::string scriptText;
    std::string scriptName;  // for messages ("demo", "walk.txt")
    std::string assetsFolder;
    std::string dataFolder;   // empty: a fresh temporary folder, removed afterwards
    std::string shotsFolder;  // empty: the working directory
    bool trace = false;
    bool contactSheet = false;  // write contact-sheet.png of the shots into the shots folder
    int width = 0;              // with height: the frame size, instead of the script's size line
    int height = 0;
};

// Exit statuses: 0 done, 1 an expectation or a shot failed (or the game did not launch),
// 2 the script was refused (the message names the line).
int runHeadless(const HeadlessOptions& options);

}  // namespace tuvrina::player
