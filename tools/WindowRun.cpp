#include "WindowRun.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "GameHost.h"
#include "JniLaunch.h"
#include "SdlAudioBackend.h"
#include "StartScene.h"
#include "StatsOverlay.h"
#include "WavWriter.h"
#include "base/Log.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "render/RenderDevice.h"
#include "render/SdlGLContext.h"
#include "storage/FileUtils.h"

namespace tuvrina::player {

namespace {

constexpr int kDesignWidth = 768;
constexpr int kDesignHeight = 1024;
// The mouse is finger 0; touch-screen fingers take the ids after it (host::FingerIds).
constexpr int kMouseTouchId = host::FingerIds::kMouse;

// Flushed line by line, so a program reading the trace through a pipe gets an event at once.
void printLine(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The largest portrait window of the design's aspect that fits the screen with room for the
// desktop's bars, no larger than the design size.
void fittedWindowSize(int& width, int& height) {
    height = kDesignHeight;
    SDL_Rect usable{};
    // Nine tenths of the usable height leaves room for the title bar. With 1040 usable rows the
    // height is 936 and the width 936 * 768 / 1024 = 702.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
        height = std::min(height, usable.h * 9 / 10);
    width = height * kDesignWidth / kDesignHeight;
    // On a narrow screen the width decides instead: with 600 x 1000 usable, the height of 900
    // would need a width of 675, so the window becomes 600 x 800.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && width > usable.w) {
        width = usable.w;
        height = width * kDesignHeight / kDesignWidth;
    }
}

// Sanitizer builds: the GL driver that SDL loads is unloaded again by SDL_Quit, and
// LeakSanitizer then reports the driver's own allocations in frames of a module that is
// gone, which no suppression can match. Pinning the driver's modules keeps them loaded, so
// their frames keep their names.
void pinGraphicsDrivers() {
#ifdef KILN_SANITIZER_BUILD
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void*) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            for (const char* part : {"dri", "gallium", "GLX", "EGL", "GLES", "mesa", "glapi"}) {
                if (name.find(part) != std::string::npos) {
                    // RTLD_NOLOAD only finds a module that is already loaded, and RTLD_NODELETE
                    // then keeps it for the life of the process. The handle is not needed
                    // afterwards.
                    dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            }
            // Zero continues the walk; another value would end it at this module.
            return 0;
        },
        nullptr);
#endif
}

// The design space's part of a screenshot of the window (what the game lays out, at its
// aspect), leaving out the scene drawn around it in a window of another shape.
kiln::Image designArea(const kiln::Image& screen) {
    kiln::GLView* view =
        kiln::Director::hasInstance() ? kiln::Director::getInstance()->getOpenGLView() : nullptr;
    if (!view)
        return screen;
    // The viewport is centred, so its offset from the top equals the one from the bottom.
    const kiln::Rect& area = view->getViewportRect();
    const int x0 = std::clamp(static_cast<int>(std::lround(area.origin.x)), 0, screen.width());
    const int y0 = std::clamp(static_cast<int>(std::lround(area.origin.y)), 0, screen.height());
    const int width = std::min(static_cast<int>(std::lround(area.size.width)), screen.width() - x0);
    const int height =
        std::min(static_cast<int>(std::lround(area.size.height)), screen.height() - y0);
    if (width <= 0 || height <= 0 || (width == screen.width() && height == screen.height()))
        return screen;
    kiln::Image out(width, height);
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * width * 4,
                    screen.data() + (static_cast<std::size_t>(y0 + y) * screen.width() + x0) * 4,
                    static_cast<std::size_t>(width) * 4);
    return out;
}

class WindowPlayer {
public:
    WindowPlayer(const WindowOptions& options, kiln::SdlGLContext* context, GameHost& host,
                 std::string writableFolder)
        : m_options(options),
          m_context(context),
          m_host(host),
          m_writableFolder(std::move(writableFolder)) {}

    // The window may take any shape: the design area keeps the portrait aspect the scenes are
    // laid out for, as large as fits and centred, and the rest of the window shows the scene
    // around it (the host core's surround). At the design aspect, which the window opens
    // with, this is the exact fit the game asks for.
    void fitPicture() { m_host.resize(m_context->width(), m_context->height()); }

    void handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                m_quit = true;
                break;
            case SDL_KEYDOWN:
                key(event.key);
                break;
            case SDL_MOUSEBUTTONDOWN:
            // Without the touch test, one finger would reach the game twice, as finger and as
            // mouse.
            case SDL_MOUSEBUTTONUP:
                // Touch screens also send mouse events; their fingers are handled below.
                if (event.button.which == SDL_TOUCH_MOUSEID ||
                    event.button.button != SDL_BUTTON_LEFT)
                    break;
                m_mouseDown = event.type == SDL_MOUSEBUTTONDOWN;
                m_host.touch(m_mouseDown ? GameHost::Phase::Down : GameHost::Phase::Up,
                             kMouseTouchId, windowToPixels(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                // Movement counts only while the left button is held, since a touch has no
                // hovering.
                if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown)
                    break;
                m_host.touch(GameHost::Phase::Move, kMouseTouchId,
                             windowToPixels(event.motion.x, event.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                finger(event.tfinger);
                break;
            case SDL_WINDOWEVENT:
                window(event.window);
                break;
            default:
                break;
        }
    }

    bool quit() const { return m_quit; }
    void requestQuit() { m_quit = true; }

    // After a frame is drawn, before it shows.
    void beforePresent(double frameSeconds) {
        kiln::Renderer& renderer = m_host.device().renderer();
        m_stats.frame(renderer.lastFrameStats(), frameSeconds);
        if (m_showStats)
            m_stats.draw(renderer, kDesignWidth, kDesignHeight);
        if (m_shotWanted) {
            m_shotWanted = false;
            saveShot();
        }
    }

private:
    // Mouse events come in window units, while the host takes pixels. On a high-density screen
    // with a window 768 wide and 1536 pixels across, x = 100 becomes 200. The lower bound of 1
    // prevents a division by zero.
    kiln::Vec2 windowToPixels(int x, int y) const {
        const float kx = static_cast<float>(m_context->width()) /
                         static_cast<float>(std::max(1, m_context->windowWidth()));
        const float ky = static_cast<float>(m_context->height()) /
                         static_cast<float>(std::max(1, m_context->windowHeight()));
        return kiln::Vec2(static_cast<float>(x) * kx, static_cast<float>(y) * ky);
    }

    void key(const SDL_KeyboardEvent& key) {
        // A held key repeats its event, which would keep toggling the statistics and sending back
        // keys.
        if (key.repeat)
            return;
        switch (key.keysym.sym) {
            case SDLK_ESCAPE:
            case SDLK_BACKSPACE:
            case SDLK_AC_BACK:
                m_host.backKey();
                break;
            case SDLK_F3:
                m_showStats = !m_showStats;
                break;
            case SDLK_F12:
                // Only a request: the picture is taken in beforePresent(), when a frame has been
                // drawn.
                m_shotWanted = true;
                break;
            case SDLK_q:
                if (key.keysym.mod & KMOD_CTRL)
                    m_quit = true;
                break;
            default:
                break;
        }
    }

    void finger(const SDL_TouchFingerEvent& finger) {
        const kiln::Vec2 pixel(finger.x * static_cast<float>(m_context->width()),
                               finger.y * static_cast<float>(m_context->height()));
        const GameHost::Phase phase = finger.type == SDL_FINGERDOWN ? GameHost::Phase::Down
                                      : finger.type == SDL_FINGERUP ? GameHost::Phase::Up
                                                                    : GameHost::Phase::Move;
        m_host.finger(phase, {finger.touchId, finger.fingerId}, pixel);
    }

    void window(const SDL_WindowEvent& window) {
        switch (window.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // Going away cancels every touch that is down (the mouse's among them): a
                // button released meanwhile never reaches the window.
                m_mouseDown = false;
                m_host.enterBackground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                m_host.enterForeground();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                fitPicture();
                break;
            case SDL_WINDOWEVENT_CLOSE:
                m_quit = true;
                break;
            default:
                break;
        }
    }

    void saveShot() {
        const std::string folder =
            m_options.shotsFolder.empty()
                ? (std::filesystem::path(m_writableFolder) / "screenshots").string()
                : m_options.shotsFolder;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        char name[64];
        std::snprintf(name, sizeof name, "tuvrina-%04d.png", ++m_shotCount);
        const std::string path = (std::filesystem::path(folder) / name).string();
        if (designArea(m_host.screenshot()).savePng(path))
            kiln::logInfo("Player: screenshot %s", path.c_str());
    }

    const WindowOptions& m_options;
    kiln::SdlGLContext* m_context;
    GameHost& m_host;
    std::string m_writableFolder;
    StatsOverlay m_stats;
    bool m_mouseDown = false;
    bool m_showStats = false;
    bool m_shotWanted = false;
    bool m_quit = false;
    int m_shotCount = 0;
};

}  // namespace

// True only for a display someone can see: SDL's offscreen and dummy drivers also start, but do
// not count. SDL is shut down completely again, so this must not be called while a window is open.
bool probeDisplay() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool real = driver && std::strcmp(driver, "offscreen") != 0 &&
                      std::strcmp(driver, "dummy") != 0 && SDL_GetNumVideoDisplays() > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    return real;
}

int runWindow(const WindowOptions& options) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "player: SDL cannot start: %s\n", SDL_GetError());
        return 1;
    }
    int width = 0, height = 0;
    fittedWindowSize(width, height);
    std::string why;
    std::unique_ptr<kiln::SdlGLContext> context =
        kiln::SdlGLContext::create(width, height, "Tuvrina", &why);
    if (!context) {
        std::fprintf(stderr, "player: no window: %s\n", why.c_str());
        SDL_Quit();
        return 1;
    }
    kiln::SdlGLContext* window = context.get();
    pinGraphicsDrivers();
    const int pixelsWide = window->width();
    const int pixelsHigh = window->height();

    Trace trace;
    const GameHost* clock = nullptr;
    if (options.trace)
        trace = Trace(printLine, [&clock] { return clock ? clock->time() : 0.0; });
    int status = 0;
    // The recording of the sound outlives the host, whose audio engine owns the device.
    WavWriter recording;
    if (!options.audioOut.empty()) {
        if (!recording.open(options.audioOut, &why)) {
            std::fprintf(stderr, "player: --audio-out: %s\n", why.c_str());
            SDL_Quit();
            return 1;
        }
    }
    {
        GameHost::Options hostOptions;
        hostOptions.width = pixelsWide;
        hostOptions.height = pixelsHigh;
        hostOptions.surround = true;
        hostOptions.resourceRoot = options.assetsFolder;
        hostOptions.writableFolder = options.dataFolder.empty()
                                         ? kiln::FileUtils::getInstance()->getWritablePath()
                                         : options.dataFolder;
        std::unique_ptr<SdlAudioBackend> audio = SdlAudioBackend::create();
        // The window's time is the device's: the file gets every block the device plays.
        if (recording.isOpen())
            audio->setTap([&recording](const float* samples, int frames) {
                recording.write(samples, frames);
            });
        hostOptions.audio = std::move(audio);
        const std::string writableFolder = hostOptions.writableFolder;
        hostOptions.bridge = std::make_unique<JniLaunch>(writableFolder);
        GameHost host(std::move(hostOptions), trace);
        clock = &host;
        WindowPlayer player(options, window, host, writableFolder);
        double frameSeconds = 0.0;
        host.setBeforePresent([&] { player.beforePresent(frameSeconds); });
        if (!host.start(kiln::RenderDevice::createWithContext(std::move(context)))) {
            std::fprintf(stderr, "player: the game did not launch\n");
            status = 1;
        } else {
            kiln::logInfo("Player: window %dx%d pixels", pixelsWide, pixelsHigh);
            if (!options.startScene.empty())
                startScene(options.startScene, options.patient);
            SDL_SetWindowResizable(window->window(), SDL_TRUE);
            using Clock = std::chrono::steady_clock;
            const Clock::time_point start = Clock::now();
            Clock::time_point last = start;
            const auto frameLength = std::chrono::microseconds(16667);
            while (!player.quit()) {
                SDL_Event event;
                // In the background nothing is drawn: wait for the window to come back.
                if (host.inBackground() ? SDL_WaitEventTimeout(&event, 100) != 0
                                        : SDL_PollEvent(&event) != 0) {
                    player.handle(event);
                    while (SDL_PollEvent(&event))
                        player.handle(event);
                }
                const Clock::time_point now = Clock::now();
                frameSeconds = std::chrono::duration<double>(now - last).count();
                last = now;
                host.stepRealTimeFrame();
                if (options.quitAfterSeconds > 0 &&
                    std::chrono::duration<double>(Clock::now() - start).count() >=
                        options.quitAfterSeconds)
                    player.requestQuit();
                // Pace to 60 frames a second where swaps are not synchronised (Xvfb).
                const auto spent = Clock::now() - now;
                if (spent < frameLength)
                    SDL_Delay(static_cast<Uint32>(
                        std::chrono::duration_cast<std::chrono::milliseconds>(frameLength - spent)
                            .count()));
            }
            kiln::logInfo("Player: window closed");
        }
        clock = nullptr;
    }
    std::fflush(stdout);
    if (recording.isOpen()) {
        if (!recording.finish(&why)) {
            std::fprintf(stderr, "player: --audio-out: %s\n", why.c_str());
            status = 1;
        }
    }
    SDL_Quit();
    return status;
}

}  // namespace tuvrina::player
