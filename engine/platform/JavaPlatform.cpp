/*
 * Asks the Java helper class for platform settings and passes them to the shared FileUtils: a
 * writable folder and, on Android, a reader for packaged assets. Each setting is fetched on its
 * own, so a failure in one leaves the other unaffected. The Java VM must be set in JniHelper
 * beforehand, or the method lookups fail and nothing is applied.
 */
#include "platform/JavaPlatform.h"

#include <string>

#include "base/Log.h"
#include "platform/EngineJavaClasses.h"
#include "platform/JniHelper.h"
#include "storage/FileUtils.h"

#ifdef __ANDROID__
#include <android/asset_manager.h>
#include <android/asset_manager_jni.h>
#endif

namespace kiln {

namespace {

void applyWritablePath() {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, kJavaHelperClass, "getWritablePath",
                                        "()Ljava/lang/String;")) {
        return;
    }
    JniLocalRef<jstring> result(info.env, static_cast<jstring>(info.env->CallStaticObjectMethod(
                                              info.classID(), info.methodID)));
    // An exception must be cleared before the next JNI call, and the result means nothing after
    // one.
    if (JniHelper::clearPendingException(info.env, "getWritablePath"))
        return;
    const std::string folder = JniHelper::jstringToString(info.env, result.get());
    if (folder.empty())
        return;
    FileUtils::getInstance()->setWritablePath(folder);
}

#ifdef __ANDROID__
void applyAssetManager() {
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, kJavaHelperClass, "getAssetManager",
                                        "()Landroid/content/res/AssetManager;")) {
        return;
    }
    JniLocalRef<jobject> local(info.env,
                               info.env->CallStaticObjectMethod(info.classID(), info.methodID));
    if (JniHelper::clearPendingException(info.env, "getAssetManager") || !local)
        return;
    // The native asset manager is valid while its Java object lives: keep that object for
    // the life of the process.
    jobject global = info.env->NewGlobalRef(local.get());
    AAssetManager* manager = global ? AAssetManager_fromJava(info.env, global) : nullptr;
    if (!manager) {
        logError("JNI: the Java asset manager could not be used; packaged assets are unreadable");
        return;
    }
    // The reader keeps a copy of the native pointer, which the global reference above keeps valid.
    FileUtils::getInstance()->setAssetReader(
        [manager](const std::string& path, std::vector<std::uint8_t>& out) {
            AAsset* asset = AAssetManager_open(manager, path.c_str(), AASSET_MODE_BUFFER);
            if (!asset)
                return false;
            const off_t length = AAsset_getLength(asset);
            out.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
            // An empty asset needs no read and succeeds with an empty buffer.
            const int read = out.empty() ? 0 : AAsset_read(asset, out.data(), out.size());
            // Closed before the result is judged, so both outcomes release the asset.
            AAsset_close(asset);
            // A short read counts as a failure: 7 bytes out of 10 clears the buffer rather than
            // handing over a partial file.
            if (read < 0 || static_cast<std::size_t>(read) != out.size()) {
                out.clear();
                return false;
            }
            return true;
        });
}
#endif

}  // namespace

void applyJavaPlatformSettings() {
    applyWritablePath();
#ifdef __ANDROID__
    applyAssetManager();
#endif
}

}  // namespace kiln
