#pragma once

// An in-process stand-in for the Java VM, enough for the engine's JNI support to find static
// methods and call them: every class is present unless marked absent, every static method
// lookup on a present class succeeds, and every call is recorded with its class, method,
// signature and string arguments. Installed with JniHelper::setJavaVM(fake.vm()), so the
// game's bridge code (demoClass, GoogleAnalytics) runs unchanged and the tests read what
// reached "Java".
//
// Only the JNI functions the bridge uses are provided; any other one is a null pointer, so
// a new use shows up as a crash in the tests rather than as a silent pass. One FakeJava at a
// time (the JNI function tables are plain functions that find it through a static pointer).

#include <jni.h>

#include <cstdarg>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kiln::test {

struct JavaCall {
    std::string className;  // JNI form, "com/tuvrina/app/AndroidJNI"
    std::string method;
    std::string signature;
    std::vector<std::string> strings;  // the string arguments, in order

    bool operator==(const JavaCall&) const = default;
};

class FakeJava {
public:
    FakeJava() {
        current() = this;
        m_invoke.GetEnv = &getEnv;
        m_invoke.AttachCurrentThread = &attach;
        m_invoke.AttachCurrentThreadAsDaemon = &attach;
        m_invoke.DetachCurrentThread = &detach;
        m_vm.functions = &m_invoke;

        m_table.FindClass = &findClass;
        m_table.ExceptionCheck = &exceptionCheck;
        m_table.ExceptionClear = &exceptionClear;
        m_table.NewLocalRef = &newRef;
        m_table.NewGlobalRef = &newRef;
        m_table.DeleteLocalRef = &deleteRef;
        m_table.DeleteGlobalRef = &deleteRef;
        m_table.GetStaticMethodID = &getStaticMethodID;
        m_table.NewString = &newString;
        m_table.GetStringLength = &getStringLength;
        m_table.GetStringRegion = &getStringRegion;
        m_table.CallStaticVoidMethodA = &callStaticVoidA;
        m_table.CallStaticVoidMethodV = &callStaticVoidV;
        m_table.CallStaticObjectMethodA = &callStaticObjectA;
        m_env.functions = &m_table;
    }
    ~FakeJava() { current() = nullptr; }
    FakeJava(const FakeJava&) = delete;
    FakeJava& operator=(const FakeJava&) = delete;

    JavaVM* vm() { return &m_vm; }

    // Lookups of this class fail as FindClass does for a class that is not on the class path.
    void markAbsent(const std::string& className) { m_absent.insert(className); }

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
    struct ClassObject : _jclass {
        std::string name;
    };
    struct StringObject : _jstring {
        std::u16string text;
    };
    struct Method {
        std::string className;
        std::string name;
        std::string signature;
    };

    static FakeJava*& current() {
        static FakeJava* fake = nullptr;
        return fake;
    }
    static FakeJava& self() { return *current(); }

    static jint JNICALL getEnv(JavaVM*, void** env, jint) {
        *env = &self().m_env;
        return JNI_OK;
    }
    static jint JNICALL attach(JavaVM*, void** env, void*) {
        *env = &self().m_env;
        return JNI_OK;
    }
    static jint JNICALL detach(JavaVM*) { return JNI_OK; }

    static jclass JNICALL findClass(JNIEnv*, const char* name) {
        FakeJava& f = self();
        if (f.m_absent.count(name)) {
            f.m_pending = true;
            return nullptr;
        }
        for (ClassObject& c : f.m_classes) {
            if (c.name == name)
                return &c;
        }
        f.m_classes.emplace_back();
        f.m_classes.back().name = name;
        return &f.m_classes.back();
    }
    static jboolean JNICALL exceptionCheck(JNIEnv*) {
        return self().m_pending ? JNI_TRUE : JNI_FALSE;
    }
    static void JNICALL exceptionClear(JNIEnv*) { self().m_pending = false; }
    // Objects live as long as the fake; references are the objects themselves.
    static jobject JNICALL newRef(JNIEnv*, jobject object) { return object; }
    static void JNICALL deleteRef(JNIEnv*, jobject) {}

    static jmethodID JNICALL getStaticMethodID(JNIEnv*, jclass cls, const char* name,
                                               const char* signature) {
        FakeJava& f = self();
        f.m_methods.push_back({static_cast<ClassObject*>(cls)->name, name, signature});
        return reinterpret_cast<jmethodID>(&f.m_methods.back());
    }

    static jstring JNICALL newString(JNIEnv*, const jchar* units, jsize length) {
        FakeJava& f = self();
        f.m_strings.emplace_back();
        f.m_strings.back().text.assign(units, units + length);
        return &f.m_strings.back();
    }
    static jsize JNICALL getStringLength(JNIEnv*, jstring text) {
        return static_cast<jsize>(static_cast<StringObject*>(text)->text.size());
    }
    static void JNICALL getStringRegion(JNIEnv*, jstring text, jsize start, jsize length,
                                        jchar* out) {
        const std::u16string& s = static_cast<StringObject*>(text)->text;
        for (jsize i = 0; i < length; ++i)
            out[i] = s[static_cast<std::size_t>(start + i)];
    }

    // The parameter type letters of a JNI signature ('L' for any object, '[' arrays as 'L').
    static std::vector<char> parameterKinds(const std::string& signature) {
        std::vector<char> kinds;
        std::size_t i = 1;
        while (i < signature.size() && signature[i] != ')') {
            char c = signature[i];
            if (c == '[') {
                while (i < signature.size() && signature[i] == '[')
                    ++i;
                c = 'L';
                if (signature[i] != 'L') {
                    ++i;
                    kinds.push_back(c);
                    continue;
                }
            }
            if (c == 'L') {
                i = signature.find(';', i) + 1;
                kinds.push_back('L');
            } else {
                kinds.push_back(c);
                ++i;
            }
        }
        return kinds;
    }
    static std::string utf8(const StringObject* s) {
        std::string out;
        for (char16_t u : s->text)
            out.push_back(u < 0x80 ? static_cast<char>(u) : '?');
        return out;
    }
    void record(jmethodID id, const std::vector<jobject>& objects) {
        const Method& m = *reinterpret_cast<const Method*>(id);
        JavaCall call{m.className, m.name, m.signature, {}};
        for (jobject o : objects) {
            for (const StringObject& s : m_strings) {
                if (&s == o)
                    call.strings.push_back(utf8(&s));
            }
        }
        m_calls.push_back(call);
        if (m_onCall)
            m_onCall(call);
    }
    static void recordA(jmethodID id, const jvalue* args) {
        const Method& m = *reinterpret_cast<const Method*>(id);
        std::vector<jobject> objects;
        const std::vector<char> kinds = parameterKinds(m.signature);
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            if (kinds[i] == 'L')
                objects.push_back(args[i].l);
        }
        self().record(id, objects);
    }
    static void JNICALL callStaticVoidA(JNIEnv*, jclass, jmethodID id, const jvalue* args) {
        recordA(id, args);
    }
    static jobject JNICALL callStaticObjectA(JNIEnv*, jclass, jmethodID id, const jvalue* args) {
        recordA(id, args);
        return nullptr;
    }
    static void JNICALL callStaticVoidV(JNIEnv*, jclass, jmethodID id, va_list args) {
        const Method& m = *reinterpret_cast<const Method*>(id);
        std::vector<jobject> objects;
        for (char kind : parameterKinds(m.signature)) {
            switch (kind) {
                case 'L':
                    objects.push_back(va_arg(args, jobject));
                    break;
                case 'F':
                case 'D':
                    (void)va_arg(args, double);
                    break;
                case 'J':
                    (void)va_arg(args, jlong);
                    break;
                default:
                    (void)va_arg(args, int);
                    break;
            }
        }
        self().record(id, objects);
    }

    JNIInvokeInterface_ m_invoke{};
    JavaVM m_vm{};
    JNINativeInterface_ m_table{};
    JNIEnv m_env{};
    bool m_pending = false;
    std::set<std::string> m_absent;
    std::deque<ClassObject> m_classes;
    std::deque<StringObject> m_strings;
    std::deque<Method> m_methods;
    std::vector<JavaCall> m_calls;
    std::function<void(const JavaCall&)> m_onCall;
};

}  // namespace kiln::test
