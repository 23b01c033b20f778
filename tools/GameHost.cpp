#include "GameHost.h"

#include <vector>

#include "AudioTrace.h"
#include "NodeInfo.h"
#include "base/Log.h"
#include "render/RenderDevice.h"
#include "scene/ParticleSystem.h"
#include "scene/Scene.h"
#include "storage/UserDefault.h"

namespace tuvrina::player {

namespace {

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
            return "null";
    }
}

}  // namespace

host::HostCore::Options GameHost::coreOptions(Options& options) {
    options.audioListener = std::make_unique<AudioTrace>(m_trace);
    options.beforeLaunch = [this, then = std::move(options.beforeLaunch)] {
        startTrace();
        if (then)
            then();
    };
    return std::move(options);
}

GameHost::GameHost(Options options, const Trace& trace)
    : m_trace(trace), m_writableFolder(options.writableFolder), m_core(coreOptions(options)) {
    m_core.setObserver([this] { watch(); });
    if (m_trace.enabled()) {
        m_core.setTouchObserver([this](Phase phase, int id, kiln::Vec2 viewPixel) {
            traceTouch(phase, id, viewPixel);
        });
    }
    m_core.bridge().setCallObserver([this](const std::string& className, const std::string& method,
                                           const std::vector<std::string>& args, bool found) {
        bridgeCall(className, method, args, found);
    });
}

GameHost::~GameHost() {
    if (m_logListener)
        kiln::removeLogListener(m_logListener);
    kiln::UserDefault::setWriteObserver(nullptr);
    // The core's destructor (m_core, next) tears the engine down.
}

bool GameHost::start(std::unique_ptr<kiln::RenderDevice> device) {
    return m_core.start(std::move(device));
}

// The files folder exists now; the launch is next.
void GameHost::startTrace() {
    if (!m_trace.enabled())
        return;
    m_files = std::make_unique<FolderWatcher>(m_writableFolder);
    // What the store held before this run is not news; only values that change are.
    m_logListener = kiln::addLogListener(
        [this](kiln::LogLevel level, const std::string&, const std::string& text) {
            m_trace.write(
                m_trace.event("log").add("level", kiln::logLevelName(level)).add("text", text));
        });
    // Every value the game sets is reported as it is set, unchanged ones too.
    kiln::UserDefault::setWriteObserver([this](const std::string& key,
                                               const kiln::PlistValue& value) {
        m_trace.write(m_trace.event("setting").add("key", key).addRaw("value", settingJson(value)));
    });
}

void GameHost::traceTouch(Phase phase, int id, kiln::Vec2 viewPixel) {
    static constexpr const char* kPhaseNames[] = {"down", "move", "up", "cancel"};
    m_trace.write(m_trace.event("touch")
                      .add("phase", kPhaseNames[static_cast<int>(phase)])
                      .add("id", id)
                      .add("x", viewPixel.x)
                      .add("y", viewPixel.y));
}

std::string GameHost::runningSceneClass() const {
    return sceneClassOf(runningScene());
}

void GameHost::watch() {
    if (!m_trace.enabled())
        return;
    watchScene();
    watchParticles();
    watchFiles();
}

void GameHost::watchScene() {
    const kiln::Scene* scene = runningScene();
    const kiln::Node* layer =
        scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
    if (scene == m_lastScene && layer == m_lastLayer)
        return;
    m_lastScene = scene;
    m_lastLayer = layer;
    if (scene)
        m_trace.write(m_trace.event("scene").add("name", sceneClassOf(scene)));
}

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
        if (m_particles.count(node))
            continue;
        m_trace.write(m_trace.event("particle")
                          .add("file", plistOf(*node))
                          .add("x", node->getPositionX())
                          .add("y", node->getPositionY()));
    }
    m_particles = std::set<const kiln::Node*>(now.begin(), now.end());
}

void GameHost::watchFiles() {
    if (!m_files)
        return;
    for (const std::string& name : m_files->changes()) {
        m_trace.write(m_trace.event("file").add("name", name));
    }
}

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
