#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tuvrina::host {

// What stands in for the app's Java part around the host core: how the library is started
// and how the natives of the bridge class AndroidJNI are called. The player and the tests use
// the JNI launch adapter (the library's JNI exports, called against the Java stand-in); the
// browser uses DirectBridge, which calls the library's entry points without a Java VM.
class HostBridge {
public:
    // A call of the library toward the Java side: class ("com/tuvrina/app/AndroidJNI"),
    // method, its arguments as text, and whether the Java side has the method.
    using CallObserver = std::function<void(const std::string& className, const std::string& method,
                                            const std::vector<std::string>& args, bool found)>;

    virtual ~HostBridge() = default;

    // Starts the library as the app does, ending with the renderer's native init at the frame
    // size (which launches the game).
    virtual void launch(int width, int height) = 0;
    // Calls the native `name` of AndroidJNI (ScaleMyView takes `argument`); false for an
    // unknown name.
    virtual bool callNative(const std::string& name,
                            const std::optional<std::string>& argument) = 0;
    // Hears the library's calls toward the Java side from now on.
    virtual void setCallObserver(CallObserver observer) = 0;
    // After every input and frame: a chance to check the Java side's own bookkeeping.
    virtual void check() {}

protected:
    HostBridge() = default;
    HostBridge(const HostBridge&) = default;
    HostBridge& operator=(const HostBridge&) = default;
};

// The library's entry points without a Java VM: native init directly, the natives through
// the game's operations (after the same readiness check as the JNI exports). Calls toward
// the Java side are skipped by the engine, or answered by a seam the host installs itself.
class DirectBridge : public HostBridge {
public:
    void launch(int width, int height) override;
    bool callNative(const std::string& name, const std::optional<std::string>& argument) override;
    void setCallObserver(CallObserver) override {}
};

}  // namespace tuvrina::host
