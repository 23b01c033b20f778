/*
 * Forwards tracking calls to static Java methods through one helper, which logs a failed call and
 * tells the caller nothing, so tracking can't hold up the game's flow.
 */
#include "GoogleAnalytics.h"

#include "base/Log.h"
#include "platform/JniHelper.h"

namespace {

// JNI signature for one String argument and no result; the Java methods must match it or the
// lookup fails.
constexpr const char* kStringArgument = "(Ljava/lang/String;)V";

void callBridge(const char* method, const std::string& argument) {
    if (!kiln::JniHelper::callStaticVoidMethod(GoogleAnalytics::kBridgeClass, method,
                                               kStringArgument, argument)) {
        kiln::logMessage(kiln::LogLevel::Debug, GoogleAnalytics::kLogTag,
                         "Failed to find static method of %s", method);
    }
}

}  // namespace

void GoogleAnalytics::setTrackerWithTrackingId(const std::string& trackingId) {
    callBridge("setTrackerWithTrackingId", trackingId);
}

void GoogleAnalytics::sendScreen(const std::string& screenName) {
    kiln::logMessage(kiln::LogLevel::Debug, kLogTag, "called");
    callBridge("sendScreen", screenName);
}
