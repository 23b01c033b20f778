// The game in a browser page: the library started through the host core every host shares
// (host/HostCore, here with the page's bridge, WebBridge, and no Java VM) and the player's
// session around it for scripts and the trace (tools/GameHost), drawing into the page's canvas with
// WebGL, playing its sound through Web Audio, its files kept in the browser's storage. One frame a
// display refresh; touches (each finger by its id) and the mouse as touches; Escape and the
// browser's Back as the Back key; a hidden page as the app in the background.
//
// Arguments (set by the page from its address): --trace (the JSON trace to the console and
// the page's `tuvrinaTrace` array), --script FILE (a player script, run first at the fixed
// step, then the game goes on live), --demo (the built-in demo script), --verbose (the game's
// debug and info lines too, as the desktop player's option).

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "DemoScript.h"
#include "GameApplication.h"
#include "GameHost.h"
#include "NativeInit.h"
#include "PlayerLog.h"
#include "Script.h"
#include "ScriptRunner.h"
#include "WebAudioBackend.h"
#include "WebBridge.h"
#include "WebGLContext.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "director/Director.h"
#include "render/RenderDevice.h"
#include "storage/FileUtils.h"

// The page's side, in library_tuvrina.js.
extern "C" {
void tuvrina_trace_line(const char* line);
void tuvrina_script_done(int status, const char* message);
void tuvrina_first_frame();
}

namespace tuvrina::web {

namespace {

using player::GameHost;

constexpr const char* kCanvas = "#canvas";
constexpr const char* kAssetsFolder = "/assets";
constexpr const char* kDataFolder = "/data";
// The mouse is finger 0; fingers take the smallest free id after it (host::FingerIds).
constexpr int kMouseTouchId = host::FingerIds::kMouse;

class WebApp {
public:
    WebApp(bool traced, int width, int height) {
        if (traced)
            m_trace =
                player::Trace([](const std::string& line) { tuvrina_trace_line(line.c_str()); },
                              [this] { return m_host ? m_host->time() : 0.0; });
        GameHost::Options options;
        options.width = width;
        options.height = height;
        options.surround = true;
        options.resourceRoot = kAssetsFolder;
        options.writableFolder = kDataFolder;
        options.audio = std::make_unique<WebAudioBackend>();
        auto bridge = std::make_unique<WebBridge>(kDataFolder);
        m_bridge = bridge.get();
        options.bridge = std::move(bridge);
        m_host = std::make_unique<GameHost>(std::move(options), m_trace);
    }

    bool start() {
        std::string why;
        std::unique_ptr<WebGLContext> context = WebGLContext::create(kCanvas, &why);
        m_context = context.get();
        return m_host->start(kiln::RenderDevice::createWithContext(std::move(context), why));
    }

    int runScript(const player::Script& script, const std::string& name) {
        player::ScriptRunner runner(
            *m_host, "/shots", [](const std::string& line) { std::puts(line.c_str()); },
            [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
        return runner.run(script, name);
    }

    void frame() {
        if (m_context && m_context->isLost())
            return;
        fitCanvas();
        m_host->stepRealTimeFrame();
        if (!m_firstFrameShown && !m_host->inBackground()) {
            m_firstFrameShown = true;
            tuvrina_first_frame();
        }
        if (m_bridge->takeShareDone())
            m_host->callJavaNative("saveShareCallback", std::nullopt);
    }

    void registerEvents() {
        emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, &WebApp::onTouch);
        emscripten_set_touchmove_callback(kCanvas, this, EM_FALSE, &WebApp::onTouch);
        emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, &WebApp::onTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, EM_FALSE, &WebApp::onTouch);
        emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, &WebApp::onMouse);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE,
                                          &WebApp::onMouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE,
                                        &WebApp::onMouse);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                        &WebApp::onKey);
        emscripten_set_visibilitychange_callback(this, EM_FALSE, &WebApp::onVisibility);
        emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, &WebApp::onContextLost);
        emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE,
                                                     &WebApp::onContextRestored);
    }

    GameHost& host() { return *m_host; }

private:
    // The page gives the canvas the whole viewport (inside the safe area); its drawing buffer
    // follows the box in device pixels through resizes and rotation, and the game is told of
    // each new size (the host core fits the design area into it, the backdrops around).
    void fitCanvas() {
        double cssWidth = 0.0, cssHeight = 0.0;
        emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
        const double ratio = emscripten_get_device_pixel_ratio();
        const int width = static_cast<int>(std::lround(cssWidth * ratio));
        const int height = static_cast<int>(std::lround(cssHeight * ratio));
        if (width <= 0 || height <= 0)
            return;
        int current = 0, currentHeight = 0;
        emscripten_get_canvas_element_size(kCanvas, &current, &currentHeight);
        if (width == current && height == currentHeight)
            return;
        emscripten_set_canvas_element_size(kCanvas, width, height);
        m_host->resize(width, height);
    }

    // A point in the canvas's CSS pixels to its drawing buffer's pixels.
    kiln::Vec2 toPixels(long x, long y) const {
        double cssWidth = 0.0, cssHeight = 0.0;
        emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
        int width = 0, height = 0;
        emscripten_get_canvas_element_size(kCanvas, &width, &height);
        const double kx = cssWidth > 0.0 ? width / cssWidth : 1.0;
        const double ky = cssHeight > 0.0 ? height / cssHeight : 1.0;
        return kiln::Vec2(static_cast<float>(static_cast<double>(x) * kx),
                          static_cast<float>(static_cast<double>(y) * ky));
    }

    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* self) {
        auto* app = static_cast<WebApp*>(self);
        for (int i = 0; i < event->numTouches; ++i) {
            const EmscriptenTouchPoint& point = event->touches[i];
            if (!point.isChanged)
                continue;
            const kiln::Vec2 pixel = app->toPixels(point.targetX, point.targetY);
            GameHost::Phase phase = GameHost::Phase::Move;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
                phase = GameHost::Phase::Down;
            else if (type == EMSCRIPTEN_EVENT_TOUCHEND)
                phase = GameHost::Phase::Up;
            else if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL)
                phase = GameHost::Phase::Cancel;
            app->m_host->finger(phase, {0, point.identifier}, pixel);
        }
        // The browser makes no mouse events of these touches and does not scroll.
        return EM_TRUE;
    }

    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self) {
        auto* app = static_cast<WebApp*>(self);
        if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE)
            return EM_FALSE;
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            app->m_mouseDown = true;
            app->m_host->touch(GameHost::Phase::Down, kMouseTouchId,
                               app->toPixels(event->targetX, event->targetY));
            return EM_TRUE;
        }
        if (!app->m_mouseDown)
            return EM_FALSE;
        // Document events: positions relative to the canvas.
        double left = 0.0, top = 0.0;
        left = EM_ASM_DOUBLE({ return Module['canvas'].getBoundingClientRect().left; });
        top = EM_ASM_DOUBLE({ return Module['canvas'].getBoundingClientRect().top; });
        const kiln::Vec2 pixel = app->toPixels(static_cast<long>(event->clientX - left),
                                               static_cast<long>(event->clientY - top));
        if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
            app->m_mouseDown = false;
            app->m_host->touch(GameHost::Phase::Up, kMouseTouchId, pixel);
        } else {
            app->m_host->touch(GameHost::Phase::Move, kMouseTouchId, pixel);
        }
        return EM_TRUE;
    }

    static EM_BOOL onKey(int, const EmscriptenKeyboardEvent* event, void* self) {
        auto* app = static_cast<WebApp*>(self);
        if (std::strcmp(event->key, "Escape") != 0 || event->repeat)
            return EM_FALSE;
        app->m_host->backKey();
        return EM_TRUE;
    }

    static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
        auto* app = static_cast<WebApp*>(self);
        // Hidden, the page loses its pointers' ups: going to the background cancels every
        // touch that is down, the mouse's among them.
        if (event->hidden) {
            app->m_mouseDown = false;
            app->m_host->enterBackground();
        } else {
            app->m_host->enterForeground();
        }
        return EM_FALSE;
    }

    static EM_BOOL onContextLost(int, const void*, void*) {
        kiln::logWarn("Web: the WebGL context was lost; waiting for it to come back");
        // Handled: the browser may restore the context.
        return EM_TRUE;
    }

    // Every GL object died with the old context: the app's own path for a recreated context
    // (native init again) remakes the renderer's objects; textures upload again as they are
    // drawn, from the images the engine keeps.
    static EM_BOOL onContextRestored(int, const void*, void* self) {
        auto* app = static_cast<WebApp*>(self);
        kiln::logInfo("Web: the WebGL context is back; reloading the GL objects");
        if (app->m_context)
            app->m_context->makeCurrent();
        int width = 0, height = 0;
        emscripten_get_canvas_element_size(kCanvas, &width, &height);
        tuvrina::nativeInit(width, height);
        return EM_TRUE;
    }

    player::Trace m_trace;
    std::unique_ptr<GameHost> m_host;
    WebGLContext* m_context = nullptr;
    WebBridge* m_bridge = nullptr;  // owned by the host
    bool m_mouseDown = false;
    bool m_firstFrameShown = false;
};

WebApp* g_app = nullptr;

void frame(void*) {
    g_app->frame();
}

}  // namespace

}  // namespace tuvrina::web

extern "C" {

// The browser's Back button (the page keeps one history entry of its own to catch it).
EMSCRIPTEN_KEEPALIVE void tuvrina_back() {
    if (tuvrina::web::g_app)
        tuvrina::web::g_app->host().backKey();
}

// Stops the music and every effect, then plays `copies` of the effect `file` at once through
// the game's audio engine: from the page (or its console), a check of the sound's level
// against the mixer's headroom and limiter.
EMSCRIPTEN_KEEPALIVE void tuvrina_play_sound(const char* file, int copies) {
    kiln::AudioEngine* audio = kiln::AudioEngine::getInstance();
    audio->stopBackgroundMusic();
    audio->stopAllEffects();
    for (int i = 0; i < copies; ++i)
        audio->playEffect(file ? file : "");
}

}  // extern "C"

namespace {

int run(int argc, char** argv) {
    using namespace tuvrina;
    bool traced = false;
    std::string scriptFile;
    bool demo = false;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--trace")
            traced = true;
        else if (arg == "--demo")
            demo = true;
        else if (arg == "--verbose")
            verbose = true;
        else if (arg == "--script" && i + 1 < argc)
            scriptFile = argv[++i];
    }
    // Each line goes out as "<level> <tag>: <text>"; the page picks the console's method by it.
    player::showLog(verbose);
    player::Script script;
    const bool scripted = demo || !scriptFile.empty();
    std::string scriptName = demo ? "demo" : scriptFile;
    if (scripted) {
        std::string text = demo ? player::demoScript() : std::string();
        if (!demo) {
            const std::vector<std::uint8_t> bytes =
                kiln::FileUtils::getInstance()->getFileData(scriptFile);
            text.assign(bytes.begin(), bytes.end());
        }
        player::ScriptError error;
        if (!player::parseScript(text, script, error)) {
            const std::string message =
                scriptName + ":" + std::to_string(error.line) + ": " + error.message;
            std::fprintf(stderr, "%s\n", message.c_str());
            tuvrina_script_done(2, message.c_str());
            return 2;
        }
    }

    int width = 0, height = 0;
    emscripten_get_canvas_element_size("#canvas", &width, &height);
    if (scripted) {
        // A scripted run plays at the script's frame size, as on the desktop.
        width = script.width;
        height = script.height;
        emscripten_set_canvas_element_size("#canvas", width, height);
    }
    web::g_app = new web::WebApp(traced, width, height);
    if (!web::g_app->start()) {
        std::fprintf(stderr, "Web: the game did not launch\n");
        tuvrina_script_done(1, "the game did not launch");
        return 1;
    }
    web::g_app->registerEvents();
    if (scripted) {
        const int status = web::g_app->runScript(script, scriptName);
        tuvrina_script_done(status, "");
    }
    // One frame per display refresh (requestAnimationFrame).
    emscripten_set_main_loop_arg(web::frame, nullptr, 0, EM_FALSE);
    return 0;
}

}  // namespace

// The browser build has no exceptions (a throw aborts the page); the handlers are for the
// compilers and checkers that assume it has.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Web: the game stopped: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "Web: the game stopped\n");
    }
    return 1;
}
