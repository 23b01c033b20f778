#include "director/Application.h"

#include "base/Log.h"

namespace kiln {

namespace {
Application* g_application = nullptr;
}

Application* Application::getInstance() {
    return g_application;
}

Application::Application() {
    // A second application is a programming error; the first one stays the instance.
    KILN_ASSERT(g_application == nullptr, "only one application object may exist");
    if (!g_application)
        g_application = this;
}

Application::~Application() {
    if (g_application == this)
        g_application = nullptr;
}

bool Application::run() {
    if (m_launched)
        return m_launchResult;
    m_launched = true;
    m_launchResult = applicationDidFinishLaunching();
    return m_launchResult;
}

}  // namespace kiln
