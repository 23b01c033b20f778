#pragma once

#include <jni.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tuvrina::player {

// The Java side of the app, played by the player in-process: a Java VM and JNI environment
// of our own that the library's JNI code (JNI_OnLoad, the engine's JNI support, the bridge
// calls) runs against unchanged, so the player starts and drives the library exactly as the
// app does, without a JVM.
//
// Every class can be found unless it is marked absent. The methods the app's Java part has
// are registered with a body; a lookup of any other method fails as on a real VM
// (NoSuchMethodError, cleared by the caller), unless every static method is accepted
// (acceptAnyStaticMethod, for tests that record what reaches Java). Every call toward the
// Java side is reported to the observer: a registered method when it is called, with its
// arguments; a missing one when its lookup fails.
//
// The player and the tests share it (library tuvrina_fake_jvm; the tests' FakeJava wraps
// it). One stand-in exists at a time; it must outlive every use of the VM it hands out. Only
// the JNI functions the library needs are provided; any other one logs its slot and aborts.
class JavaStandIn {
public:
    // A call argument, formatted as JSON (strings as strings, null objects as null).
    using CallObserver = std::function<void(const std::string& className, const std::string& method,
                                            const std::vector<std::string>& jsonArgs, bool found)>;
    // The Java value a body returns: an object (a string here) or a primitive. A body of a
    // void method returns Result{}.
    struct Result {
        bool isString = false;
        std::string text;
        jvalue primitive{};
    };
    struct Argument {
        char kind = 'V';  // JNI signature letter: Z B C S I J F D, L for objects
        jvalue value{};
        std::string text;  // a string argument's characters
        bool isNull = false;
        bool isString = false;
    };
    using Body = std::function<Result(const std::vector<Argument>& args)>;
    // The body of a method found by acceptAnyStaticMethod, told which method it stands for.
    using AnyBody =
        std::function<Result(const std::string& className, const std::string& method,
                             const std::string& signature, const std::vector<Argument>& args)>;

    JavaStandIn();
    ~JavaStandIn();
    JavaStandIn(const JavaStandIn&) = delete;
    JavaStandIn& operator=(const JavaStandIn&) = delete;

    JavaVM* vm();
    JNIEnv* env();

    // A static method of `className` ("com/example/Name") with a JNI signature.
    void addStaticMethod(const std::string& className, const std::string& name,
                         const std::string& signature, Body body);
    // The methods of the app's Java part that the library calls: the activity's promotion
    // and instance methods, the engine activity's interstitial, the share sheet, the
    // analytics bridge, the engine helper's dialog and writable folder (`writableFolder`).
    void addAppMethods(const std::string& writableFolder);
    void setCallObserver(CallObserver observer);
    // From now on a lookup of any static method with a readable signature succeeds (on a
    // class that is present): the method is registered then, with `body`.
    void acceptAnyStaticMethod(AnyBody body);
    // FindClass of `className` fails from now on (NoClassDefFoundError), as for a class that
    // is not on the class path.
    void markClassAbsent(const std::string& className);

    // A Java string (local reference) for calling natives; delete it with DeleteLocalRef.
    jstring newString(const std::string& utf8);
    // A class reference (local) for calling static natives of `className`.
    jclass findClass(const std::string& className);
    // Local and global references not deleted yet.
    std::size_t liveLocalRefs() const;
    std::size_t liveGlobalRefs() const;

    struct State;

private:
    std::unique_ptr<State> m_state;
};

}  // namespace tuvrina::player
