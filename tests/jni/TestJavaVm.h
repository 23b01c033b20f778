#pragma once

// One Java VM per test process (a process can create only one), started on first use with
// the stand-in and test classes on its class path and -Xcheck:jni. Everything the VM prints
// goes through a hook, so tests can assert that the JNI checker had nothing to say.

#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace kiln::test {

class TestJavaVm {
public:
    static TestJavaVm& instance() {
        static TestJavaVm vm;
        return vm;
    }

    JavaVM* vm() const { return m_vm; }
    // The environment of the main (creating) thread.
    JNIEnv* env() const { return m_env; }

    // Everything the VM printed since the last call.
    std::string takeOutput() {
        std::lock_guard lock(outputMutex());
        std::string out;
        out.swap(output());
        return out;
    }

    // Calls a static String method taking one String, through raw JNI (independent of the
    // code under test). Returns "<exception>" when it throws.
    std::string callStringMethod(const char* className, const char* method,
                                 const std::string& argument) {
        jclass cls = m_env->FindClass(className);
        if (!cls) {
            m_env->ExceptionClear();
            return "<no class>";
        }
        jmethodID id =
            m_env->GetStaticMethodID(cls, method, "(Ljava/lang/String;)Ljava/lang/String;");
        if (!id) {
            m_env->ExceptionClear();
            m_env->DeleteLocalRef(cls);
            return "<no method>";
        }
        jstring arg = m_env->NewStringUTF(argument.c_str());
        auto result = static_cast<jstring>(m_env->CallStaticObjectMethod(cls, id, arg));
        std::string text = "<exception>";
        if (m_env->ExceptionCheck()) {
            m_env->ExceptionClear();
        } else if (result) {
            const char* chars = m_env->GetStringUTFChars(result, nullptr);
            text = chars;
            m_env->ReleaseStringUTFChars(result, chars);
        } else {
            text = "<null>";
        }
        if (result)
            m_env->DeleteLocalRef(result);
        m_env->DeleteLocalRef(arg);
        m_env->DeleteLocalRef(cls);
        return text;
    }

    // The calls recorded by the stand-in (CallLog.take()), as the list's toString().
    std::string takeCalls() {
        jclass cls = m_env->FindClass("com/tuvrina/standin/CallLog");
        jmethodID take = m_env->GetStaticMethodID(cls, "take", "()Ljava/util/List;");
        jobject list = m_env->CallStaticObjectMethod(cls, take);
        failOnException("CallLog.take");
        jclass objectClass = m_env->FindClass("java/lang/Object");
        jmethodID toString = m_env->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
        auto text = static_cast<jstring>(m_env->CallObjectMethod(list, toString));
        failOnException("toString");
        const char* chars = m_env->GetStringUTFChars(text, nullptr);
        std::string out = chars;
        m_env->ReleaseStringUTFChars(text, chars);
        m_env->DeleteLocalRef(text);
        m_env->DeleteLocalRef(objectClass);
        m_env->DeleteLocalRef(list);
        m_env->DeleteLocalRef(cls);
        return out;
    }

    // Test set-up calls that must not throw.
    void failOnException(const char* what) {
        if (!m_env->ExceptionCheck())
            return;
        m_env->ExceptionDescribe();
        std::fprintf(stderr, "unexpected Java exception in %s\n", what);
        std::abort();
    }

private:
    TestJavaVm() {
        std::string classPath = std::string("-Djava.class.path=") + KILN_TEST_CLASSPATH;
        JavaVMOption options[3] = {};
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        options[2].optionString = const_cast<char*>("vfprintf");
        options[2].extraInfo = reinterpret_cast<void*>(&captureOutput);
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        void* env = nullptr;
        if (JNI_CreateJavaVM(&m_vm, &env, &args) != JNI_OK) {
            std::fprintf(stderr, "cannot create the test Java VM\n");
            std::abort();
        }
        m_env = static_cast<JNIEnv*>(env);
    }

    static std::mutex& outputMutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::string& output() {
        static std::string text;
        return text;
    }
    // The VM's own printf-style format, passed on as it is.
    __attribute__((format(printf, 2, 0))) static jint JNICALL captureOutput(FILE*,
                                                                            const char* format,
                                                                            va_list args) {
        char buffer[2048];
        const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        std::lock_guard lock(outputMutex());
        output() += buffer;
        return n;
    }

    JavaVM* m_vm = nullptr;
    JNIEnv* m_env = nullptr;
};

}  // namespace kiln::test
