#pragma once

// The Java side for the game's tests: the player's Java stand-in (tools/JavaStandIn.h) with
// every class present unless marked absent and every static method found, each call recorded
// with its class, method, signature and string arguments. Installed with
// JniHelper::setJavaVM(fake.vm()), so the game's bridge code (demoClass, GoogleAnalytics)
// runs unchanged and the tests read what reached "Java". One FakeJava at a time.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "JavaStandIn.h"

namespace kiln::test {

struct JavaCall {
    std::string className;  // JNI form, "com/tuvrina/app/AndroidJNI"
    std::string method;
    std::string signature;
    std::vector<std::string> strings;  // the string arguments (UTF-8), in order

    bool operator==(const JavaCall&) const = default;
};

class FakeJava {
public:
    using StandIn = tuvrina::player::JavaStandIn;

    FakeJava() {
        m_java.acceptAnyStaticMethod([this](const std::string& className, const std::string& method,
                                            const std::string& signature,
                                            const std::vector<StandIn::Argument>& args) {
            JavaCall call{className, method, signature, {}};
            for (const StandIn::Argument& arg : args) {
                if (arg.isString)
                    call.strings.push_back(arg.text);
            }
            m_calls.push_back(call);
            if (m_onCall)
                m_onCall(call);
            return StandIn::Result{};
        });
    }
    FakeJava(const FakeJava&) = delete;
    FakeJava& operator=(const FakeJava&) = delete;

    JavaVM* vm() { return m_java.vm(); }

    // Lookups of this class fail as FindClass does for a class that is not on the class path.
    void markAbsent(const std::string& className) { m_java.markClassAbsent(className); }

    // Runs at every call, after it is recorded (to look at the world as "Java" sees it).
    void setOnCall(std::function<void(const JavaCall&)> onCall) { m_onCall = std::move(onCall); }

    const std::vector<JavaCall>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // Calls of `method` on `className`.
    std::vector<JavaCall> callsOf(const std::string& className, const std::string& method) const {
        std::vector<JavaCall> out;
        for (const JavaCall& call : m_calls) {
            if (call.className == className && call.method == method)
                out.push_back(call);
        }
        return out;
    }
    std::size_t count(const std::string& className, const std::string& method) const {
        return callsOf(className, method).size();
    }

private:
    StandIn m_java;
    std::vector<JavaCall> m_calls;
    std::function<void(const JavaCall&)> m_onCall;
};

}  // namespace kiln::test
