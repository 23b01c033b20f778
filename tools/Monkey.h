#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FolderWatcher.h"
#include "GameHost.h"

namespace kiln {
class Scene;
}

namespace tuvrina::player {

// What must hold while the game is played, whatever it is sent. Checked after every command
// of a monkey run, and of a script run with --check:
// - no error-level log line;
// - every node's transform finite (position, scale, rotation, skew, and the transform to the
//   scene);
// - at most kMaxNodes nodes in the running scene;
// - each time a scene is begun afresh (start-scene), the live objects less the cache entries
//   are no more than when that scene with that patient was first begun: what the scenes left
//   in between held is gone;
// - no file written in the app's folder but the game's own ("UserDefault.xml",
//   "Image_Save.png", "Save_Temp.png");
// - the scene still answers: after `back` in a scene that Back leaves, another scene runs
//   one frame later.
class GameChecks {
public:
    static constexpr std::size_t kMaxNodes = 5000;

    // Starts listening to the log; `dataFolder` is the app's files folder.
    explicit GameChecks(std::string dataFolder);
    ~GameChecks();
    GameChecks(const GameChecks&) = delete;
    GameChecks& operator=(const GameChecks&) = delete;

    // Call after each command with what the command was ("back", "start-scene", ...) and the
    // scene class running before it. Returns the first fault found, or an empty string.
    std::string afterCommand(GameHost& host, const std::string& command,
                             const std::string& sceneBefore);

    // After the script has lifted or cancelled every finger: the first fault when the engine
    // still holds a touch or the running scene still holds a tool for a finger.
    std::string checkNoFingerDown(GameHost& host);

    // Nodes visited by the last tree check.
    std::size_t lastNodeCount() const { return m_lastNodes; }

private:
    std::string checkTree(const kiln::Scene& scene);
    std::string checkEntry(const std::string& sceneClass);

    int m_logListener = 0;
    std::vector<std::string> m_errors;
    FolderWatcher m_files;
    std::size_t m_lastNodes = 0;
    struct Baseline {
        std::string key;  // scene class and patient
        std::size_t liveObjects;
    };
    std::vector<Baseline> m_baselines;
};

// Whether Back leaves `sceneClass` (the character selection and every treatment scene).
bool backLeaves(const std::string& sceneClass);

// A seeded stream of random commands of every kind the game hears, as script lines: taps,
// holds, drags and flicks (mostly aimed at what is on the screen), up to three fingers at
// once, a second finger lifting during a drag, a finger held across the background and back,
// Back, background and foreground, the Java natives with odd strings, and waits. The
// same seed gives the same lines for the same screens.
class MonkeyEvents {
public:
    explicit MonkeyEvents(std::uint64_t seed);

    // The next gesture's lines, aimed at `scene` (may be null).
    std::vector<std::string> next(const kiln::Scene* scene);
    // A whole number drawn from [0, bound).
    std::uint64_t below(std::uint64_t bound);

private:
    double uniform(double low, double high);
    // A point on a visible node of the scene (most of the time), or anywhere on the screen.
    std::pair<double, double> target(const kiln::Scene* scene);
    std::pair<double, double> anywhere();

    std::uint64_t m_state;
};

struct MonkeyOptions {
    std::uint64_t seed = 0;
    std::uint64_t events = 1000;
    std::string startScene;  // empty: every scene in turn
    std::optional<int> patient;
    std::string assetsFolder;
    std::string dataFolder;  // empty: a fresh temporary one
    int width = 768;
    int height = 1024;
    bool draw = false;  // draw every frame through headless GL (slower)
};

// The host of a monkey's game in `dataFolder`: its frame size and asset pack.
GameHost::Options monkeyHostOptions(const MonkeyOptions& options, const std::string& dataFolder);

// Plays `events` random commands from the seed, in episodes that each begin a scene afresh
// (in turn through every scene, or always `startScene`), checking the GameChecks after every
// command. On a failure it prints the seed, the fault and a script that reproduces it (the
// failing episode up to the failing command) to standard error and returns 1; 0 when all
// held. A summary line (events, seconds, events per second) goes to standard error too.
int runMonkey(const MonkeyOptions& options);

}  // namespace tuvrina::player
