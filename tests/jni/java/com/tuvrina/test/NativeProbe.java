package com.tuvrina.test;

import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/** The test probe natives of the desktop library: a look inside the running library. */
public final class NativeProbe {
    private NativeProbe() {}

    /** Calls the library's JNI_OnLoad again with the running VM; returns its result. */
    public static native int nativeCallOnLoad();

    /** The library's state as "key=value" lines. */
    public static native String nativeState();

    /** Log lines ("level|tag|text") written since the last call (or since loading). */
    public static native String[] nativeTakeLog();

    /** Records touches and keys the engine delivers (see the "input" state key). */
    public static native void nativeWatchInput();

    /** Sets the folder the app's packaged resources are read from. */
    public static native void nativeSetResourceRoot(String folder);

    /**
     * Makes a new headless GL context current, as the GL surface does before native init;
     * earlier ones stay alive but not current (a context loss). False without GL.
     */
    public static native boolean nativeMakeGLCurrent(int width, int height);

    /** The pixel at (x, y) from the bottom-left of the current context's screen, 0xRRGGBBAA. */
    public static native long nativeReadPixel(int x, int y);

    /** Steps `frames` frames of exactly `dt` seconds. */
    public static native void nativeStep(float dt, int frames);

    /** Sets the global sound switch `music`. */
    public static native void nativeSetMusic(int value);

    /** Sets the audio engine's music and effects volumes. */
    public static native void nativeSetVolumes(float music, float effects);

    /** Starts one bridge operation by name; false for an unknown name. */
    public static native boolean nativeBridge(String operation);

    public static Map<String, String> state() {
        Map<String, String> values = new HashMap<>();
        for (String line : nativeState().split("\n")) {
            int eq = line.indexOf('=');
            if (eq > 0) values.put(line.substring(0, eq), line.substring(eq + 1));
        }
        return values;
    }

    public static List<String> takeLog() {
        return Arrays.asList(nativeTakeLog());
    }
}
