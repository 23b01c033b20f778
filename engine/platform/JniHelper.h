#pragma once

// Threads (module platform): the renderer's natives (RendererNatives.h) and the surface
// renderer run on the GL thread. The JNI support here may be called from any thread: the VM
// and the class cache are guarded, and getEnv() attaches a native thread the first time (and
// detaches it when the thread ends). The game calls into Java on the GL thread; classes are
// cached during JNI_OnLoad, on a Java thread.

#include <jni.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiln {

// A local reference that is deleted when it goes out of scope. Local references pile up on
// threads without a Java frame (the GL thread between calls), so every one we make is freed.
template <class T>
class JniLocalRef {
public:
    JniLocalRef() = default;
    JniLocalRef(JNIEnv* env, T ref) : m_env(env), m_ref(ref) {}
    JniLocalRef(const JniLocalRef&) = delete;
    JniLocalRef& operator=(const JniLocalRef&) = delete;
    JniLocalRef(JniLocalRef&& other) noexcept
        : m_env(other.m_env), m_ref(std::exchange(other.m_ref, nullptr)) {}
    JniLocalRef& operator=(JniLocalRef&& other) noexcept {
        if (this != &other) {
            reset();
            m_env = other.m_env;
            m_ref = std::exchange(other.m_ref, nullptr);
        }
        return *this;
    }
    ~JniLocalRef() { reset(); }

    void reset() {
        if (m_ref && m_env)
            m_env->DeleteLocalRef(m_ref);
        m_ref = nullptr;
    }
    T get() const { return m_ref; }
    explicit operator bool() const { return m_ref != nullptr; }

private:
    JNIEnv* m_env = nullptr;
    T m_ref = nullptr;
};

// A method found by JniHelper: the environment of the calling thread, a local reference to
// the class (deleted with this object) and the method id.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    JniLocalRef<jclass> classRef;
    jmethodID methodID = nullptr;

    jclass classID() const { return classRef.get(); }
};

// The engine's JNI support. Holds the Java VM handed to JNI_OnLoad and a cache of global
// class references, finds methods by class name ("com/example/Name"), method name and JNI
// signature, and converts strings. Lookups that fail clear the pending Java exception and
// return false without logging: callers decide whether a missing method is worth a line.
//
// Android's FindClass on a thread attached from native code sees only the system classes, so
// the app's classes are cached (cacheClass) while JNI_OnLoad runs on a Java thread.
class JniHelper {
public:
    // The VM of the process; null detaches the helper and drops the class cache.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The environment of the calling thread, attaching the thread to the VM the first time
    // (it is detached again when the thread ends). Null when there is no VM or attaching
    // fails.
    static JNIEnv* getEnv();

    // Looks the class up and keeps a global reference to it for later lookups on any thread.
    // False (exception cleared) when the class cannot be found.
    static bool cacheClass(const char* className);
    static bool isClassCached(const char* className);
    // Deletes every cached global reference.
    static void clearClassCache();
    // A new local reference to the class: from the cache, otherwise through FindClass (and
    // then cached). Null (exception cleared) when it cannot be found.
    static jclass findClass(JNIEnv* env, const char* className);

    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature);
    static bool getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature);

    // Java string to UTF-8; null gives "".
    static std::string jstringToString(JNIEnv* env, jstring text);
    // A new Java string (local reference) from UTF-8; malformed bytes become U+FFFD. Null
    // (exception cleared) only when the VM is out of memory.
    static jstring newString(JNIEnv* env, std::string_view text);

    // Clears a pending Java exception, logging its description under `what`; true if there
    // was one.
    static bool clearPendingException(JNIEnv* env, const char* what);

    // Calls a static method with the arguments converted to Java values: bool, int, float,
    // double, jobject, and strings (std::string, std::string_view, const char*) as new Java
    // strings that are deleted after the call. Returns false when the method cannot be found
    // or the call throws (the exception is cleared and logged). Object results are dropped.
    // A call toward the Java side as text, for a host without a Java VM that answers the
    // calls itself (the browser's page): arguments as text (strings as given, numbers in
    // decimal, booleans "true" or "false", objects "").
    struct TextCall {
        std::string_view className;
        std::string_view methodName;
        std::string_view signature;
        std::vector<std::string> args;
    };
    // Returns whether the host has the method (the call's result). Used only while no VM is
    // set; set it before the game starts; null removes it.
    using TextCallHandler = std::function<bool(const TextCall&)>;
    static void setTextCallHandler(TextCallHandler handler);

    template <class... Args>
    static bool callStaticVoidMethod(const char* className, const char* methodName,
                                     const char* signature, const Args&... args) {
        return callStatic(ResultKind::Void, className, methodName, signature, args...);
    }
    template <class... Args>
    static bool callStaticObjectMethod(const char* className, const char* methodName,
                                       const char* signature, const Args&... args) {
        return callStatic(ResultKind::Object, className, methodName, signature, args...);
    }

private:
    enum class ResultKind { Void, Object };

    // Keeps the local references made for one call's arguments.
    class ArgumentRefs {
    public:
        explicit ArgumentRefs(JNIEnv* env) : m_env(env) {}
        ArgumentRefs(const ArgumentRefs&) = delete;
        ArgumentRefs& operator=(const ArgumentRefs&) = delete;
        ~ArgumentRefs() {
            for (jobject ref : m_refs)
                m_env->DeleteLocalRef(ref);
        }
        jvalue value(bool v) {
            jvalue j{};
            j.z = v ? JNI_TRUE : JNI_FALSE;
            return j;
        }
        jvalue value(int v) {
            jvalue j{};
            j.i = v;
            return j;
        }
        jvalue value(float v) {
            jvalue j{};
            j.f = v;
            return j;
        }
        jvalue value(double v) {
            jvalue j{};
            j.d = v;
            return j;
        }
        jvalue value(jobject v) {
            jvalue j{};
            j.l = v;
            return j;
        }
        jvalue value(std::string_view v) {
            jvalue j{};
            j.l = newString(m_env, v);
            if (j.l)
                m_refs.push_back(j.l);
            return j;
        }
        jvalue value(const std::string& v) { return value(std::string_view(v)); }
        jvalue value(const char* v) { return value(std::string_view(v ? v : "")); }

    private:
        JNIEnv* m_env;
        std::vector<jobject> m_refs;
    };

    static std::string textOf(bool v) { return v ? "true" : "false"; }
    static std::string textOf(int v) { return std::to_string(v); }
    static std::string textOf(float v) { return std::to_string(v); }
    static std::string textOf(double v) { return std::to_string(v); }
    static std::string textOf(jobject) { return {}; }
    static std::string textOf(std::string_view v) { return std::string(v); }
    static std::string textOf(const std::string& v) { return v; }
    static std::string textOf(const char* v) { return v ? v : ""; }
    // The text call handler, when there is one and no VM.
    static const TextCallHandler* textCallHandler();

    template <class... Args>
    static bool callStatic(ResultKind kind, const char* className, const char* methodName,
                           const char* signature, const Args&... args) {
        if (const TextCallHandler* handler = textCallHandler())
            return (*handler)(TextCall{className, methodName, signature, {textOf(args)...}});
        JniMethodInfo info;
        if (!getStaticMethodInfo(info, className, methodName, signature))
            return false;
        ArgumentRefs refs(info.env);
        jvalue values[sizeof...(Args) + 1] = {refs.value(args)...};
        return invokeStatic(kind, info, values, methodName);
    }
    static bool invokeStatic(ResultKind kind, const JniMethodInfo& info, const jvalue* values,
                             const char* methodName);
};

}  // namespace kiln
