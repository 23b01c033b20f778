// Test probe natives of com.tuvrina.test.NativeProbe, built into the desktop library only
// (never into the app): the JVM integration tests read the library's state, its log and the
// input that reached the engine through them, step frames deterministically and start the
// bridge operations that scenes will call.

#include <jni.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "GameApplication.h"
#include "Globals.h"
#include "GoogleAnalytics.h"
#include "NativeInit.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "demoClass.h"
#include "director/Application.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "input/Touch.h"
#include "input/TouchDispatcher.h"
#include "platform/JniHelper.h"
#include "platform/SurfaceRenderer.h"
#include "render/GLApi.h"
#include "render/HeadlessGLContext.h"
#include "render/Renderer.h"
#include "scene/Scene.h"
#include "storage/FileUtils.h"
#include "storage/UserDefault.h"

namespace {

using kiln::JniHelper;

// Every log line since the last take, from the moment the library is loaded.
struct ProbeLog {
    std::mutex mutex;
    std::vector<std::string> lines;
};

ProbeLog& probeLog() {
    static ProbeLog log;
    return log;
}

const int g_logListener =
    kiln::addLogListener([](kiln::LogLevel level, const std::string& tag, const std::string& text) {
        ProbeLog& log = probeLog();
        std::lock_guard lock(log.mutex);
        log.lines.push_back(std::string(kiln::logLevelName(level)) + "|" + tag + "|" + text);
    });

// Records the touches and keys the engine delivers, in design points.
class InputRecorder : public kiln::StandardTouchDelegate, public kiln::KeypadDelegate {
public:
    void touchesBegan(const kiln::TouchSet& touches, kiln::Event*) override {
        record("began", touches);
    }
    void touchesMoved(const kiln::TouchSet& touches, kiln::Event*) override {
        record("moved", touches);
    }
    void touchesEnded(const kiln::TouchSet& touches, kiln::Event*) override {
        record("ended", touches);
    }
    void touchesCancelled(const kiln::TouchSet& touches, kiln::Event*) override {
        record("cancelled", touches);
    }
    void keyBackClicked() override { events.push_back("back"); }
    void keyMenuClicked() override { events.push_back("menu"); }

    std::vector<std::string> events;

private:
    void record(const char* phase, const kiln::TouchSet& touches) {
        std::string line = phase;
        for (const kiln::Touch* touch : touches) {
            const kiln::Vec2 p = touch->getLocation();
            char buffer[96];
            std::snprintf(buffer, sizeof buffer, " %d:%.1f,%.1f", touch->getId(),
                          static_cast<double>(p.x), static_cast<double>(p.y));
            line += buffer;
        }
        events.push_back(line);
    }
};

InputRecorder g_input;
// The GL surfaces made by nativeMakeGLCurrent, the last one current. They live until the
// process ends.
struct ProbeSurface {
    std::unique_ptr<kiln::HeadlessGLContext> context;
    std::vector<GLuint> unusedNames;
    GLuint texture = 0;
    GLuint framebuffer = 0;
};
std::vector<ProbeSurface> g_glSurfaces;
bool g_inputWatched = false;
int g_foregroundPosts = 0;
const int g_foregroundObserver = [] {
    kiln::NotificationCenter::getInstance()->addObserver(
        &g_foregroundPosts, "event_come_to_foreground", [](kiln::Ref*) { ++g_foregroundPosts; });
    return 0;
}();

void addLine(std::string& out, const char* key, const std::string& value) {
    out += key;
    out += '=';
    out += value;
    out += '\n';
}

// Numbers with the digits that read back to the same value: 17 for a double, 9 for a float.
std::string number(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

std::string number(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

std::string describeState() {
    std::string out;
    kiln::Director* director =
        kiln::Director::hasInstance() ? kiln::Director::getInstance() : nullptr;
    kiln::Application* app = kiln::Application::getInstance();
    addLine(out, "app.launched", app && app->hasLaunched() ? "1" : "0");
    kiln::Scene* scene = director ? director->getRunningScene() : nullptr;
    if (scene) {
        // The game's scenes are a scene holding one layer that is the scene class.
        const auto& children = scene->getChildren();
        addLine(out, "scene.type", children.empty() ? scene->typeName() : children[0]->typeName());
        char id[32];
        std::snprintf(id, sizeof id, "%p", static_cast<void*>(scene));
        addLine(out, "scene.id", id);
        addLine(out, "scene.scaleX", number(scene->getScaleX()));
        addLine(out, "scene.scaleY", number(scene->getScaleY()));
        addLine(out, "scene.anchorX", number(scene->getAnchorPoint().x));
        addLine(out, "scene.anchorY", number(scene->getAnchorPoint().y));
        addLine(out, "scene.actions", std::to_string(scene->getNumberOfRunningActions()));
    } else {
        addLine(out, "scene.type", "none");
    }
    if (director) {
        addLine(out, "director.paused", director->isPaused() ? "1" : "0");
        addLine(out, "director.frames", std::to_string(director->getTotalFrames()));
        addLine(out, "director.interval", number(director->getAnimationInterval()));
        addLine(out, "director.hasView", director->getOpenGLView() ? "1" : "0");
        addLine(out, "director.hasRenderer", director->getRenderer() ? "1" : "0");
        addLine(out, "director.drawsPixels",
                director->getRenderer() && director->getRenderer()->drawsPixels() ? "1" : "0");
    }
    if (kiln::GLView* view = director ? director->getOpenGLView() : nullptr) {
        addLine(out, "view.frame",
                number(view->getFrameSize().width) + "x" + number(view->getFrameSize().height));
        addLine(out, "view.design",
                number(view->getDesignResolutionSize().width) + "x" +
                    number(view->getDesignResolutionSize().height));
        addLine(out, "view.exactFit",
                view->getResolutionPolicy() == kiln::ResolutionPolicy::ExactFit ? "1" : "0");
    }
    kiln::AudioEngine* audio = kiln::AudioEngine::getInstance();
    addLine(out, "audio.music", number(audio->getBackgroundMusicVolume()));
    addLine(out, "audio.effects", number(audio->getEffectsVolume()));
    addLine(out, "global.music", std::to_string(music));
    addLine(out, "global.ScalePixels", number(ScalePixels));
    kiln::UserDefault* settings = kiln::UserDefault::getInstance();
    for (const char* key : {"Scale_Ratio", "Ad_Gravity_Bottom", "isAdColonyAdAvailable"}) {
        const std::string name = std::string("settings.") + key;
        if (!settings->hasKey(key)) {
            addLine(out, name.c_str(), "unset");
        } else if (std::string(key) == "Scale_Ratio") {
            addLine(out, name.c_str(), number(settings->getFloatForKey(key)));
        } else {
            addLine(out, name.c_str(), settings->getBoolForKey(key) ? "true" : "false");
        }
    }
    addLine(out, "settings.file", settings->filePath());
    addLine(out, "notifications.event_come_to_foreground", std::to_string(g_foregroundPosts));
    std::string input;
    for (const std::string& event : g_input.events) {
        if (!input.empty())
            input += ';';
        input += event;
    }
    addLine(out, "input", input);
    return out;
}

jobjectArray toJavaArray(JNIEnv* env, const std::vector<std::string>& lines) {
    kiln::JniLocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
    if (!stringClass)
        return nullptr;
    jobjectArray array =
        env->NewObjectArray(static_cast<jsize>(lines.size()), stringClass.get(), nullptr);
    if (!array)
        return nullptr;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        kiln::JniLocalRef<jstring> text(env, JniHelper::newString(env, lines[i]));
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text.get());
    }
    return array;
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_com_tuvrina_test_NativeProbe_nativeCallOnLoad(JNIEnv*, jclass) {
    return tuvrina::onLoad(JniHelper::getJavaVM());
}

JNIEXPORT jstring JNICALL Java_com_tuvrina_test_NativeProbe_nativeState(JNIEnv* env, jclass) {
    return JniHelper::newString(env, describeState());
}

JNIEXPORT jobjectArray JNICALL Java_com_tuvrina_test_NativeProbe_nativeTakeLog(JNIEnv* env,
                                                                               jclass) {
    std::vector<std::string> lines;
    {
        ProbeLog& log = probeLog();
        std::lock_guard lock(log.mutex);
        lines.swap(log.lines);
    }
    return toJavaArray(env, lines);
}

// Registers the input recorder with the director's dispatchers (after native init).
JNIEXPORT void JNICALL Java_com_tuvrina_test_NativeProbe_nativeWatchInput(JNIEnv*, jclass) {
    if (g_inputWatched || !kiln::Director::hasInstance())
        return;
    kiln::Director* director = kiln::Director::getInstance();
    director->getTouchDispatcher()->addStandardDelegate(&g_input, 0);
    director->getKeypadDispatcher()->addDelegate(&g_input);
    g_inputWatched = true;
}

// Where the app's packaged resources are (the asset pack of the build tree); on Android they
// come from the Java side's asset manager instead.
JNIEXPORT void JNICALL Java_com_tuvrina_test_NativeProbe_nativeSetResourceRoot(JNIEnv* env, jclass,
                                                                               jstring folder) {
    kiln::FileUtils::getInstance()->setResourceRoot(JniHelper::jstringToString(env, folder));
}

// Makes a new headless GL context current on this thread, with a framebuffer of its own
// bound as the surface, as the GL surface does before it calls native init. Earlier contexts
// stay alive but are no longer current, as after a context loss. Each context's surface
// framebuffer has another GL name, so that drawing into a name kept from an earlier context
// shows. False (with the reason logged) without GL.
JNIEXPORT jboolean JNICALL Java_com_tuvrina_test_NativeProbe_nativeMakeGLCurrent(JNIEnv*, jclass,
                                                                                 jint width,
                                                                                 jint height) {
    std::string why;
    std::unique_ptr<kiln::HeadlessGLContext> context =
        kiln::HeadlessGLContext::create(width, height, &why);
    if (!context) {
        kiln::logWarn("probe: no headless GL (%s)", why.c_str());
        return JNI_FALSE;
    }
    const kiln::GLApi& gl = context->gl();
    ProbeSurface surface;
    surface.unusedNames.resize(g_glSurfaces.size() + 1);
    gl.GenFramebuffers(static_cast<GLsizei>(surface.unusedNames.size()),
                       surface.unusedNames.data());
    gl.GenTextures(1, &surface.texture);
    gl.BindTexture(GL_TEXTURE_2D, surface.texture);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.GenFramebuffers(1, &surface.framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface.texture,
                            0);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        kiln::logWarn("probe: the surface framebuffer is incomplete");
        return JNI_FALSE;
    }
    gl.ClearColor(0, 0, 0, 0);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    surface.context = std::move(context);
    g_glSurfaces.push_back(std::move(surface));
    return JNI_TRUE;
}

// The pixel at (x, y) (from the bottom-left) of the current surface, as 0xRRGGBBAA; -1
// without one.
JNIEXPORT jlong JNICALL Java_com_tuvrina_test_NativeProbe_nativeReadPixel(JNIEnv*, jclass, jint x,
                                                                          jint y) {
    if (g_glSurfaces.empty())
        return -1;
    const ProbeSurface& surface = g_glSurfaces.back();
    const kiln::GLApi& gl = surface.context->gl();
    GLint bound = 0;
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    gl.BindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
    unsigned char rgba[4] = {};
    gl.ReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return (static_cast<jlong>(rgba[0]) << 24) | (static_cast<jlong>(rgba[1]) << 16) |
           (static_cast<jlong>(rgba[2]) << 8) | static_cast<jlong>(rgba[3]);
}

// Steps `frames` frames of exactly `dt` seconds.
JNIEXPORT void JNICALL Java_com_tuvrina_test_NativeProbe_nativeStep(JNIEnv*, jclass, jfloat dt,
                                                                    jint frames) {
    if (!kiln::Director::hasInstance())
        return;
    for (jint i = 0; i < frames; ++i)
        kiln::Director::getInstance()->stepFrame(dt);
}

JNIEXPORT void JNICALL Java_com_tuvrina_test_NativeProbe_nativeSetMusic(JNIEnv*, jclass,
                                                                        jint value) {
    music = value;
}

JNIEXPORT void JNICALL Java_com_tuvrina_test_NativeProbe_nativeSetVolumes(JNIEnv*, jclass,
                                                                          jfloat musicVolume,
                                                                          jfloat effectsVolume) {
    kiln::AudioEngine* audio = kiln::AudioEngine::getInstance();
    audio->setBackgroundMusicVolume(musicVolume);
    audio->setEffectsVolume(effectsVolume);
}

// Starts one bridge operation by name, as a scene would: "showMore", "hideMore",
// "popupTrue", "popupFalse", "fullScreenAd", "shareSheet", "getInstance",
// "sendScreen:<name>", "setTracker:<id>".
JNIEXPORT jboolean JNICALL Java_com_tuvrina_test_NativeProbe_nativeBridge(JNIEnv* env, jclass,
                                                                          jstring operation) {
    const std::string op = JniHelper::jstringToString(env, operation);
    // The text after `prefix` (which may hold U+0000), or nothing when `op` has another
    // prefix.
    std::string rest;
    const auto argument = [&op, &rest](std::string_view prefix) {
        if (op.compare(0, prefix.size(), prefix) != 0)
            return false;
        rest = op.substr(prefix.size());
        return true;
    };
    if (op == "showMore") {
        demoClass::QELPromotion_ShowMoreButton();
    } else if (op == "hideMore") {
        demoClass::QELPromotion_HideMoreButton();
    } else if (op == "popupTrue") {
        demoClass::QELPromotion_ShowHomeScreenPopup(true);
    } else if (op == "popupFalse") {
        demoClass::QELPromotion_ShowHomeScreenPopup(false);
    } else if (op == "fullScreenAd") {
        demoClass::ShowFullScreenAd();
    } else if (op == "shareSheet") {
        demoClass::Open_Share_Sheet();
    } else if (op == "getInstance") {
        demoClass::callActivityGetInstance();
    } else if (argument("sendScreen:")) {
        GoogleAnalytics::sendScreen(rest);
    } else if (argument("setTracker:")) {
        GoogleAnalytics::setTrackerWithTrackingId(rest);
    } else {
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

}  // extern "C"
