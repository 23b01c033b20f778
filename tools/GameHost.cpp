#include "GameHost.h"

#include <jni.h>

#include <chrono>
#include <system_error>
#include <vector>

#include "NodeInfo.h"
#include "TracingAudioBackend.h"
#include "audio/AudioBackend.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "director/Application.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "director/RenderDeviceAttach.h"
#include "platform/JniHelper.h"
#include "platform/RendererNatives.h"
#include "render/GLContext.h"
#include "render/GLRenderer.h"
#include "render/RenderDevice.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "storage/FileUtils.h"
#include "storage/UserDefault.h"

// The library's JNI exports, called here exactly as the Java side calls them.
extern "C" {
JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeInit(JNIEnv*, jclass, jint, jint);
JNIEXPORT void JNICALL Java_com_tuvrina_app_AndroidJNI_isAdColonyAdAvailable(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_tuvrina_app_AndroidJNI_AdColonyVideoShown(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_tuvrina_app_AndroidJNI_saveShareCallback(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_tuvrina_app_AndroidJNI_ScaleMyView(JNIEnv*, jclass, jstring);
}

namespace tuvrina::player {

namespace {

constexpr const char* kRendererClass = "org/kiln/lib/KilnRenderer";
constexpr const char* kBridgeClass = "com/tuvrina/app/AndroidJNI";

// A class reference for one call into a static native, deleted afterwards.
class NativeClass {
public:
    // Local references left behind make observe() warn, so an instance belongs in a block that
    // closes before observe() is called.
    NativeClass(JavaStandIn& java, const char* name) : m_java(java), m_ref(java.findClass(name)) {}
    ~NativeClass() { m_java.env()->DeleteLocalRef(m_ref); }
    NativeClass(const NativeClass&) = delete;
    NativeClass& operator=(const NativeClass&) = delete;
    operator jclass() const { return m_ref; }

private:
    JavaStandIn& m_java;
    jclass m_ref;
};

// Turns JNI's slashes into Java's dots for the trace: org/kiln/lib/KilnRenderer becomes
// org.kiln.lib.KilnRenderer.
std::string dotted(std::string className) {
    for (char& c : className)
        if (c == '/')
            c = '.';
    return className;
}

std::string settingJson(const kiln::PlistValue& value) {
    switch (value.kind()) {
        case kiln::PlistValue::Kind::Bool:
            return value.asBool() ? "true" : "false";
        case kiln::PlistValue::Kind::Int:
            return std::to_string(value.asInt());
        case kiln::PlistValue::Kind::Real:
            // The game stores floats; print them as the float they were.
            return jsonNumber(static_cast<float>(value.asDouble()));
        case kiln::PlistValue::Kind::String:
            return jsonString(value.asString());
        default:
            // The remaining kinds print as null, which keeps the trace line valid JSON, since the
            // result is inserted raw.
            return "null";
    }
}

}  // namespace

GameHost::GameHost(Options options, const Trace& trace)
    : m_options(std::move(options)), m_trace(trace) {}

GameHost::~GameHost() {
    // The log listener and the write observer both capture this host, so they come off before the
    // teardown below, which could otherwise still call them. An id of 0 means that no listener was
    // installed.
    if (m_logListener)
        kiln::removeLogListener(m_logListener);
    kiln::UserDefault::setWriteObserver(nullptr);
    // The engine goes first (its nodes may still hold sounds and textures), then the class
    // cache that holds global references into the stand-in.
    kiln::Director::destroyInstance();
    kiln::AudioEngine::destroyInstance();
    m_device.reset();
    kiln::JniHelper::setJavaVM(nullptr);
}

// Works once per host: m_started is set before anything can fail, so a second call is refused even
// after a failed launch. The device must not be null, because its renderer is handed to the
// director. The result is true only if the application reports that it has launched.
bool GameHost::start(std::unique_ptr<kiln::RenderDevice> device) {
    if (m_started) {
        kiln::logError("Player: the game is already running");
        return false;
    }
    m_started = true;
    m_device = std::move(device);
    // The host shows each frame itself, after what it draws over it.
    if (kiln::GLRenderer* renderer = m_device ? m_device->glRenderer() : nullptr)
        renderer->setPresentsFrames(false);

    // The folder has to exist before the watcher below takes its first look at it, and both paths
    // have to be set before native init launches the game.
    kiln::FileUtils::makeFolders(m_options.writableFolder);
    kiln::FileUtils* files = kiln::FileUtils::getInstance();
    files->setResourceRoot(m_options.resourceRoot);
    files->setWritablePath(m_options.writableFolder);
    if (m_trace.enabled()) {
        // Made only for an enabled trace; watchFiles() takes a null pointer as nothing to watch.
        m_files = std::make_unique<FolderWatcher>(m_options.writableFolder);
        // What the store held before this run is not news; only values that change are.
        installLogListener();
        // Every value the game sets is reported as it is set, unchanged ones too.
        kiln::UserDefault::setWriteObserver(
            [this](const std::string& key, const kiln::PlistValue& value) {
                m_trace.write(
                    m_trace.event("setting").add("key", key).addRaw("value", settingJson(value)));
            });
    }
    // The wrapper is installed whether or not the trace is enabled. It takes over the backend from
    // the options, which no longer hold one afterwards.
    kiln::AudioEngine::getInstance()->setBackend(
        std::make_unique<TracingAudioBackend>(std::move(m_options.audio), m_trace));

    m_java.addAppMethods(m_options.writableFolder);
    // Set before the library loads, so that bridge calls made during the launch are seen too.
    m_java.setCallObserver([this](const std::string& className, const std::string& method,
                                  const std::vector<std::string>& args,
                                  bool found) { bridgeCall(className, method, args, found); });

    // Process start as on the phone: the VM loads the library, then the renderer's surface
    // is created and native init launches the game.
    // The director draws through our device from the first frame; native init keeps a
    // renderer it finds instead of taking the current context itself.
    kiln::Director::getInstance()->setRenderer(&m_device->renderer());
    if (JNI_OnLoad(m_java.vm(), nullptr) < JNI_VERSION_1_4)
        kiln::logError("Player: JNI_OnLoad asked for an unknown JNI version");
    {
        // The enclosing block drops the class reference before observe() counts the live ones.
        NativeClass renderer(m_java, kRendererClass);
        Java_org_kiln_lib_KilnRenderer_nativeInit(m_java.env(), renderer, m_options.width,
                                                  m_options.height);
    }
    kiln::Director* director = kiln::Director::getInstance();
    // The device is attached to the director's view next, so without a view the start ends here.
    if (!director->getOpenGLView()) {
        kiln::logError("Player: native init did not give the director a view");
        return false;
    }
    kiln::attachRenderDevice(*m_device, *director);
    // Reports a scene that the launch has already put up, before the first frame is stepped.
    observe();
    kiln::Application* app = kiln::Application::getInstance();
    return app && app->hasLaunched();
}

// Runs `step`, shows the frame and stores both times. If the step takes 2 ms and presenting 5 ms,
// the engine time is 2 and the frame time 7; drawing done by the before-present hook counts
// towards the second. Times and frame count are stored before the after-frame hook runs, so the
// hook reads this frame's figures, and its own cost is in neither.
template <class Step>
void GameHost::timedFrame(Step step) {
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

void GameHost::stepFixedFrame() {
    if (m_options.beforeFixedStep)
        m_options.beforeFixedStep();
    // Counted in the background too, where no frame is drawn: 60 steps of which 20 are in the
    // background add 60 here but 40 to m_frames. The hook above also runs on such steps.
    ++m_fixedSteps;
    // The Java side stops the renderer while the app is in the background: no frames.
    if (!m_background)
        timedFrame([] { kiln::Director::getInstance()->stepFrame(kStep); });
    observe();
}

// Lets the director measure its own delta and adds it up. In the background neither the measured
// time nor the frame count moves.
void GameHost::stepRealTimeFrame() {
    if (!m_background) {
        timedFrame([this] {
            kiln::Director* director = kiln::Director::getInstance();
            director->mainLoop();
            m_measuredTime += static_cast<double>(director->getDeltaTime());
        });
    }
    observe();
}

// The hook draws over the finished frame, so it has to run before the frame is shown. Without a GL
// context the hook still runs and just the showing is left out.
void GameHost::present() {
    if (m_beforePresent)
        m_beforePresent();
    if (kiln::GLContext* context = m_device ? m_device->context() : nullptr)
        context->present();
}

kiln::Vec2 GameHost::designToView(kiln::Vec2 designPoint) const {
    return kiln::Director::getInstance()->convertToUI(designPoint);
}

// Through the renderer's natives, as the Java side delivers touches.
void GameHost::touch(Phase phase, int id, kiln::Vec2 viewPixel) {
    // A touch in the background is dropped before it is traced, so the trace holds only touches
    // that were delivered.
    if (m_background)
        return;
    // Move and cancel take arrays of fingers while down and up take single values, so one finger
    // is wrapped as arrays of length 1.
    const int ids[] = {id};
    const float xs[] = {viewPixel.x};
    const float ys[] = {viewPixel.y};
    if (m_trace.enabled()) {
        // Indexed by the numeric value of the phase, so the order must match the declaration of
        // Phase.
        static constexpr const char* kPhaseNames[] = {"down", "move", "up", "cancel"};
        // Written before the delivery, so the events that the touch causes come after it in the
        // trace.
        m_trace.write(m_trace.event("touch")
                          .add("phase", kPhaseNames[static_cast<int>(phase)])
                          .add("id", id)
                          .add("x", viewPixel.x)
                          .add("y", viewPixel.y));
    }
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

void GameHost::touchAt(Phase phase, int id, kiln::Vec2 designPoint) {
    touch(phase, id, designToView(designPoint));
}

// Has no background check, unlike touch().
void GameHost::backKey() {
    kiln::RendererNatives::keyDown(kiln::RendererNatives::kKeyCodeBack);
    observe();
}

// A repeated call does nothing, so the game gets one pause for each stay in the background.
void GameHost::enterBackground() {
    if (m_background)
        return;
    kiln::RendererNatives::pause();
    m_background = true;
    observe();
}

void GameHost::enterForeground() {
    if (!m_background)
        return;
    // Cleared before resume(), so whatever resume() sets off already finds the host in the
    // foreground.
    m_background = false;
    kiln::RendererNatives::resume();
    observe();
}

// Names match exactly, and just ScaleMyView uses the argument; without one it receives a null
// string. An unknown name returns false without calling anything or running the watchers.
bool GameHost::callJavaNative(const std::string& name, const std::optional<std::string>& argument) {
    {
        NativeClass bridge(m_java, kBridgeClass);
        JNIEnv* env = m_java.env();
        if (name == "ScaleMyView") {
            jstring text = argument ? m_java.newString(*argument) : nullptr;
            Java_com_tuvrina_app_AndroidJNI_ScaleMyView(env, bridge, text);
            env->DeleteLocalRef(text);
        } else if (name == "isAdColonyAdAvailable") {
            Java_com_tuvrina_app_AndroidJNI_isAdColonyAdAvailable(env, bridge);
        } else if (name == "AdColonyVideoShown") {
            Java_com_tuvrina_app_AndroidJNI_AdColonyVideoShown(env, bridge);
        } else if (name == "saveShareCallback") {
            Java_com_tuvrina_app_AndroidJNI_saveShareCallback(env, bridge);
        } else {
            return false;
        }
    }
    observe();
    return true;
}

void GameHost::resize(int width, int height) {
    kiln::RendererNatives::surfaceChanged(width, height);
}

kiln::Scene* GameHost::runningScene() const {
    // Asks whether a director exists first, so a query outside the engine's lifetime gives null.
    return kiln::Director::hasInstance() ? kiln::Director::getInstance()->getRunningScene()
                                         : nullptr;
}

std::string GameHost::runningSceneClass() const {
    return sceneClassOf(runningScene());
}

kiln::Image GameHost::screenshot() {
    if (kiln::GLRenderer* renderer = m_device ? m_device->glRenderer() : nullptr)
        return renderer->readScreen();
    // Without a GL renderer there is nothing to read back, so the image is made from the
    // configured size alone.
    return kiln::Image(m_options.width, m_options.height);
}

void GameHost::observe() {
    // Checked even with the trace disabled, but reported once per host, as the same leftover would
    // otherwise be logged again after each step.
    if (m_java.liveLocalRefs() > 0 && !m_warnedLocalRefs) {
        m_warnedLocalRefs = true;
        kiln::logWarn("Java stand-in: %zu local references were not deleted",
                      m_java.liveLocalRefs());
    }
    if (!m_trace.enabled())
        return;
    watchScene();
    watchParticles();
    watchFiles();
}

void GameHost::installLogListener() {
    // The id is kept so that the destructor can remove the listener.
    m_logListener = kiln::addLogListener(
        [this](kiln::LogLevel level, const std::string&, const std::string& text) {
            m_trace.write(
                m_trace.event("log").add("level", kiln::logLevelName(level)).add("text", text));
        });
}

void GameHost::watchScene() {
    const kiln::Scene* scene = runningScene();
    const kiln::Node* layer =
        scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
    // The first child is compared as well as the scene. A scene seen empty and later given its
    // layer is therefore reported twice, as is one whose first child is replaced.
    if (scene == m_lastScene && layer == m_lastLayer)
        return;
    // Stored even when null: with no scene nothing is written, but a scene that follows counts as
    // a change.
    m_lastScene = scene;
    m_lastLayer = layer;
    if (scene)
        m_trace.write(m_trace.event("scene").add("name", sceneClassOf(scene)));
}

// Depth first, parents before children. The search goes on below a particle system, so nested ones
// are found too.
void GameHost::collectParticles(const kiln::Node& node, std::vector<const kiln::Node*>& out) const {
    if (dynamic_cast<const kiln::ParticleSystem*>(&node))
        out.push_back(&node);
    for (const kiln::Node* child : node.getChildren())
        collectParticles(*child, out);
}

// New systems are reported in the order of the node tree, so systems created in the same
// frame always print in the same order (not in the order of their addresses).
void GameHost::watchParticles() {
    std::vector<const kiln::Node*> now;
    if (const kiln::Scene* scene = runningScene())
        collectParticles(*scene, now);
    for (const kiln::Node* node : now) {
        // The set holds the systems of the last look. Its pointers are compared but not followed,
        // since a node may have been destroyed in the meantime.
        if (m_particles.count(node))
            continue;
        m_trace.write(m_trace.event("particle")
                          .add("file", plistOf(*node))
                          .add("x", node->getPositionX())
                          .add("y", node->getPositionY()));
    }
    // Replaces the set instead of adding to it, so systems that left the tree are forgotten;
    // without a scene it becomes empty.
    m_particles = std::set<const kiln::Node*>(now.begin(), now.end());
}

void GameHost::watchFiles() {
    if (!m_files)
        return;
    for (const std::string& name : m_files->changes()) {
        m_trace.write(m_trace.event("file").add("name", name));
    }
}

// start() installs this observer in either case, so the check for a disabled trace is made here.
// The arguments go in raw because jsonArray() has already encoded them.
void GameHost::bridgeCall(const std::string& className, const std::string& method,
                          const std::vector<std::string>& args, bool found) {
    if (!m_trace.enabled())
        return;
    m_trace.write(m_trace.event("bridge")
                      .add("class", dotted(className))
                      .add("method", method)
                      .addRaw("args", jsonArray(args))
                      .add("found", found));
}

}  // namespace tuvrina::player
