package org.kiln.lib;

import com.tuvrina.standin.CallLog;

/**
 * Stand-in for the engine's GL renderer. On Android the GL surface calls the lifecycle
 * methods on its GL thread; here the tests call them. Each records the call, then calls the
 * native the way the renderer does.
 */
public final class KilnRenderer {
    private KilnRenderer() {}

    public static void onSurfaceCreated(int width, int height) {
        CallLog.record("KilnRenderer", "onSurfaceCreated", width, height);
        nativeInit(width, height);
    }

    public static void onSurfaceChanged(int width, int height) {
        CallLog.record("KilnRenderer", "onSurfaceChanged", width, height);
        nativeOnSurfaceChanged(width, height);
    }

    public static void onDrawFrame() {
        CallLog.record("KilnRenderer", "onDrawFrame");
        nativeRender();
    }

    public static void onPause() {
        CallLog.record("KilnRenderer", "onPause");
        nativeOnPause();
    }

    public static void onResume() {
        CallLog.record("KilnRenderer", "onResume");
        nativeOnResume();
    }

    public static native void nativeInit(int width, int height);

    public static native void nativeRender();

    public static native void nativeTouchesBegin(int id, float x, float y);

    public static native void nativeTouchesEnd(int id, float x, float y);

    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

    /** True when the engine handled the key (Back = 4, Menu = 82). */
    public static native boolean nativeKeyDown(int keyCode);

    public static native void nativeOnPause();

    public static native void nativeOnResume();

    public static native void nativeOnSurfaceChanged(int width, int height);
}
