/*
 * Registers the application object with the engine and makes sure it launches only once. The
 * constructor registers it without a deleter, and handToEngine() registers it again with one,
 * which passes ownership to the engine.
 */
#include "director/Application.h"

#include "base/Engine.h"
#include "base/Log.h"

namespace kiln {

Application* Application::getInstance() {
    const Engine* engine = Engine::current();
    return engine ? static_cast<Application*>(engine->find(EnginePart::Application)) : nullptr;
}

void Application::handToEngine(Application* app) {
    if (app && getInstance() == app)
        Engine::get().adopt(EnginePart::Application, app, Engine::destroyWithDelete<Application>);
}

Application::Application() {
    // A second application is a programming error; the first one stays the instance.
    Engine& engine = Engine::get();
    KILN_ASSERT(engine.find(EnginePart::Application) == nullptr,
                "only one application object may exist");
    if (!engine.find(EnginePart::Application))
        engine.adopt(EnginePart::Application, this, nullptr);
}

Application::~Application() {
    // A second application that was never registered must not clear the first one's entry.
    if (getInstance() == this)
        Engine::current()->forget(EnginePart::Application);
}

bool Application::run() {
    if (m_launched)
        return m_launchResult;
    // Set before the callback, so a nested run() returns false instead of launching again.
    m_launched = true;
    m_launchResult = applicationDidFinishLaunching();
    return m_launchResult;
}

}  // namespace kiln
