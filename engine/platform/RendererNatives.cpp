// The natives of the engine's Java renderer class (org.kiln.lib.KilnRenderer): one frame,
// touches, keys, pause and resume, and surface size. The renderer calls them on the GL
// thread. nativeInit lives with the app (jni/), since it creates the app's application
// object; everything here does nothing until that has happened.

#include <jni.h>

#include <algorithm>
#include <vector>

#include "base/Log.h"
#include "director/Application.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "platform/JniHelper.h"
#include "platform/NativeReadiness.h"

namespace kiln {

namespace {

// Android's key codes for the keys the engine handles.
constexpr jint kKeyCodeBack = 4;
constexpr jint kKeyCodeMenu = 82;

// The director's view once native init has run, else null (see isNativeReady).
GLView* readyView(const char* entry) {
    return isNativeReady(entry) ? Director::getInstance()->getOpenGLView() : nullptr;
}

// Reads the three parallel arrays of a multi-touch event. Null arrays or arrays of different
// lengths are malformed input: one log line, and only the complete entries are used.
struct TouchArrays {
    std::vector<int> ids;
    std::vector<float> xs, ys;
};

TouchArrays readTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys,
                        const char* entry) {
    TouchArrays touches;
    if (!ids || !xs || !ys) {
        logWarn("%s: missing touch arrays; ignored", entry);
        return touches;
    }
    const jsize idCount = env->GetArrayLength(ids);
    const jsize xCount = env->GetArrayLength(xs);
    const jsize yCount = env->GetArrayLength(ys);
    const jsize count = std::min({idCount, xCount, yCount});
    if (idCount != xCount || idCount != yCount) {
        logWarn("%s: touch arrays of different lengths (%d, %d, %d); using %d", entry,
                static_cast<int>(idCount), static_cast<int>(xCount), static_cast<int>(yCount),
                static_cast<int>(count));
    }
    if (count <= 0)
        return touches;
    const auto n = static_cast<std::size_t>(count);
    std::vector<jint> rawIds(n);
    std::vector<jfloat> rawXs(n), rawYs(n);
    env->GetIntArrayRegion(ids, 0, count, rawIds.data());
    env->GetFloatArrayRegion(xs, 0, count, rawXs.data());
    env->GetFloatArrayRegion(ys, 0, count, rawYs.data());
    if (JniHelper::clearPendingException(env, entry))
        return touches;
    touches.ids.assign(rawIds.begin(), rawIds.end());
    touches.xs.assign(rawXs.begin(), rawXs.end());
    touches.ys.assign(rawYs.begin(), rawYs.end());
    return touches;
}

}  // namespace

}  // namespace kiln

using kiln::Application;
using kiln::Director;
using kiln::GLView;

extern "C" {

JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeRender(JNIEnv*, jclass) {
    if (!kiln::readyView("nativeRender"))
        return;
    Director::getInstance()->mainLoop();
}

JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint id,
                                                                         jfloat x, jfloat y) {
    GLView* view = kiln::readyView("nativeTouchesBegin");
    if (!view)
        return;
    const int ids[] = {id};
    const float xs[] = {x}, ys[] = {y};
    view->handleTouchesBegin(1, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id,
                                                                       jfloat x, jfloat y) {
    GLView* view = kiln::readyView("nativeTouchesEnd");
    if (!view)
        return;
    const int ids[] = {id};
    const float xs[] = {x}, ys[] = {y};
    view->handleTouchesEnd(1, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeTouchesMove(JNIEnv* env, jclass,
                                                                        jintArray ids,
                                                                        jfloatArray xs,
                                                                        jfloatArray ys) {
    GLView* view = kiln::readyView("nativeTouchesMove");
    if (!view)
        return;
    const kiln::TouchArrays t = kiln::readTouches(env, ids, xs, ys, "nativeTouchesMove");
    if (t.ids.empty())
        return;
    view->handleTouchesMove(static_cast<int>(t.ids.size()), t.ids.data(), t.xs.data(), t.ys.data());
}

JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeTouchesCancel(JNIEnv* env, jclass,
                                                                          jintArray ids,
                                                                          jfloatArray xs,
                                                                          jfloatArray ys) {
    GLView* view = kiln::readyView("nativeTouchesCancel");
    if (!view)
        return;
    const kiln::TouchArrays t = kiln::readTouches(env, ids, xs, ys, "nativeTouchesCancel");
    if (t.ids.empty())
        return;
    view->handleTouchesCancel(static_cast<int>(t.ids.size()), t.ids.data(), t.xs.data(),
                              t.ys.data());
}

// True when the engine handled the key (Back and Menu); other keys go back to Android.
JNIEXPORT jboolean JNICALL Java_org_kiln_lib_KilnRenderer_nativeKeyDown(JNIEnv*, jclass,
                                                                        jint keyCode) {
    GLView* view = kiln::readyView("nativeKeyDown");
    if (!view)
        return JNI_FALSE;
    if (keyCode == kiln::kKeyCodeBack) {
        view->handleBackKey();
        return JNI_TRUE;
    }
    if (keyCode == kiln::kKeyCodeMenu) {
        view->handleMenuKey();
        return JNI_TRUE;
    }
    return JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeOnPause(JNIEnv*, jclass) {
    if (!kiln::readyView("nativeOnPause"))
        return;
    if (Application* app = Application::getInstance())
        app->applicationDidEnterBackground();
}

JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeOnResume(JNIEnv*, jclass) {
    if (!kiln::readyView("nativeOnResume"))
        return;
    if (Application* app = Application::getInstance())
        app->applicationWillEnterForeground();
}

JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeOnSurfaceChanged(JNIEnv*, jclass,
                                                                             jint width,
                                                                             jint height) {
    GLView* view = kiln::readyView("nativeOnSurfaceChanged");
    if (!view)
        return;
    if (width <= 0 || height <= 0) {
        kiln::logWarn("nativeOnSurfaceChanged: surface size %dx%d ignored", static_cast<int>(width),
                      static_cast<int>(height));
        return;
    }
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
}

}  // extern "C"
