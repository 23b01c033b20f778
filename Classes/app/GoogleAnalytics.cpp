#include "GoogleAnalytics.h"

#include "base/Log.h"
#include "platform/JniHelper.h"

namespace {

constexpr const char* kStringArgument = "(Ljava/lang/String;)V";

void callBridge(const char* method, const std::string& argument) {
    kiln::JniMethodInfo info;
    if (!kiln::JniHelper::getStaticMethodInfo(info, GoogleAnalytics::kBridgeClass, method,
                                              kStringArgument)) {
        kiln::logMessage(kiln::LogLevel::Debug, GoogleAnalytics::kLogTag,
                         "Failed to find static method of %s", method);
        return;
    }
    kiln::JniLocalRef<jstring> text(info.env, kiln::JniHelper::newString(info.env, argument));
    info.env->CallStaticVoidMethod(info.classID(), info.methodID, text.get());
    kiln::JniHelper::clearPendingException(info.env, method);
}

}  // namespace

void GoogleAnalytics::setTrackerWithTrackingId(const std::string& trackingId) {
    callBridge("setTrackerWithTrackingId", trackingId);
}

void GoogleAnalytics::sendScreen(const std::string& screenName) {
    kiln::logMessage(kiln::LogLevel::Debug, kLogTag, "called");
    callBridge("sendScreen", screenName);
}
