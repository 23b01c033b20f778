#pragma once

namespace kiln {

// What the natives of the engine's Java renderer class (org.kiln.lib.KilnRenderer) do, as
// plain C++ so that a host without a Java VM (the desktop player) drives the library through
// the same entry points. The JNI exports only convert their arguments and call these.
//
// Every operation does nothing until native init has given the director its GL view; the
// first early call of each writes one line ("<native> called before nativeInit; ignored",
// named after the Java native). All run on the GL thread. Positions are in surface pixels,
// y down, as the platform reports them.
class RendererNatives {
public:
    RendererNatives() = delete;

    // Android's key codes for the keys the engine handles.
    static constexpr int kKeyCodeBack = 4;
    static constexpr int kKeyCodeMenu = 82;

    // nativeRender: one frame of the director's main loop (measured by the platform clock).
    static void render();
    // nativeTouchesBegin / nativeTouchesEnd: one finger down or up.
    static void touchesBegin(int id, float x, float y);
    static void touchesEnd(int id, float x, float y);
    // nativeTouchesMove / nativeTouchesCancel: every finger of the gesture at once; `count`
    // entries of each array (nothing happens for a count of 0 or less).
    static void touchesMove(int count, const int ids[], const float xs[], const float ys[]);
    static void touchesCancel(int count, const int ids[], const float xs[], const float ys[]);
    // nativeKeyDown: true when the engine handled the key (Back and Menu); other keys are
    // left to the platform.
    static bool keyDown(int keyCode);
    // nativeOnPause / nativeOnResume: the application's background and foreground callbacks.
    static void pause();
    static void resume();
    // nativeOnSurfaceChanged: the surface's new size in pixels; a size that is not positive
    // is ignored with one log line.
    static void surfaceChanged(int width, int height);
};

}  // namespace kiln
