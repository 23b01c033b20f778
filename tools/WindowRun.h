#pragma once

#include <optional>
#include <string>

namespace tuvrina::player {

// Playing in a window: SDL2 with a GLES 2.0 context, fitted to the screen at the portrait
// aspect; the mouse and touch screens give touches (several fingers at once where the
// screen has them), Escape or Backspace is the Back key, minimising or losing focus sends
// the app to the background and restoring it brings it back; real sound. F3 toggles the frame
// statistics, F12 saves a screenshot, Ctrl+Q (or closing the window) quits.
struct WindowOptions {
    std::string assetsFolder;
    std::string dataFolder;         // empty: the engine's default writable folder
    std::string shotsFolder;        // where F12 saves; empty: the working directory
    bool trace = false;             // the outward events on standard output, as in scripted runs
    std::string audioOut;           // a WAV file of what the sound device plays; empty: none
    double quitAfterSeconds = 0.0;  // 0: until closed
    std::string startScene;         // not empty: begin in this scene (see StartScene.h)
    std::optional<int> patient;     // with startScene: the patient chosen
};

// Exit status 0 after a clean close; 1 when no window could be opened (or the recording of
// the sound could not be written).
int runWindow(const WindowOptions& options);

// Whether a real display can be reached (X11 or Wayland; SDL's offscreen and dummy drivers
// do not count).
bool probeDisplay();

}  // namespace tuvrina::player
