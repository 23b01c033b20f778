#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "FolderWatcher.h"
#include "JavaStandIn.h"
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

// The app around the library, for one process: it plays the Java side (JavaStandIn), starts
// the library as the app does (JNI_OnLoad, then the renderer's native init with the frame
// size, which launches the game), steps frames, and delivers touches, the Back key, going to
// the background and back, and the Java side's natives. With a trace it reports the outward
// events: scene, particle, bridge, setting, file and log (the sound events come from the
// TracingAudioBackend it installs).
//
// The engine is process-wide: make one host per process, and keep it until the end.
class GameHost {
public:
    struct Options {
        int width = 768;
        int height = 1024;
        std::string resourceRoot;                   // the asset pack
        std::string writableFolder;                 // the app's files folder; created when missing
        std::unique_ptr<kiln::AudioBackend> audio;  // what plays the sound; null: silent
        // Called at the start of every fixed step, before the frame: a recording of the sound
        // takes the step's 1/60 s of mix here, so sounds start where their events are traced.
        std::function<void()> beforeFixedStep;
    };

    // `trace` may be disabled; it must outlive the host.
    GameHost(Options options, const Trace& trace);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    // Starts the library, drawing through `device` (made before, so scenes find a current
    // renderer while they build). Returns false when the launch failed.
    bool start(std::unique_ptr<kiln::RenderDevice> device);

    // The fixed step of scripted runs.
    static constexpr float kStep = 1.0f / 60.0f;
    // One frame of exactly 1/60 s, then the event watchers.
    void stepFixedFrame();
    // One frame with the platform clock's dt (the window), then the watchers.
    void stepRealTimeFrame();
    // Simulated seconds since start: fixed steps (counted, so 60 of them are exactly 1 s),
    // plus the measured frames of a window. Time passes in the background too.
    double time() const { return static_cast<double>(m_fixedSteps) / 60.0 + m_measuredTime; }
    std::uint64_t frames() const { return m_frames; }

    // Touches in view pixels (y down from the frame's top), as the platform sends them.
    enum class Phase { Down, Move, Up, Cancel };
    void touch(Phase phase, int id, kiln::Vec2 viewPixel);
    // A touch at a design point (768 x 1024, origin bottom-left), turned into view pixels.
    void touchAt(Phase phase, int id, kiln::Vec2 designPoint);
    kiln::Vec2 designToView(kiln::Vec2 designPoint) const;

    void backKey();
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return m_background; }
    // Calls a native of the bridge class AndroidJNI through its JNI export, as the Java side
    // does; `argument` is the string argument of ScaleMyView. False for an unknown name.
    bool callJavaNative(const std::string& name, const std::optional<std::string>& argument);
    // The frame size changed (a window was resized), in pixels.
    void resize(int width, int height);

    // The class of the running scene's layer ("SplashActivity"); "none" before the first.
    std::string runningSceneClass() const;
    kiln::Scene* runningScene() const;
    // The screen's pixels now (the last frame drawn); a transparent image without GL.
    kiln::Image screenshot();
    kiln::RenderDevice& device() { return *m_device; }
    JavaStandIn& java() { return m_java; }

    // Runs the watchers now (after input, so scene changes and files show at once).
    void observe();
    // Called after each frame is drawn and before it is shown (overlays, screenshots).
    void setBeforePresent(std::function<void()> hook) { m_beforePresent = std::move(hook); }
    // Called after each frame is shown (finished, for headless GL).
    void setAfterFrame(std::function<void()> hook) { m_afterFrame = std::move(hook); }
    // Wall time of the last frame in milliseconds: the engine's part (the director's update
    // and drawing, up to the GL commands sent) and the whole frame, shown and finished.
    double lastEngineMilliseconds() const { return m_engineMilliseconds; }
    double lastFrameMilliseconds() const { return m_frameMilliseconds; }

private:
    void installLogListener();
    void watchScene();
    void watchParticles();
    void watchFiles();
    void bridgeCall(const std::string& className, const std::string& method,
                    const std::vector<std::string>& args, bool found);
    void collectParticles(const kiln::Node& node, std::vector<const kiln::Node*>& out) const;

    void present();
    template <class Step>
    void timedFrame(Step step);

    Options m_options;
    std::function<void()> m_beforePresent;
    std::function<void()> m_afterFrame;
    double m_engineMilliseconds = 0.0;
    double m_frameMilliseconds = 0.0;
    const Trace& m_trace;
    JavaStandIn m_java;
    std::unique_ptr<kiln::RenderDevice> m_device;
    std::unique_ptr<FolderWatcher> m_files;
    int m_logListener = 0;
    bool m_started = false;
    bool m_background = false;
    bool m_warnedLocalRefs = false;
    std::uint64_t m_fixedSteps = 0;
    double m_measuredTime = 0.0;
    std::uint64_t m_frames = 0;

    const kiln::Scene* m_lastScene = nullptr;
    const kiln::Node* m_lastLayer = nullptr;
    std::set<const kiln::Node*> m_particles;
};

}  // namespace tuvrina::player
