# ndk-build settings for the app's native library (jni/Android.mk).

# Phones and tablets, 32 and 64 bit, and the emulators.
APP_ABI := armeabi-v7a arm64-v8a x86 x86_64
# GLES 2.0, the NDK asset manager and AttachCurrentThread are all there from API level 21.
APP_PLATFORM := android-21
# C++20 with the NDK's libc++, linked into libtuvrina.so (the app has no other native code).
APP_STL := c++_static
APP_CPPFLAGS := -std=c++20
APP_OPTIM := release
