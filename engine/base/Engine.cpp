#include "base/Engine.h"

#include "base/SceneHost.h"

namespace kiln {

namespace {

// The process's engine: the root every accessor starts from. Made on first use, deleted only
// by Engine::shutdown().
Engine*& processEngine() {
    static Engine* engine = nullptr;
    return engine;
}

}  // namespace

Engine& Engine::get() {
    Engine*& engine = processEngine();
    if (!engine)
        engine = new Engine();
    return *engine;
}

Engine* Engine::current() {
    return processEngine();
}

SceneHost* SceneHost::current() {
    // The Director part is held as its SceneHost.
    const Engine* engine = Engine::current();
    return engine ? static_cast<SceneHost*>(engine->find(EnginePart::Director)) : nullptr;
}

void Engine::shutdown() {
    Engine* engine = processEngine();
    if (!engine)
        return;
    // The engine stays reachable while its parts go: a scene's last callbacks still use the
    // parts below the director.
    delete engine;
    processEngine() = nullptr;
}

Engine::~Engine() {
    // Last part first. A part's teardown may make a part that was already deleted again (a
    // late callback asking for a service); such parts are deleted in a further pass.
    bool any = true;
    while (any) {
        any = false;
        for (std::size_t i = m_slots.size(); i-- > 0;) {
            if (m_slots[i].object) {
                drop(static_cast<EnginePart>(i));
                any = true;
            }
        }
    }
}

void Engine::adopt(EnginePart part, void* object, void (*destroy)(void*)) {
    if (m_slots[index(part)].object == object) {
        m_slots[index(part)].destroy = destroy;
        return;
    }
    drop(part);
    m_slots[index(part)] = Slot{object, destroy};
}

void Engine::drop(EnginePart part) {
    // The part stays reachable until its deleter returns: nodes dying while the director
    // goes still unschedule themselves through it.
    Slot& slot = m_slots[index(part)];
    const Slot held = slot;
    if (held.object && held.destroy)
        held.destroy(held.object);
    slot = Slot{};
}

}  // namespace kiln
