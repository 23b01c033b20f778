#include "HostCore.h"

#include <chrono>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "audio/AudioEngine.h"
#include "base/Engine.h"
#include "base/Log.h"
#include "director/Application.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "director/RenderDeviceAttach.h"
#include "platform/RendererNatives.h"
#include "render/GLContext.h"
#include "render/GLRenderer.h"
#include "render/RenderDevice.h"
#include "storage/FileUtils.h"
#include "storage/TextureCache.h"

namespace tuvrina::host {

HostCore::HostCore(Options options)
    : m_options(std::move(options)),
      m_bridge(m_options.bridge ? std::move(m_options.bridge) : std::make_unique<DirectBridge>()) {
#ifdef __GLIBC__
    // Pictures are decoded into buffers of megabytes that live for a moment: they are mapped
    // on their own and given back when freed, instead of staying in the heap once the
    // allocator's threshold has grown past them.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

// The start and the teardown of the engine for a host, in one place.
HostCore::~HostCore() {
    // The engine goes first (its nodes may still hold sounds and textures), then the bridge,
    // whose Java side may hold the class cache's global references.
    kiln::Engine::shutdown();
    m_device.reset();
    m_bridge.reset();
}

bool HostCore::start(std::unique_ptr<kiln::RenderDevice> device) {
    if (m_started) {
        kiln::logError("Player: the game is already running");
        return false;
    }
    m_started = true;
    m_device = std::move(device);
    // The host shows each frame itself, after what it draws over it.
    if (kiln::GLRenderer* renderer = m_device ? m_device->glRenderer() : nullptr)
        renderer->setPresentsFrames(false);

    kiln::FileUtils::makeFolders(m_options.writableFolder);
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    files->setResourceRoot(m_options.resourceRoot);
    files->setWritablePath(m_options.writableFolder);
    if (m_options.beforeLaunch)
        m_options.beforeLaunch();
    kiln::AudioEngine* audio = kiln::AudioEngine::getInstance();
    audio->setBackend(std::move(m_options.audio));
    audio->setListener(std::move(m_options.audioListener));

    // Process start as on the phone: the library is loaded, then the renderer's surface is
    // created and native init launches the game. The director draws through our device from
    // the first frame; native init keeps a renderer it finds instead of taking the current
    // context itself.
    kiln::Director::getInstance()->setRenderer(&m_device->renderer());
    m_bridge->launch(m_options.width, m_options.height);
    kiln::Director* director = kiln::Director::getInstance();
    if (!director->getOpenGLView()) {
        kiln::logError("Player: native init did not give the director a view");
        return false;
    }
    fitFrame();
    kiln::attachRenderDevice(*m_device, *director);
    observe();
    kiln::Application* app = kiln::Application::getInstance();
    return app && app->hasLaunched();
}

template <class Step>
void HostCore::timedFrame(Step step) {
    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    const Clock::time_point start = Clock::now();
    step();
    const Clock::time_point drawn = Clock::now();
    present();
    m_engineMilliseconds = milliseconds(start, drawn);
    m_frameMilliseconds = milliseconds(start, Clock::now());
    ++m_frames;
    if (m_afterFrame)
        m_afterFrame();
}

void HostCore::stepFixedFrame() {
    if (m_options.beforeFixedStep)
        m_options.beforeFixedStep();
    ++m_fixedSteps;
    // The Java side stops the renderer while the app is in the background: no frames.
    if (!m_background)
        timedFrame([] { kiln::Director::getInstance()->stepFrame(kStep); });
    observe();
}

void HostCore::stepRealTimeFrame() {
    if (!m_background) {
        timedFrame([this] {
            kiln::Director* director = kiln::Director::getInstance();
            director->mainLoop();
            m_measuredTime += static_cast<double>(director->getDeltaTime());
        });
    }
    observe();
}

void HostCore::present() {
    if (m_beforePresent)
        m_beforePresent();
    if (kiln::GLContext* context = m_device ? m_device->context() : nullptr)
        context->present();
}

kiln::Vec2 HostCore::designToView(kiln::Vec2 designPoint) const {
    return kiln::Director::getInstance()->convertToUI(designPoint);
}

bool HostCore::refusedPlace(Phase phase, int id, kiln::Vec2 viewPixel) {
    if (phase != Phase::Down && phase != Phase::Move)
        return false;
    const int ids[] = {id};
    const float xs[] = {viewPixel.x};
    const float ys[] = {viewPixel.y};
    return !kiln::RendererNatives::finitePlaces(
        phase == Phase::Down ? "nativeTouchesBegin" : "nativeTouchesMove", false, 1, ids, xs, ys);
}

// Through the renderer's natives, as the Java side delivers touches.
void HostCore::touch(Phase phase, int id, kiln::Vec2 viewPixel) {
    if (m_background)
        return;
    const int ids[] = {id};
    const float xs[] = {viewPixel.x};
    const float ys[] = {viewPixel.y};
    // A finger going down or moving at no place is refused here, with the natives' line; one
    // lifted or cancelled there still reaches them, which end it where it was last.
    if (refusedPlace(phase, id, viewPixel))
        return;
    if (m_touchObserver)
        m_touchObserver(phase, id, viewPixel);
    switch (phase) {
        case Phase::Down:
            kiln::RendererNatives::touchesBegin(id, viewPixel.x, viewPixel.y);
            break;
        case Phase::Move:
            kiln::RendererNatives::touchesMove(1, ids, xs, ys);
            break;
        case Phase::Up:
            kiln::RendererNatives::touchesEnd(id, viewPixel.x, viewPixel.y);
            break;
        case Phase::Cancel:
            kiln::RendererNatives::touchesCancel(1, ids, xs, ys);
            break;
    }
    observe();
}

void HostCore::finger(Phase phase, FingerIds::Key key, kiln::Vec2 viewPixel) {
    int id = -1;
    switch (phase) {
        case Phase::Down:
            // A finger going down at no place takes no id.
            if (refusedPlace(phase, m_fingers.find(key), viewPixel))
                return;
            id = m_fingers.down(key);
            break;
        case Phase::Move:
            id = m_fingers.find(key);
            break;
        case Phase::Up:
        case Phase::Cancel:
            id = m_fingers.release(key);
            break;
    }
    if (id >= 0)
        touch(phase, id, viewPixel);
}

void HostCore::backKey() {
    kiln::RendererNatives::keyDown(kiln::RendererNatives::kKeyCodeBack);
    observe();
}

void HostCore::enterBackground() {
    if (m_background)
        return;
    // Pausing cancels every touch that is down; the fingers' ids go with them, so the
    // platform's ups of those fingers, if any come, are ignored and their next downs work.
    kiln::RendererNatives::pause();
    m_fingers.clear();
    m_background = true;
    observe();
}

void HostCore::enterForeground() {
    if (!m_background)
        return;
    m_background = false;
    kiln::RendererNatives::resume();
    observe();
}

bool HostCore::callNative(const std::string& name, const std::optional<std::string>& argument) {
    if (!m_bridge->callNative(name, argument))
        return false;
    observe();
    return true;
}

void HostCore::resize(int width, int height) {
    kiln::RendererNatives::surfaceChanged(width, height);
    fitFrame();
}

void HostCore::fitFrame() {
    if (!m_options.surround || !kiln::Director::hasInstance())
        return;
    kiln::GLView* view = kiln::Director::getInstance()->getOpenGLView();
    if (!view)
        return;
    const kiln::Size design = view->getDesignResolutionSize();
    view->setDesignResolutionSize(design.width, design.height,
                                  kiln::ResolutionPolicy::ShowAllSurround);
}

kiln::Scene* HostCore::runningScene() const {
    return kiln::Director::hasInstance() ? kiln::Director::getInstance()->getRunningScene()
                                         : nullptr;
}

kiln::Image HostCore::screenshot() {
    if (kiln::GLRenderer* renderer = m_device ? m_device->glRenderer() : nullptr)
        return renderer->readScreen();
    return kiln::Image(m_options.width, m_options.height);
}

// Once a scene has gone (two frames after the next one runs, when the scene before it is
// released), the large pictures nothing shows any more (the backdrops that reach around the
// design area, the dark scene's mask) leave the texture cache: a later scene that shows one
// reads it again. Small images stay, so the atlas pages keep their layout.
void HostCore::releaseLargePictures() {
    const kiln::Scene* scene = runningScene();
    if (scene != m_lastScene) {
        m_lastScene = scene;
        m_releaseAtFrame = m_frames + 2;
    }
    if (m_releaseAtFrame == 0 || m_frames < m_releaseAtFrame)
        return;
    m_releaseAtFrame = 0;
    constexpr std::size_t kLargePicture = std::size_t{4} << 20;
    kiln::TextureCache::getInstance()->removeUnusedTextures(kLargePicture);
#ifdef __GLIBC__
    // The freed pixels go back to the system, not only to the allocator's free lists.
    malloc_trim(0);
#endif
}

void HostCore::observe() {
    releaseLargePictures();
    m_bridge->check();
    if (m_observer)
        m_observer();
}

}  // namespace tuvrina::host
