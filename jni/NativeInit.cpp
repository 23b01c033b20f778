#include "NativeInit.h"

#include "GameApplication.h"
#include "GoogleAnalytics.h"
#include "base/NotificationCenter.h"
#include "demoClass.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "platform/EngineJavaClasses.h"
#include "platform/JavaPlatform.h"
#include "platform/JniHelper.h"
#include "platform/SurfaceRenderer.h"

namespace tuvrina {

jint onLoad(JavaVM* vm) {
    kiln::JniHelper::setJavaVM(vm);
    // FindClass on the GL thread would see only the system classes on Android. A class the
    // Java side does not have is simply not cached; calls into it are skipped later.
    for (const char* name : kiln::kEngineJavaClasses)
        kiln::JniHelper::cacheClass(name);
    kiln::JniHelper::cacheClass(demoClass::kActivityClass);
    kiln::JniHelper::cacheClass(demoClass::kAndroidJNIClass);
    kiln::JniHelper::cacheClass(GoogleAnalytics::kBridgeClass);
    kiln::applyJavaPlatformSettings();
    return JNI_VERSION_1_4;
}

void nativeInit(int width, int height) {
    kiln::Director* director = kiln::Director::getInstance();
    if (!director->getOpenGLView()) {
        kiln::GLView::getInstance()->setFrameSize(static_cast<float>(width),
                                                  static_cast<float>(height));
        // The application object lives until the engine is shut down.
        kiln::Application* app = kiln::Application::getInstance();
        if (!app) {
            app = new GameApplication();
            kiln::Application::handToEngine(app);
        }
        app->run();
        // The launch gave the director its view; frames draw into the surface's context.
        kiln::SurfaceRenderer::attach(*director, width, height);
        return;
    }
    // A new GL context: everything the engine kept in the old one is gone. The surface's
    // new framebuffer is taken now; the renderer's GL state, shaders and buffers are made
    // again when the director restores its GL defaults, after the notification.
    kiln::SurfaceRenderer::contextRecreated();
    kiln::NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
    director->setGLDefaultValues();
}

}  // namespace tuvrina
