package com.tuvrina.app;

import com.tuvrina.standin.CallLog;

/** Stand-in for the app's bridge class: natives the Java side calls, and the share sheet. */
public final class AndroidJNI {
    private AndroidJNI() {}

    /** Opens the share sheet with the image saved in the writable folder. */
    public static void SaveImageAndroidJNI(String fileName) {
        CallLog.record("AndroidJNI", "SaveImageAndroidJNI", fileName);
    }

    public static native void isAdColonyAdAvailable();

    public static native void AdColonyVideoShown();

    public static native void saveShareCallback();

    /** Squeezes the running scene to the given percentage (a decimal integer). */
    public static native void ScaleMyView(String percentage);
}
