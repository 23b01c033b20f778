# The app's native library, libtuvrina.so, for the Android NDK (ndk-build). It holds the same
# sources as the desktop build of jni/CMakeLists.txt, less the test probe (NativeProbe.cpp),
# and exports only the JNI entry points. A test (jni_android_mk) checks that the list below
# names every source of the library and nothing else; the build target update_android_mk
# rewrites the list after sources were added or removed.
#
# libpng and pugixml come from prebuilt NDK modules found through NDK_MODULE_PATH
# (third_party/libpng, third_party/pugixml); zlib, the log, the asset manager and the dynamic
# loader are part of the NDK.

LOCAL_PATH := $(call my-dir)

include $(CLEAR_VARS)

LOCAL_MODULE := tuvrina
LOCAL_MODULE_FILENAME := libtuvrina

LOCAL_SRC_FILES := \
    ../Classes/AndroidJNI.cpp \
    ../Classes/BandAidGlobalView.cpp \
    ../Classes/FrontEndScreen.cpp \
    ../Classes/GameApplication.cpp \
    ../Classes/Globals.cpp \
    ../Classes/GoogleAnalytics.cpp \
    ../Classes/HelloWorld.cpp \
    ../Classes/Level_Screen.cpp \
    ../Classes/MenuPanel.cpp \
    ../Classes/MenuTouchDown.cpp \
    ../Classes/PatientScene.cpp \
    ../Classes/QELAction.cpp \
    ../Classes/QELActionEffects.cpp \
    ../Classes/QELActionInterval.cpp \
    ../Classes/QELArray.cpp \
    ../Classes/QELBeganMenu.cpp \
    ../Classes/QELButton.cpp \
    ../Classes/QELButtonImage.cpp \
    ../Classes/QELCallFunc.cpp \
    ../Classes/QELCallFuncN.cpp \
    ../Classes/QELCallFuncND.cpp \
    ../Classes/QELCallFuncO.cpp \
    ../Classes/QELDelayTime.cpp \
    ../Classes/QELEaseBackIn.cpp \
    ../Classes/QELEaseBackInOut.cpp \
    ../Classes/QELEaseBackOut.cpp \
    ../Classes/QELEaseBounce.cpp \
    ../Classes/QELEaseBounceIn.cpp \
    ../Classes/QELEaseBounceInOut.cpp \
    ../Classes/QELEaseBounceOut.cpp \
    ../Classes/QELEaseElastic.cpp \
    ../Classes/QELEaseElasticIn.cpp \
    ../Classes/QELEaseElasticInOut.cpp \
    ../Classes/QELEaseElasticOut.cpp \
    ../Classes/QELEaseIn.cpp \
    ../Classes/QELEaseInOut.cpp \
    ../Classes/QELEaseOut.cpp \
    ../Classes/QELFadeIn.cpp \
    ../Classes/QELFadeOut.cpp \
    ../Classes/QELFadeOutBLTiles.cpp \
    ../Classes/QELFadeOutDownTiles.cpp \
    ../Classes/QELFadeOutTRTiles.cpp \
    ../Classes/QELFadeOutUpTiles.cpp \
    ../Classes/QELFadeTo.cpp \
    ../Classes/QELFlipX3D.cpp \
    ../Classes/QELFlipY3D.cpp \
    ../Classes/QELFrameAnimation.cpp \
    ../Classes/QELHide.cpp \
    ../Classes/QELImage.cpp \
    ../Classes/QELJumpBy.cpp \
    ../Classes/QELJumpTiles3D.cpp \
    ../Classes/QELJumpTo.cpp \
    ../Classes/QELLayer.cpp \
    ../Classes/QELLens3D.cpp \
    ../Classes/QELLiquid.cpp \
    ../Classes/QELMemoryManagement.cpp \
    ../Classes/QELMenuPanel.cpp \
    ../Classes/QELMoveBy.cpp \
    ../Classes/QELMoveMenu.cpp \
    ../Classes/QELMoveTo.cpp \
    ../Classes/QELNavigation.cpp \
    ../Classes/QELParticle.cpp \
    ../Classes/QELRepeat.cpp \
    ../Classes/QELRepeatForever.cpp \
    ../Classes/QELRipple3D.cpp \
    ../Classes/QELRotateBy.cpp \
    ../Classes/QELRotateTo.cpp \
    ../Classes/QELScaleBy.cpp \
    ../Classes/QELScaleTo.cpp \
    ../Classes/QELSequence.cpp \
    ../Classes/QELShaky3D.cpp \
    ../Classes/QELShakyTiles3D.cpp \
    ../Classes/QELShatteredTiles3D.cpp \
    ../Classes/QELShow.cpp \
    ../Classes/QELShuffleTiles.cpp \
    ../Classes/QELSpawn.cpp \
    ../Classes/QELSplitCols.cpp \
    ../Classes/QELSplitRows.cpp \
    ../Classes/QELString.cpp \
    ../Classes/QELTimer.cpp \
    ../Classes/QELTurnOffTiles.cpp \
    ../Classes/QELTwirl.cpp \
    ../Classes/QELWaves.cpp \
    ../Classes/QELWaves3D.cpp \
    ../Classes/QELWavesTiles3D.cpp \
    ../Classes/SplashActivity.cpp \
    ../Classes/SpriteMask.cpp \
    ../Classes/StandInArt.cpp \
    ../Classes/Teeth_View.cpp \
    ../Classes/Tongue_Cleaner_View.cpp \
    ../Classes/Tongue_Treatment.cpp \
    ../Classes/Tongue_View.cpp \
    ../Classes/ToungeDoctorPhase5.cpp \
    ../Classes/ToungeDoctorPhase6.cpp \
    ../Classes/XTLayer.cpp \
    ../Classes/demoClass.cpp \
    ../engine/actions/Action.cpp \
    ../engine/actions/ActionManager.cpp \
    ../engine/actions/Animate.cpp \
    ../engine/actions/CallFunc.cpp \
    ../engine/actions/Ease.cpp \
    ../engine/actions/Easing.cpp \
    ../engine/actions/Fade.cpp \
    ../engine/actions/GridAction.cpp \
    ../engine/actions/GridBase.cpp \
    ../engine/actions/GridEffects.cpp \
    ../engine/actions/Move.cpp \
    ../engine/actions/Repeat.cpp \
    ../engine/actions/Rotate.cpp \
    ../engine/actions/Scale.cpp \
    ../engine/actions/Sequence.cpp \
    ../engine/actions/TileEffects.cpp \
    ../engine/actions/Visibility.cpp \
    ../engine/audio/AudioEngine.cpp \
    ../engine/audio/RecordingAudioBackend.cpp \
    ../engine/base/Array.cpp \
    ../engine/base/AutoreleasePool.cpp \
    ../engine/base/Base64.cpp \
    ../engine/base/Log.cpp \
    ../engine/base/NotificationCenter.cpp \
    ../engine/base/Random.cpp \
    ../engine/base/Ref.cpp \
    ../engine/base/String.cpp \
    ../engine/base/Types.cpp \
    ../engine/director/Application.cpp \
    ../engine/director/Director.cpp \
    ../engine/director/GLView.cpp \
    ../engine/input/Touch.cpp \
    ../engine/input/TouchDispatcher.cpp \
    ../engine/platform/JavaPlatform.cpp \
    ../engine/platform/JniHelper.cpp \
    ../engine/platform/MessageBox.cpp \
    ../engine/platform/NativeReadiness.cpp \
    ../engine/platform/RendererNatives.cpp \
    ../engine/platform/SurfaceRenderer.cpp \
    ../engine/platform/TextUtf16.cpp \
    ../engine/render/DynamicLibrary.cpp \
    ../engine/render/GLApi.cpp \
    ../engine/render/GLContext.cpp \
    ../engine/render/GLRenderer.cpp \
    ../engine/render/HeadlessGLContext.cpp \
    ../engine/render/NullRenderer.cpp \
    ../engine/render/RenderDevice.cpp \
    ../engine/render/RenderTargetPool.cpp \
    ../engine/render/Renderer.cpp \
    ../engine/render/TransitionDrawer.cpp \
    ../engine/scene/Layer.cpp \
    ../engine/scene/LayerColor.cpp \
    ../engine/scene/Menu.cpp \
    ../engine/scene/MenuItem.cpp \
    ../engine/scene/Node.cpp \
    ../engine/scene/ParticleEmitter.cpp \
    ../engine/scene/ParticleSystem.cpp \
    ../engine/scene/RenderTexture.cpp \
    ../engine/scene/Scene.cpp \
    ../engine/scene/Sprite.cpp \
    ../engine/scene/Transition.cpp \
    ../engine/scheduler/Scheduler.cpp \
    ../engine/storage/FileUtils.cpp \
    ../engine/storage/Image.cpp \
    ../engine/storage/NumberText.cpp \
    ../engine/storage/Plist.cpp \
    ../engine/storage/SpriteFrame.cpp \
    ../engine/storage/SpriteFrameCache.cpp \
    ../engine/storage/Texture2D.cpp \
    ../engine/storage/TextureCache.cpp \
    ../engine/storage/UserDefault.cpp \
    NativeInit.cpp \
    main.cpp

LOCAL_C_INCLUDES := \
    $(LOCAL_PATH) \
    $(LOCAL_PATH)/../Classes \
    $(LOCAL_PATH)/../engine

# The analytics tracking identifier is a setting of the app; release builds pass the real
# one: ndk-build TUVRINA_ANALYTICS_TRACKING_ID=UA-...
TUVRINA_ANALYTICS_TRACKING_ID ?= UA-00000000-0

# The desktop build (GCC) turns these warnings into errors; the NDK's clang words some of them
# differently, so here they stay warnings.
LOCAL_CPPFLAGS := \
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast \
    -Woverloaded-virtual -Wsuggest-override -Wnull-dereference -Wdouble-promotion -Wformat=2 \
    -fvisibility=hidden -fvisibility-inlines-hidden \
    -DTUVRINA_ANALYTICS_TRACKING_ID=\"$(TUVRINA_ANALYTICS_TRACKING_ID)\"
LOCAL_CPP_FEATURES := rtti exceptions

# Only JNI_OnLoad and the Java_* natives leave the library.
LOCAL_LDFLAGS := -Wl,--version-script=$(LOCAL_PATH)/exports.map -Wl,--no-undefined
LOCAL_LDLIBS := -llog -landroid -ldl -lz

LOCAL_STATIC_LIBRARIES := png_static pugixml_static

include $(BUILD_SHARED_LIBRARY)

$(call import-module,third_party/libpng)
$(call import-module,third_party/pugixml)
