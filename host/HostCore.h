#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "FingerIds.h"
#include "HostBridge.h"
#include "audio/AudioBackend.h"
#include "audio/AudioListener.h"
#include "base/Types.h"
#include "storage/Image.h"

namespace kiln {
class RenderDevice;
class Scene;
}  // namespace kiln

namespace tuvrina::host {

// The app around the library, shared by every host (the window, the browser, scripted runs
// and the tests): it sets up the files and the sound, starts the library through its bridge
// (ending with the renderer's native init, which launches the game), steps frames at a fixed
// or a measured step, and delivers touches (platform fingers get their ids here), the Back
// key, going to the background and back, and the bridge's natives, as the platform does.
//
// The engine is process-wide: make one core per process, and keep it until the end; its
// destructor is the one place the engine is torn down for a host.
class HostCore {
public:
    struct Options {
        int width = 768;
        int height = 1024;
        std::string resourceRoot;                   // the asset pack
        std::string writableFolder;                 // the app's files folder; created when missing
        std::unique_ptr<kiln::AudioBackend> audio;  // what plays the sound; null: silent
        std::unique_ptr<kiln::AudioListener> audioListener;  // hears every sound call; may be null
        // Called at the start of every fixed step, before the frame: a recording of the sound
        // takes the step's 1/60 s of mix here, so sounds start where their events are told.
        std::function<void()> beforeFixedStep;
        // Called once the files are set up, just before the library is started.
        std::function<void()> beforeLaunch;
        // The frame beyond the design area shows the scene drawn there (the design area kept
        // whole and centred, touches there reaching the scene), in place of the game's exact
        // fit: for frames of any shape (the window, the browser, scripted runs not at 3 : 4).
        bool surround = false;
        // How the library is started and its natives called; null: the library's entry
        // points without a Java VM (DirectBridge).
        std::unique_ptr<HostBridge> bridge;
    };

    explicit HostCore(Options options);
    ~HostCore();
    HostCore(const HostCore&) = delete;
    HostCore& operator=(const HostCore&) = delete;

    // Starts the library, drawing through `device` (made before, so scenes find a current
    // renderer while they build). Returns false when the launch failed.
    bool start(std::unique_ptr<kiln::RenderDevice> device);

    // The fixed step of scripted runs.
    static constexpr float kStep = 1.0f / 60.0f;
    // One frame of exactly 1/60 s.
    void stepFixedFrame();
    // One frame with the platform clock's dt (the window, the browser).
    void stepRealTimeFrame();
    // Simulated seconds since start: fixed steps (counted, so 60 of them are exactly 1 s),
    // plus the measured frames. Time passes in the background too.
    double time() const { return static_cast<double>(m_fixedSteps) / 60.0 + m_measuredTime; }
    std::uint64_t frames() const { return m_frames; }

    // Touches in view pixels (y down from the frame's top), as the platform sends them. A
    // finger going down or moving at a position that is not finite is refused with one line
    // naming the native it would reach; one lifted or cancelled there ends where it was last.
    enum class Phase { Down, Move, Up, Cancel };
    void touch(Phase phase, int id, kiln::Vec2 viewPixel);
    // A platform's finger (not the mouse): its id is given on Down and freed on Up or Cancel;
    // phases of a finger that is not down (or a second Down) are ignored.
    void finger(Phase phase, FingerIds::Key key, kiln::Vec2 viewPixel);
    kiln::Vec2 designToView(kiln::Vec2 designPoint) const;

    void backKey();
    void enterBackground();
    void enterForeground();
    bool inBackground() const { return m_background; }
    // Calls a native of the bridge class AndroidJNI as the Java side does; `argument` is the
    // string argument of ScaleMyView. False for an unknown name.
    bool callNative(const std::string& name, const std::optional<std::string>& argument);
    // The frame size changed (a window was resized), in pixels.
    void resize(int width, int height);

    kiln::Scene* runningScene() const;
    // The screen's pixels now (the last frame drawn); a transparent image without GL.
    kiln::Image screenshot();
    kiln::RenderDevice& device() { return *m_device; }
    HostBridge& bridge() { return *m_bridge; }

    // Called after every input and frame (the trace's watchers).
    void setObserver(std::function<void()> observer) { m_observer = std::move(observer); }
    // Called with every touch before the game is given it.
    using TouchObserver = std::function<void(Phase phase, int id, kiln::Vec2 viewPixel)>;
    void setTouchObserver(TouchObserver observer) { m_touchObserver = std::move(observer); }
    // Called after each frame is drawn and before it is shown (overlays, screenshots).
    void setBeforePresent(std::function<void()> hook) { m_beforePresent = std::move(hook); }
    // Called after each frame is shown (finished, for headless GL).
    void setAfterFrame(std::function<void()> hook) { m_afterFrame = std::move(hook); }
    // Wall time of the last frame in milliseconds: the engine's part (the director's update
    // and drawing, up to the GL commands sent) and the whole frame, shown and finished.
    double lastEngineMilliseconds() const { return m_engineMilliseconds; }
    double lastFrameMilliseconds() const { return m_frameMilliseconds; }

    // Runs the bridge's check and the observer now.
    void observe();

private:
    void fitFrame();
    void releaseLargePictures();
    // A finger going down or moving at a position that is not finite: one line, and true.
    bool refusedPlace(Phase phase, int id, kiln::Vec2 viewPixel);
    void present();
    template <class Step>
    void timedFrame(Step step);

    Options m_options;
    std::unique_ptr<HostBridge> m_bridge;
    std::unique_ptr<kiln::RenderDevice> m_device;
    FingerIds m_fingers;
    std::function<void()> m_observer;
    TouchObserver m_touchObserver;
    std::function<void()> m_beforePresent;
    std::function<void()> m_afterFrame;
    double m_engineMilliseconds = 0.0;
    double m_frameMilliseconds = 0.0;
    bool m_started = false;
    bool m_background = false;
    std::uint64_t m_fixedSteps = 0;
    double m_measuredTime = 0.0;
    std::uint64_t m_frames = 0;
    const kiln::Scene* m_lastScene = nullptr;
    std::uint64_t m_releaseAtFrame = 0;
};

}  // namespace tuvrina::host
