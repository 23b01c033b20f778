/*
 * Turns the host's launch and its calls by name into direct calls of the library, with each named
 * native run only if its readiness check passes.
 */
#include "HostBridge.h"

#include "AndroidJNI.h"
#include "NativeInit.h"
#include "platform/NativeReadiness.h"

namespace tuvrina::host {

void DirectBridge::launch(int width, int height) {
    tuvrina::nativeInit(width, height);
}

bool DirectBridge::callNative(const std::string& name, const std::optional<std::string>& argument) {
    if (name == "ScaleMyView") {
        // A missing argument is passed on as an empty string.
        if (kiln::isNativeReady("ScaleMyView"))
            AndroidJNI::ScaleMyView(argument.value_or(std::string()));
    } else if (name == "isAdColonyAdAvailable") {
        if (kiln::isNativeReady("isAdColonyAdAvailable"))
            AndroidJNI::isAdColonyAdAvailable();
    } else if (name == "AdColonyVideoShown") {
        if (kiln::isNativeReady("AdColonyVideoShown"))
            AndroidJNI::AdColonyVideoShown();
    } else if (name == "saveShareCallback") {
        if (kiln::isNativeReady("saveShareCallback"))
            AndroidJNI::saveShareCallback();
    } else {
        return false;
    }
    // A known name gives true even when it was not ready and nothing was called.
    return true;
}

}  // namespace tuvrina::host
