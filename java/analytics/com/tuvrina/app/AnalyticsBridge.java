package com.tuvrina.app;

import com.tuvrina.standin.CallLog;

/** Stand-in for the analytics bridge (static methods only). */
public final class AnalyticsBridge {
    private AnalyticsBridge() {}

    public static void setTrackerWithTrackingId(String trackingId) {
        CallLog.record("AnalyticsBridge", "setTrackerWithTrackingId", trackingId);
    }

    public static void sendScreen(String screenName) {
        CallLog.record("AnalyticsBridge", "sendScreen", screenName);
    }
}
