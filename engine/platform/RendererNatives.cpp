// The natives of the engine's Java renderer class (org.kiln.lib.KilnRenderer): one frame,
// touches, keys, pause and resume, and surface size. The renderer calls them on the GL
// thread. nativeInit lives with the app (jni/), since it creates the app's application
// object; everything here does nothing until that has happened.

#include "platform/RendererNatives.h"

#include <jni.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Log.h"
#include "director/Application.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "platform/JniHelper.h"
#include "platform/NativeReadiness.h"
#include "platform/SurfaceRenderer.h"

namespace kiln {

namespace {

// The director's view once native init has run, else null (see isNativeReady).
GLView* readyView(const char* entry) {
    // The readiness check runs first, so the director is not asked for its view before native
    // init, and the early-call line carries the name of the native that came too soon.
    return isNativeReady(entry) ? Director::getInstance()->getOpenGLView() : nullptr;
}

// Reads the three parallel arrays of a multi-touch event. Null arrays or arrays of different
// lengths are malformed input: one log line, and only the complete entries are used.
struct TouchArrays {
    // The vectors have equal lengths or are all empty, so the size of ids serves as the count for
    // all three.
    std::vector<int> ids;
    std::vector<float> xs, ys;
};

TouchArrays readTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys,
                        const char* entry) {
    TouchArrays touches;
    // An empty result is enough to ignore the event: its count of 0 makes touchesMove and
    // touchesCancel return before they reach the view.
    if (!ids || !xs || !ys) {
        logWarn("%s: missing touch arrays; ignored", entry);
        return touches;
    }
    const jsize idCount = env->GetArrayLength(ids);
    const jsize xCount = env->GetArrayLength(xs);
    const jsize yCount = env->GetArrayLength(ys);
    // The shortest array sets the count, since an entry needs an id, an x and a y. Lengths 3, 3
    // and 2 give 2, and the third id and x are left unread.
    const jsize count = std::min({idCount, xCount, yCount});
    if (idCount != xCount || idCount != yCount) {
        logWarn("%s: touch arrays of different lengths (%d, %d, %d); using %d", entry,
                static_cast<int>(idCount), static_cast<int>(xCount), static_cast<int>(yCount),
                static_cast<int>(count));
    }
    // An event without fingers ends here, with no line of its own.
    if (count <= 0)
        return touches;
    const auto n = static_cast<std::size_t>(count);
    std::vector<jint> rawIds(n);
    std::vector<jfloat> rawXs(n), rawYs(n);
    // The region calls copy the elements into our own buffers, so there is nothing to release
    // afterwards and the Java arrays are not held while the view handles the touches.
    env->GetIntArrayRegion(ids, 0, count, rawIds.data());
    env->GetFloatArrayRegion(xs, 0, count, rawXs.data());
    env->GetFloatArrayRegion(ys, 0, count, rawYs.data());
    // A failed copy leaves a Java exception pending, which must be cleared before other JNI work.
    // The result is filled only after this check, so a failure gives an empty event and not one
    // with zeroed positions.
    if (JniHelper::clearPendingException(env, entry))
        return touches;
    touches.ids.assign(rawIds.begin(), rawIds.end());
    touches.xs.assign(rawXs.begin(), rawXs.end());
    touches.ys.assign(rawYs.begin(), rawYs.end());
    return touches;
}

}  // namespace

bool RendererNatives::finitePlaces(const char* native, bool ending, int count, const int ids[],
                                   const float xs[], const float ys[]) {
    // Stops at the first bad entry, which keeps a call to one line however many of its positions
    // are bad. NaN and both infinities fail the test; negative or off-surface positions pass,
    // being finite.
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) {
            logWarn("%s: touch %d at (%g, %g) is no place; %s", native, ids[i],
                    static_cast<double>(xs[i]), static_cast<double>(ys[i]),
                    ending ? "ended where it was" : "dropped");
            return false;
        }
    }
    return true;
}

void RendererNatives::render() {
    // The view itself is not needed here; it only shows that native init has run and the main loop
    // may be entered.
    if (!readyView("nativeRender"))
        return;
    Director::getInstance()->mainLoop();
}

void RendererNatives::touchesBegin(int id, float x, float y) {
    GLView* view = readyView("nativeTouchesBegin");
    if (!view)
        return;
    // The view takes parallel arrays with a count, so a single finger is passed as arrays of one
    // entry.
    const int ids[] = {id};
    const float xs[] = {x}, ys[] = {y};
    // Called for its log line alone. The position goes on to the view unchanged, so what becomes
    // of one that is not finite is decided there.
    finitePlaces("nativeTouchesBegin", false, 1, ids, xs, ys);
    view->handleTouchesBegin(1, ids, xs, ys);
}

void RendererNatives::touchesEnd(int id, float x, float y) {
    GLView* view = readyView("nativeTouchesEnd");
    if (!view)
        return;
    const int ids[] = {id};
    const float xs[] = {x}, ys[] = {y};
    // Passing true for `ending` changes only the wording of the line. The lift is still handed to
    // the view, which has to learn that this finger is up.
    finitePlaces("nativeTouchesEnd", true, 1, ids, xs, ys);
    view->handleTouchesEnd(1, ids, xs, ys);
}

void RendererNatives::touchesMove(int count, const int ids[], const float xs[], const float ys[]) {
    GLView* view = readyView("nativeTouchesMove");
    // The view is fetched before the arguments are checked, so an early call writes its line even
    // when it carries no fingers. Null pointers are tested as well because hosts without JNI call
    // this directly.
    if (!view || count <= 0 || !ids || !xs || !ys)
        return;
    finitePlaces("nativeTouchesMove", false, count, ids, xs, ys);
    view->handleTouchesMove(count, ids, xs, ys);
}

void RendererNatives::touchesCancel(int count, const int ids[], const float xs[],
                                    const float ys[]) {
    GLView* view = readyView("nativeTouchesCancel");
    if (!view || count <= 0 || !ids || !xs || !ys)
        return;
    // A cancel counts as an ending, like a lift: a bad position in one entry does not keep the
    // other fingers of the gesture from reaching the view.
    finitePlaces("nativeTouchesCancel", true, count, ids, xs, ys);
    view->handleTouchesCancel(count, ids, xs, ys);
}

bool RendererNatives::keyDown(int keyCode) {
    GLView* view = readyView("nativeKeyDown");
    if (!view)
        return false;
    // The return value says whether the key was consumed, not what the view did with it: 4 and 82
    // give true once the view has been called, while 5 gives false. Before native init even Back
    // gives false and stays with the platform.
    if (keyCode == kKeyCodeBack) {
        view->handleBackKey();
        return true;
    }
    if (keyCode == kKeyCodeMenu) {
        view->handleMenuKey();
        return true;
    }
    return false;
}

void RendererNatives::pause() {
    if (!readyView("nativeOnPause"))
        return;
    // The application object may be absent even when the view is ready; the pause then passes
    // without a callback.
    if (Application* app = Application::getInstance())
        app->applicationDidEnterBackground();
}

void RendererNatives::resume() {
    if (!readyView("nativeOnResume"))
        return;
    if (Application* app = Application::getInstance())
        app->applicationWillEnterForeground();
}

void RendererNatives::surfaceChanged(int width, int height) {
    GLView* view = readyView("nativeOnSurfaceChanged");
    if (!view)
        return;
    // Rejecting the size before either call below leaves the view and the renderer with their last
    // good size. A surface of 0x600 is ignored whole, not just its width.
    if (width <= 0 || height <= 0) {
        logWarn("nativeOnSurfaceChanged: surface size %dx%d ignored", width, height);
        return;
    }
    // The view and the renderer each keep their own copy of the size, so both must be updated
    // together. The renderer's part does nothing when no GL context was attached.
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    SurfaceRenderer::resize(width, height);
}

}  // namespace kiln

using kiln::RendererNatives;

extern "C" {

// The VM finds these exports by name: package, class and method are spelled out in the symbol, so
// renaming any of them on one side breaks the link. The jclass parameter marks the native as
// static in Java.
JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeRender(JNIEnv*, jclass) {
    RendererNatives::render();
}

JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint id,
                                                                         jfloat x, jfloat y) {
    RendererNatives::touchesBegin(id, x, y);
}

JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id,
                                                                       jfloat x, jfloat y) {
    RendererNatives::touchesEnd(id, x, y);
}

JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeTouchesMove(JNIEnv* env, jclass,
                                                                        jintArray ids,
                                                                        jfloatArray xs,
                                                                        jfloatArray ys) {
    // Before native init the arrays are not even read: the call is ignored with its line.
    if (!kiln::isNativeReady("nativeTouchesMove"))
        return;
    // The local keeps the vectors alive until touchesMove returns, as only raw pointers into them
    // are passed on.
    const kiln::TouchArrays t = kiln::readTouches(env, ids, xs, ys, "nativeTouchesMove");
    RendererNatives::touchesMove(static_cast<int>(t.ids.size()), t.ids.data(), t.xs.data(),
                                 t.ys.data());
}

JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeTouchesCancel(JNIEnv* env, jclass,
                                                                          jintArray ids,
                                                                          jfloatArray xs,
                                                                          jfloatArray ys) {
    // Checked ahead of readTouches for the same reason as in nativeTouchesMove; otherwise
    // malformed arrays could also log a warning before native init.
    if (!kiln::isNativeReady("nativeTouchesCancel"))
        return;
    const kiln::TouchArrays t = kiln::readTouches(env, ids, xs, ys, "nativeTouchesCancel");
    RendererNatives::touchesCancel(static_cast<int>(t.ids.size()), t.ids.data(), t.xs.data(),
                                   t.ys.data());
}

JNIEXPORT jboolean JNICALL Java_org_kiln_lib_KilnRenderer_nativeKeyDown(JNIEnv*, jclass,
                                                                        jint keyCode) {
    return RendererNatives::keyDown(keyCode) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeOnPause(JNIEnv*, jclass) {
    RendererNatives::pause();
}

JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeOnResume(JNIEnv*, jclass) {
    RendererNatives::resume();
}

JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeOnSurfaceChanged(JNIEnv*, jclass,
                                                                             jint width,
                                                                             jint height) {
    RendererNatives::surfaceChanged(width, height);
}

}  // extern "C"
