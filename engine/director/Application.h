#pragma once

namespace kiln {

// The application object: the platform creates exactly one (a subclass) and calls run() once
// the GL view exists; the engine then reports the app's life through the three callbacks.
// Constructing one makes it the engine's application part (base/Engine.h); whoever made it
// owns it unless it is handed to the engine, which then deletes it at Engine::shutdown().
class Application {
public:
    // The application object, or null when there is none (or the engine was shut down).
    // Creating a second one while the first lives logs an assertion and leaves the first as
    // the instance.
    static Application* getInstance();
    // Makes the engine the owner of `app` (made with new), when it is the instance.
    static void handToEngine(Application* app);

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    virtual ~Application();

    // Calls applicationDidFinishLaunching() the first time and returns its result; later calls
    // return the same result without launching again.
    bool run();
    bool hasLaunched() const { return m_launched; }

    // Sets up the director and runs the first scene. False means the launch failed.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app went to the background (the renderer is about to stop).
    virtual void applicationDidEnterBackground() {}
    // The app is coming back to the foreground.
    virtual void applicationWillEnterForeground() {}

protected:
    Application();

private:
    bool m_launched = false;
    bool m_launchResult = false;
};

}  // namespace kiln
