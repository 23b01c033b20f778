/*
 * Keeps the Java VM and a cache of classes held as global references, and builds method lookups,
 * string conversion and exception clearing on them. A lookup gets the thread's JNIEnv from
 * getEnv(), attaching the thread if needed, takes the class from the cache or from JNI, and then
 * asks for the method ID. Until setJavaVM() has stored a VM, getEnv() gives null and lookups fail.
 * The mutex is not recursive, so functions here release it before calling others that lock it.
 */
#include "platform/JniHelper.h"

#include <mutex>
#include <unordered_map>

#include "base/Log.h"
#include "platform/TextUtf16.h"

namespace kiln {

namespace {

// JNI_OnLoad runs on a Java thread and the GL thread reads later, so the shared state is
// guarded; lookups are rare enough for a plain mutex.
struct JniState {
    std::mutex mutex;
    JavaVM* vm = nullptr;
    std::unordered_map<std::string, jclass> classes;  // global references
};

JniState& state() {
    static JniState s;
    return s;
}

// Detaches a thread that getEnv() attached, when the thread ends. Threads that were already
// attached (Java threads, or the thread that created the VM) are left alone.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm)
            vm->DetachCurrentThread();
    }
};
// One per thread; its vm stays null unless getEnv() attached this thread, and then the destructor
// does nothing.
thread_local ThreadAttachment t_attachment;

jclass cachedClass(JNIEnv* env, const char* className) {
    JniState& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.classes.find(className);
    if (it == s.classes.end())
        return nullptr;
    // Handing out a new local reference, made under the lock, keeps the caller's class valid even
    // if the cache is cleared right after, and gives findClass() the same kind of result on a hit
    // as on a miss.
    return static_cast<jclass>(env->NewLocalRef(it->second));
}

void storeClass(JNIEnv* env, const char* className, jclass localRef) {
    // A local reference ends with the native call and belongs to one thread, so only a global one
    // can be cached.
    auto global = static_cast<jclass>(env->NewGlobalRef(localRef));
    if (!global) {
        JniHelper::clearPendingException(env, className);
        return;
    }
    JniState& s = state();
    std::lock_guard lock(s.mutex);
    auto [it, added] = s.classes.emplace(className, global);
    // Two threads can both miss the cache and look up the same class; the first entry stays and
    // the later global reference is released.
    if (!added)
        env->DeleteGlobalRef(global);
}

bool lookUp(JniMethodInfo& info, const char* className, const char* methodName,
            const char* signature, bool isStatic) {
    // Cleared first, so a failed lookup leaves nothing from an earlier one in info.
    info = JniMethodInfo{};
    if (!className || !methodName || !signature)
        return false;
    JNIEnv* env = JniHelper::getEnv();
    if (!env)
        return false;
    JniLocalRef<jclass> classRef(env, JniHelper::findClass(env, className));
    if (!classRef)
        return false;
    jmethodID method = isStatic ? env->GetStaticMethodID(classRef.get(), methodName, signature)
                                : env->GetMethodID(classRef.get(), methodName, signature);
    if (!method) {
        // NoSuchMethodError is pending; the caller treats a missing method as "skip".
        env->ExceptionClear();
        return false;
    }
    info.env = env;
    // The class reference moves along with the method ID, since an ID is valid only while its
    // class stays loaded.
    info.classRef = std::move(classRef);
    info.methodID = method;
    return true;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    // Must come before the new VM is stored: clearing deletes the references through getEnv(),
    // which has to reach the VM they belong to. It must also come before the lock, which both
    // calls take themselves.
    if (vm != getJavaVM())
        clearClassCache();
    JniState& s = state();
    std::lock_guard lock(s.mutex);
    s.vm = vm;
}

JavaVM* JniHelper::getJavaVM() {
    JniState& s = state();
    std::lock_guard lock(s.mutex);
    return s.vm;
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = getJavaVM();
    if (!vm)
        return nullptr;
    void* env = nullptr;
    const jint status = vm->GetEnv(&env, JNI_VERSION_1_4);
    if (status == JNI_OK)
        return static_cast<JNIEnv*>(env);
    // Attaching helps only a detached thread; any other status, such as an unsupported version, is
    // final.
    if (status != JNI_EDETACHED) {
        logError("JNI: GetEnv failed (%d)", static_cast<int>(status));
        return nullptr;
    }
    JNIEnv* attached = nullptr;
#ifdef __ANDROID__
    // Android declares AttachCurrentThread with JNIEnv** instead of void**.
    const jint attach = vm->AttachCurrentThread(&attached, nullptr);
#else
    const jint attach = vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr);
#endif
    if (attach != JNI_OK || !attached) {
        logError("JNI: could not attach the thread to the Java VM (%d)", static_cast<int>(attach));
        return nullptr;
    }
    // Set only after a successful attach, so threads attached elsewhere are never detached here.
    // Android aborts when a thread exits while still attached.
    t_attachment.vm = vm;
    return attached;
}

bool JniHelper::cacheClass(const char* className) {
    JNIEnv* env = getEnv();
    if (!env || !className)
        return false;
    // findClass() does the caching as a side effect; the local reference is needed only to tell
    // whether the class was found.
    JniLocalRef<jclass> local(env, findClass(env, className));
    return static_cast<bool>(local);
}

bool JniHelper::isClassCached(const char* className) {
    if (!className)
        return false;
    JniState& s = state();
    std::lock_guard lock(s.mutex);
    return s.classes.count(className) != 0;
}

void JniHelper::clearClassCache() {
    // The map is swapped out under the lock and released after it, because getEnv() below locks
    // the same mutex and would deadlock.
    std::unordered_map<std::string, jclass> classes;
    {
        JniState& s = state();
        std::lock_guard lock(s.mutex);
        classes.swap(s.classes);
    }
    if (classes.empty())
        return;
    JNIEnv* env = getEnv();
    if (!env)
        return;
    for (auto& [name, ref] : classes)
        env->DeleteGlobalRef(ref);
}

jclass JniHelper::findClass(JNIEnv* env, const char* className) {
    if (!env || !className)
        return nullptr;
    if (jclass cached = cachedClass(env, className))
        return cached;
    // On a natively attached Android thread FindClass searches the system class loader and misses
    // the app's own classes, so those have to be cached earlier from a Java thread.
    jclass found = env->FindClass(className);
    if (!found) {
        // NoClassDefFoundError (or ClassNotFoundException) is pending.
        env->ExceptionClear();
        return nullptr;
    }
    storeClass(env, className, found);
    return found;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature) {
    return lookUp(info, className, methodName, signature, true);
}

bool JniHelper::getMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                              const char* signature) {
    return lookUp(info, className, methodName, signature, false);
}

std::string JniHelper::jstringToString(JNIEnv* env, jstring text) {
    if (!env || !text)
        return {};
    const jsize length = env->GetStringLength(text);
    if (length <= 0)
        return {};
    // Goes through UTF-16 because JNI's own UTF calls use modified UTF-8: an emoji is 2 units here
    // and 4 bytes in standard UTF-8, but 6 bytes in the modified form.
    std::vector<jchar> units(static_cast<std::size_t>(length));
    env->GetStringRegion(text, 0, length, units.data());
    if (clearPendingException(env, "GetStringRegion"))
        return {};
    std::u16string utf16(units.begin(), units.end());
    return utf16ToUtf8(utf16);
}

jstring JniHelper::newString(JNIEnv* env, std::string_view text) {
    if (!env)
        return nullptr;
    const std::u16string utf16 = utf8ToUtf16(text);
    std::vector<jchar> units(utf16.begin(), utf16.end());
    jstring result = env->NewString(units.data(), static_cast<jsize>(units.size()));
    // A null result comes with a pending exception, which must be cleared before further JNI
    // calls.
    if (!result)
        clearPendingException(env, "NewString");
    return result;
}

bool JniHelper::clearPendingException(JNIEnv* env, const char* what) {
    if (!env || !env->ExceptionCheck())
        return false;
    // The throwable is fetched before the clear, which would lose it, and the clear comes before
    // the calls below, which JNI does not allow while an exception is pending.
    JniLocalRef<jthrowable> error(env, env->ExceptionOccurred());
    env->ExceptionClear();
    std::string description = "(no description)";
    if (error) {
        // Throwable.toString() gives the class name and the message.
        JniLocalRef<jclass> throwable(env, env->GetObjectClass(error.get()));
        jmethodID toString =
            throwable ? env->GetMethodID(throwable.get(), "toString", "()Ljava/lang/String;")
                      : nullptr;
        if (toString) {
            JniLocalRef<jstring> text(
                env, static_cast<jstring>(env->CallObjectMethod(error.get(), toString)));
            // toString() is Java code and can throw too; that second exception is dropped so that
            // none is pending on return.
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
            } else {
                description = jstringToString(env, text.get());
            }
        } else {
            env->ExceptionClear();
        }
    }
    logError("JNI: Java exception in %s: %s", what ? what : "call", description.c_str());
    return true;
}

namespace {

JniHelper::TextCallHandler& textHandlerSlot() {
    static JniHelper::TextCallHandler handler;
    return handler;
}

}  // namespace

void JniHelper::setTextCallHandler(TextCallHandler handler) {
    textHandlerSlot() = std::move(handler);
}

const JniHelper::TextCallHandler* JniHelper::textCallHandler() {
    const TextCallHandler& handler = textHandlerSlot();
    // The handler is offered only while no VM is set; once there is one, this gives null.
    return handler && !getJavaVM() ? &handler : nullptr;
}

bool JniHelper::invokeStatic(ResultKind kind, const JniMethodInfo& info, const jvalue* values,
                             const char* methodName) {
    JNIEnv* env = info.env;
    if (kind == ResultKind::Void) {
        env->CallStaticVoidMethodA(info.classID(), info.methodID, values);
    } else {
        // JNI has a separate call for methods returning objects, so the kind must match the
        // signature; the result itself is not used.
        JniLocalRef<jobject> result(
            env, env->CallStaticObjectMethodA(info.classID(), info.methodID, values));
    }
    return !clearPendingException(env, methodName);
}

}  // namespace kiln
