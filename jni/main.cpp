// The library's entry points from the Java side: JNI_OnLoad and the native init of the
// engine's renderer class (org.kiln.lib.KilnRenderer).

#include <jni.h>

#include "NativeInit.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    return tuvrina::onLoad(vm);
}

JNIEXPORT void JNICALL Java_org_kiln_lib_KilnRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                 jint height) {
    tuvrina::nativeInit(width, height);
}

}  // extern "C"
