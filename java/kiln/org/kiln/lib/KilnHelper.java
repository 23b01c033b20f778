package org.kiln.lib;

import com.tuvrina.standin.CallLog;

/** Stand-in for the engine's Java helper: the services the engine asks of the Java side. */
public final class KilnHelper {
    private static String writablePath = "";

    private KilnHelper() {}

    /** The engine's native message box. */
    public static void showDialog(String title, String text) {
        CallLog.record("KilnHelper", "showDialog", title, text);
    }

    /** The app's writable folder; empty leaves the engine's default. */
    public static String getWritablePath() {
        CallLog.record("KilnHelper", "getWritablePath");
        return writablePath;
    }

    /** Set by the tests before the library is loaded. */
    public static void setWritablePath(String path) {
        writablePath = path;
    }
}
