#pragma once

#include <jni.h>

namespace tuvrina {

// What JNI_OnLoad does: hands the Java VM to the engine's JNI support, caches the app's and
// the engine's Java classes while the loading (Java) thread can see them, and returns the
// JNI version the library needs, 1.4.
jint onLoad(JavaVM* vm);

// The renderer's native init with the surface size in pixels, called on the GL thread with
// the surface's GL context current. The first time (the director has no GL view yet) it
// sizes the engine's view, creates the one GameApplication and runs it, which launches the
// game, and then draws through the current context (kiln::SurfaceRenderer; a host that gave
// the director a renderer of its own keeps it). Later calls come after the GL context was
// recreated: they take the new context, post "event_come_to_foreground" and restore the
// engine's GL state; no scene is rebuilt.
//
// Hosts without a Java VM call this (and onLoad with a null VM, or not at all) directly.
void nativeInit(int width, int height);

}  // namespace tuvrina
