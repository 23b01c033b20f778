#pragma once

#include <string>

// Screen tracking through the Java side's analytics bridge: each operation calls the static
// method of the same name on the bridge class. A missing class or method skips the call
// with a debug line (tag "GoogleAnalyticsJni").
class GoogleAnalytics {
public:
    GoogleAnalytics() = delete;

    // The analytics bridge class on the Java side (static methods only).
    static constexpr const char* kBridgeClass = "com/tuvrina/app/AnalyticsBridge";
    static constexpr const char* kLogTag = "GoogleAnalyticsJni";

    // static setTrackerWithTrackingId(String)
    static void setTrackerWithTrackingId(const std::string& trackingId);
    // static sendScreen(String); the screen name is "Tuvrina_" and the scene's class name.
    static void sendScreen(const std::string& screenName);
};
