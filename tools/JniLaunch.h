#pragma once

#include <optional>
#include <string>

#include "HostBridge.h"
#include "JavaStandIn.h"

namespace tuvrina::player {

// The JNI launch adapter: the library started and its natives called through its JNI exports,
// exactly as the Java side calls them, against the Java stand-in (which has every method the
// app's Java part has). For the player and the tests, where a JVM or its stand-in is wanted.
class JniLaunch final : public host::HostBridge {
public:
    // `writableFolder`: what the Java side answers for the app's files folder.
    explicit JniLaunch(const std::string& writableFolder);
    ~JniLaunch() override;
    JniLaunch(const JniLaunch&) = delete;
    JniLaunch& operator=(const JniLaunch&) = delete;

    // JNI_OnLoad with the stand-in's VM, then the renderer's native init through its export.
    void launch(int width, int height) override;
    bool callNative(const std::string& name, const std::optional<std::string>& argument) override;
    void setCallObserver(CallObserver observer) override;
    // Warns once when local references were left undeleted.
    void check() override;

    JavaStandIn& java() { return m_java; }

private:
    JavaStandIn m_java;
    bool m_warnedLocalRefs = false;
};

}  // namespace tuvrina::player
