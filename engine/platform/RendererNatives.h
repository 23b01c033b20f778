#pragma once

namespace kiln {

// What the natives of the engine's Java renderer class (org.kiln.lib.KilnRenderer) do, as
// plain C++ so that a host without a Java VM (the desktop player) drives the library through
// the same entry points. The JNI exports only convert their arguments and call these.
//
// Every operation does nothing until native init has given the director its GL view; the
// first early call of each writes one line ("<native> called before nativeInit; ignored",
// named after the Java native). All run on the GL thread. Positions are in surface pixels,
// y down, as the platform reports them. A position that is not finite is no place: a finger
// going down or moving there is dropped ("<native>: touch <id> at (<x>, <y>) is no place;
// dropped"), one lifted or cancelled there ends where it was last ("...; ended where it
// was"), one line per call, named after its native.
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

    // True when every position of the call is finite; otherwise writes the line above for the
    // first one that is not (named after `native`; `ending`: a lift or a cancel) and returns
    // false.
    static bool finitePlaces(const char* native, bool ending, int count, const int ids[],
                             const float xs[], const float ys[]);
};

}  // namespace kiln
