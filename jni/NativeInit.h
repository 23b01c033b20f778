#pragma once

#include <jni.h>

namespace tuvrina {

// What JNI_OnLoad does: hands the Java VM to the engine's JNI support, caches the app's and
// the engine's Java classes while the loading (Java) thread can see them, and returns the
// JNI version the library needs, 1.4.
jint onLoad(JavaVM* vm);

// The renderer's native init with the surface size in pixels. The first time (the director
// has no GL view yet) it sizes the engine's view, creates the one GameApplication and runs
// it, which launches the game. Later calls come after the GL context was recreated: they
// restore the engine's GL state and post "event_come_to_foreground"; no scene is rebuilt.
void nativeInit(int width, int height);

}  // namespace tuvrina
