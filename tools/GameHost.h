#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FolderWatcher.h"
#include "HostCore.h"
#include "Trace.h"
#include "audio/AudioBackend.h"
#include "base/Types.h"
#include "storage/Image.h"
#include "storage/Plist.h"

namespace kiln {
class Node;
class RenderDevice;
class Scene;
}  // namespace kiln

namespace tuvrina::player {

// The player's session around the host core (host/HostCore): the core starts the library
// through a bridge (the player's JNI launch adapter, JniLaunch, or without a Java VM), steps
// frames and delivers the input; this adds what scripts and the trace need. With a trace it
// reports the outward events: scene, particle, bridge, setting, file, log and touch (the
// sound events come from the AudioTrace it installs as the audio engine's listener).
//
// The engine is process-wide: make one host per process, and keep it until the end.
class GameHost {
public:
    // The core's options; the host adds its own audio listener (the trace's) and runs its
    // trace's set-up before the launch (then `beforeLaunch`).
    using Options = host::HostCore::Options;

    // `trace` may be disabled; it must outlive the host.
    GameHost(Options options, const Trace& trace);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Starts the library, drawing through `device` (made before, so scenes find a current
    // renderer while they build). Returns false when the launch failed.
    bool start(std::unique_ptr<kiln::RenderDevice> device);

    static constexpr float kStep = host::HostCore::kStep;
    using Phase = host::HostCore::Phase;
    // One frame of exactly 1/60 s, then the event watchers.
    void stepFixedFrame() { m_core.stepFixedFrame(); }
    // One frame with the platform clock's dt (the window), then the watchers.
    void stepRealTimeFrame() { m_core.stepRealTimeFrame(); }
    double time() const { return m_core.time(); }
    std::uint64_t frames() const { return m_core.frames(); }

    // Touches in view pixels (y down from the frame's top), as the platform sends them.
    void touch(Phase phase, int id, kiln::Vec2 viewPixel) { m_core.touch(phase, id, viewPixel); }
    // A platform's finger, given its id by the core.
    void finger(Phase phase, host::FingerIds::Key key, kiln::Vec2 viewPixel) {
        m_core.finger(phase, key, viewPixel);
    }
    // A touch at a design point (768 x 1024, origin bottom-left), turned into view pixels.
    void touchAt(Phase phase, int id, kiln::Vec2 designPoint) {
        touch(phase, id, designToView(designPoint));
    }
    kiln::Vec2 designToView(kiln::Vec2 designPoint) const {
        return m_core.designToView(designPoint);
    }

    void backKey() { m_core.backKey(); }
    void enterBackground() { m_core.enterBackground(); }
    void enterForeground() { m_core.enterForeground(); }
    bool inBackground() const { return m_core.inBackground(); }
    // Calls a native of the bridge class AndroidJNI, as the Java side does; `argument` is the
    // string argument of ScaleMyView. False for an unknown name.
    bool callJavaNative(const std::string& name, const std::optional<std::string>& argument) {
        return m_core.callNative(name, argument);
    }
    void resize(int width, int height) { m_core.resize(width, height); }

    // The class of the running scene's layer ("SplashActivity"); "none" before the first.
    std::string runningSceneClass() const;
    kiln::Scene* runningScene() const { return m_core.runningScene(); }
    kiln::Image screenshot() { return m_core.screenshot(); }
    kiln::RenderDevice& device() { return m_core.device(); }
    host::HostCore& core() { return m_core; }

    // Runs the watchers now (after input, so scene changes and files show at once).
    void observe() { m_core.observe(); }
    void setBeforePresent(std::function<void()> hook) { m_core.setBeforePresent(std::move(hook)); }
    void setAfterFrame(std::function<void()> hook) { m_core.setAfterFrame(std::move(hook)); }
    double lastEngineMilliseconds() const { return m_core.lastEngineMilliseconds(); }
    double lastFrameMilliseconds() const { return m_core.lastFrameMilliseconds(); }

private:
    host::HostCore::Options coreOptions(Options& options);
    void startTrace();
    void watch();
    void watchScene();
    void watchParticles();
    void watchFiles();
    void traceTouch(Phase phase, int id, kiln::Vec2 viewPixel);
    void bridgeCall(const std::string& className, const std::string& method,
                    const std::vector<std::string>& args, bool found);
    void collectParticles(const kiln::Node& node, std::vector<const kiln::Node*>& out) const;

    const Trace& m_trace;
    std::string m_writableFolder;
    std::unique_ptr<FolderWatcher> m_files;
    int m_logListener = 0;
    const kiln::Scene* m_lastScene = nullptr;
    const kiln::Node* m_lastLayer = nullptr;
    std::set<const kiln::Node*> m_particles;
    // Declared last, so destroyed first of the members: the engine's teardown runs after the
    // destructor has removed the trace's hooks and before the watchers go.
    host::HostCore m_core;
};

}  // namespace tuvrina::player
