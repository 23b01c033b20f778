/*
 * Plays a parsed script against the game host, turning each command into host calls. run() walks
 * the commands in order and hands each to runCommand(), which switches on its kind and returns a
 * status that run() folds into the result. Frames are stepped here for waits, taps, drags and
 * scene starts; the other commands act between frames, so a script needs a wait for the game to
 * react to them. Successful shots are collected in two parallel lists for the caller.
 */
#include "ScriptRunner.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "GameHost.h"
#include "SceneDump.h"
#include "StartScene.h"
#include "base/Log.h"
#include "base/Random.h"
#include "scene/Scene.h"
#include "storage/FileUtils.h"

namespace tuvrina::player {

using Kind = ScriptCommand::Kind;
using Phase = GameHost::Phase;

ScriptRunner::ScriptRunner(GameHost& host, std::string shotsFolder,
                           std::function<void(const std::string&)> out,
                           std::function<void(const std::string&)> message)
    : m_host(host),
      m_shotsFolder(std::move(shotsFolder)),
      m_out(std::move(out)),
      m_message(std::move(message)) {}

int ScriptRunner::framesFor(double seconds) {
    if (seconds <= 0)
        return 0;
    // Rounds to the nearest frame but never to none: 0.5 s gives 30 frames, while 0.001 s is 0.06
    // of a frame, rounds to 0 and is raised to 1.
    return std::max(1, static_cast<int>(std::lround(seconds * 60.0)));
}

void ScriptRunner::wait(double seconds) {
    for (int i = framesFor(seconds); i > 0; --i)
        m_host.stepFixedFrame();
}

// Down at the start, one move a frame along the line, the last one at the end point, then up.
void ScriptRunner::drag(const ScriptCommand& command) {
    const kiln::Vec2 from(static_cast<float>(command.numbers[0]),
                          static_cast<float>(command.numbers[1]));
    const kiln::Vec2 to(static_cast<float>(command.numbers[2]),
                        static_cast<float>(command.numbers[3]));
    // A drag of 0 seconds still gets one frame, which keeps the division below valid and makes the
    // finger reach the end point before it lifts.
    const int frames = std::max(1, framesFor(command.numbers[4]));
    m_host.touchAt(Phase::Down, 0, from);
    for (int i = 1; i <= frames; ++i) {
        m_host.stepFixedFrame();
        // Counting from 1 makes the last fraction exactly 1. From y 200 to y 500 in 0.05 s is 3
        // frames, with moves at 300, 400 and 500.
        const float f = static_cast<float>(i) / static_cast<float>(frames);
        m_host.touchAt(Phase::Move, 0, from + (to - from) * f);
    }
    m_host.touchAt(Phase::Up, 0, to);
}

// The new scene replaces the running one on the next frame; that frame is stepped, so the
// next command finds it running.
void ScriptRunner::beginScene(const ScriptCommand& command) {
    // Stays empty when the script names no patient, which keeps that case distinct from patient 0.
    std::optional<int> patient;
    if (!command.numbers.empty())
        patient = static_cast<int>(command.numbers[0]);
    if (startScene(command.text, patient))
        m_host.stepFixedFrame();
}

bool ScriptRunner::shot(const std::string& file) {
    // The shots folder joined with `file` (which may name a subfolder, or be absolute).
    std::string path = file;
    // With the folder "shots", "a/b.png" becomes "shots/a/b.png"; the separator is added only if
    // the folder does not already end in one.
    if (!m_shotsFolder.empty() && (file.empty() || file.front() != '/'))
        path = m_shotsFolder + (m_shotsFolder.back() == '/' ? "" : "/") + file;
    const std::size_t slash = path.rfind('/');
    // A slash at index 0 means the file sits directly in the root, so there is no folder to make.
    if (slash != std::string::npos && slash > 0)
        kiln::FileUtils::makeFolders(path.substr(0, slash));
    const kiln::Image image = m_host.screenshot();
    if (!image.savePng(path))
        return false;
    // Both lists grow together and only after a successful save, so the same index in each refers
    // to the same shot.
    m_shots.push_back(path);
    m_shotScenes.push_back(m_host.runningSceneClass());
    return true;
}

int ScriptRunner::run(const Script& script, const std::string& scriptName) {
    int status = kOk;
    for (const ScriptCommand& command : script.commands) {
        const int result = runCommand(command, scriptName);
        // Only failures are stored, so a later success cannot hide an earlier failed shot.
        if (result != kOk)
            status = result;
        // A failed shot returns the same status, so the kind is checked too: a missing picture
        // lets the script go on, a wrong scene ends it.
        if (command.kind == Kind::ExpectScene && result != kOk)
            break;
    }
    return status;
}

int ScriptRunner::runCommand(const ScriptCommand& command, const std::string& scriptName) {
    int status = kOk;
    // The hook is optional, and calling an empty std::function would throw.
    if (m_beforeCommand)
        m_beforeCommand(command);
    // Reads numbers i and i + 1 without a bounds check, relying on the command carrying as many
    // numbers as its kind needs.
    const auto point = [&command](std::size_t i) {
        return kiln::Vec2(static_cast<float>(command.numbers[i]),
                          static_cast<float>(command.numbers[i + 1]));
    };
    switch (command.kind) {
        case Kind::Size:
            break;
        case Kind::Seed:
            kiln::Random::seed(static_cast<std::uint64_t>(command.numbers[0]));
            break;
        case Kind::Wait:
            wait(command.numbers[0]);
            break;
        case Kind::Tap:
            // The frame between down and up lets the game see the finger held; the release is
            // handled without a further frame.
            m_host.touchAt(Phase::Down, 0, point(0));
            m_host.stepFixedFrame();
            m_host.touchAt(Phase::Up, 0, point(0));
            break;
        case Kind::Down:
            // For numbers 2, 100, 200 the finger is 2 and the point starts at index 1, giving
            // (100, 200); with just 100, 200 it is finger 0 and index 0. No frame is stepped, so
            // several fingers can go down within the same one.
            m_host.touchAt(Phase::Down, fingerOf(command), point(pointIndexOf(command)));
            break;
        case Kind::Move:
            m_host.touchAt(Phase::Move, fingerOf(command), point(pointIndexOf(command)));
            break;
        case Kind::Up:
            m_host.touchAt(Phase::Up, fingerOf(command), point(pointIndexOf(command)));
            break;
        case Kind::Cancel:
            m_host.touchAt(Phase::Cancel, fingerOf(command), point(pointIndexOf(command)));
            break;
        case Kind::Drag:
            drag(command);
            break;
        case Kind::Back:
            m_host.backKey();
            break;
        case Kind::Background:
            m_host.enterBackground();
            break;
        case Kind::Foreground:
            m_host.enterForeground();
            break;
        case Kind::Java:
            m_host.callJavaNative(command.text, command.argument);
            break;
        case Kind::Shot:
            if (!shot(command.text)) {
                m_message(scriptName + ":" + std::to_string(command.line) + ": the shot " +
                          command.text + " could not be written");
                status = kFailed;
            }
            break;
        case Kind::Dump:
            // With no scene running, nothing is dumped and the command still counts as successful.
            if (kiln::Scene* scene = m_host.runningScene()) {
                if (command.text.empty()) {
                    dumpTree(*scene, m_out);
                } else {
                    std::vector<std::string> patterns;
                    // Stream extraction skips runs of blanks, so no empty pattern reaches the
                    // matcher.
                    std::istringstream words(command.text);
                    for (std::string word; words >> word;)
                        patterns.push_back(word);
                    dumpMatching(*scene, patterns, m_out);
                }
            }
            break;
        case Kind::StartScene:
            beginScene(command);
            break;
        case Kind::ExpectScene: {
            const std::string running = m_host.runningSceneClass();
            if (running != command.text) {
                m_message(scriptName + ":" + std::to_string(command.line) + ": expected scene " +
                          command.text + ", the running scene is " + running);
                return kFailed;
            }
            break;
        }
    }
    return status;
}

}  // namespace tuvrina::player
