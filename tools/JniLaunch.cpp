#include "JniLaunch.h"

#include <jni.h>

#include "base/Log.h"
#include "platform/JniHelper.h"

// The library's JNI exports, called here exactly as the Java side calls them.
extern "C" {
JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeInit(JNIEnv*, jclass, jint, jint);
JNIEXPORT void JNICALL Java_com_tuvrina_app_AndroidJNI_isAdColonyAdAvailable(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_tuvrina_app_AndroidJNI_AdColonyVideoShown(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_tuvrina_app_AndroidJNI_saveShareCallback(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_tuvrina_app_AndroidJNI_ScaleMyView(JNIEnv*, jclass, jstring);
}

namespace tuvrina::player {

namespace {

constexpr const char* kRendererClass = "org/kiln/lib/KilnRenderer";
constexpr const char* kBridgeClass = "com/tuvrina/app/AndroidJNI";

// A class reference for one call into a static native, deleted afterwards.
class NativeClass {
public:
    NativeClass(JavaStandIn& java, const char* name) : m_java(java), m_ref(java.findClass(name)) {}
    ~NativeClass() { m_java.env()->DeleteLocalRef(m_ref); }
    NativeClass(const NativeClass&) = delete;
    NativeClass& operator=(const NativeClass&) = delete;
    operator jclass() const { return m_ref; }

private:
    JavaStandIn& m_java;
    jclass m_ref;
};

}  // namespace

JniLaunch::JniLaunch(const std::string& writableFolder) {
    m_java.addAppMethods(writableFolder);
}

JniLaunch::~JniLaunch() {
    // The class cache holds global references into the stand-in.
    kiln::JniHelper::setJavaVM(nullptr);
}

// A returned version below 1.4, which includes JNI_ERR (-1), is logged, and the launch goes on
// regardless.
void JniLaunch::launch(int width, int height) {
    // The VM loads the library, then the renderer's surface is created and native init
    // launches the game.
    if (JNI_OnLoad(m_java.vm(), nullptr) < JNI_VERSION_1_4)
        kiln::logError("Player: JNI_OnLoad asked for an unknown JNI version");
    NativeClass renderer(m_java, kRendererClass);
    Java_org_kiln_lib_KilnRenderer_nativeInit(m_java.env(), renderer, width, height);
}

// Returns false without calling anything when the name is not one of the four. `argument` is used
// by ScaleMyView and ignored for the other three.
bool JniLaunch::callNative(const std::string& name, const std::optional<std::string>& argument) {
    NativeClass bridge(m_java, kBridgeClass);
    JNIEnv* env = m_java.env();
    if (name == "ScaleMyView") {
        // A missing argument is passed as a null jstring, which the native can tell from an empty
        // string.
        jstring text = argument ? m_java.newString(*argument) : nullptr;
        Java_com_tuvrina_app_AndroidJNI_ScaleMyView(env, bridge, text);
        // No Java frame returns here to free the string, so it is deleted by hand or check() would
        // count it.
        env->DeleteLocalRef(text);
    } else if (name == "isAdColonyAdAvailable") {
        Java_com_tuvrina_app_AndroidJNI_isAdColonyAdAvailable(env, bridge);
    } else if (name == "AdColonyVideoShown") {
        Java_com_tuvrina_app_AndroidJNI_AdColonyVideoShown(env, bridge);
    } else if (name == "saveShareCallback") {
        Java_com_tuvrina_app_AndroidJNI_saveShareCallback(env, bridge);
    } else {
        return false;
    }
    return true;
}

void JniLaunch::setCallObserver(CallObserver observer) {
    m_java.setCallObserver(std::move(observer));
}

void JniLaunch::check() {
    if (m_java.liveLocalRefs() > 0 && !m_warnedLocalRefs) {
        // The flag stays set, so later calls are silent even if the count grows.
        m_warnedLocalRefs = true;
        kiln::logWarn("Java stand-in: %zu local references were not deleted",
                      m_java.liveLocalRefs());
    }
}

}  // namespace tuvrina::player
