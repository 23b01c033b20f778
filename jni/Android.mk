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
    ../Classes/app/AndroidJNI.cpp \
    ../Classes/app/GameApplication.cpp \
    ../Classes/app/Globals.cpp \
    ../Classes/app/GoogleAnalytics.cpp \
    ../Classes/app/QELNavigation.cpp \
    ../Classes/app/SceneFlow.cpp \
    ../Classes/app/demoClass.cpp \
    ../Classes/patient/DesignSpace.cpp \
    ../Classes/patient/HintBoard.cpp \
    ../Classes/patient/PatientNavigation.cpp \
    ../Classes/patient/PatientRig.cpp \
    ../Classes/patient/PatientScene.cpp \
    ../Classes/patient/SceneKit.cpp \
    ../Classes/patient/ToolHands.cpp \
    ../Classes/patient/ToolLoops.cpp \
    ../Classes/patient/ToolTray.cpp \
    ../Classes/scenes/BandAidGlobalView.cpp \
    ../Classes/scenes/FrontEndScreen.cpp \
    ../Classes/scenes/HelloWorld.cpp \
    ../Classes/scenes/Level_Screen.cpp \
    ../Classes/scenes/Phase5Bag.cpp \
    ../Classes/scenes/PlasterBoard.cpp \
    ../Classes/scenes/SplashActivity.cpp \
    ../Classes/scenes/SpotlightJoystick.cpp \
    ../Classes/scenes/Teeth_View.cpp \
    ../Classes/scenes/TongueForks.cpp \
    ../Classes/scenes/Tongue_Cleaner_View.cpp \
    ../Classes/scenes/Tongue_Treatment.cpp \
    ../Classes/scenes/Tongue_View.cpp \
    ../Classes/scenes/ToungeDoctorPhase5.cpp \
    ../Classes/scenes/ToungeDoctorPhase6.cpp \
    ../Classes/toolkit/MenuPanel.cpp \
    ../Classes/toolkit/MenuTouchDown.cpp \
    ../Classes/toolkit/QELAction.cpp \
    ../Classes/toolkit/QELActionEffects.cpp \
    ../Classes/toolkit/QELActionInterval.cpp \
    ../Classes/toolkit/QELActionList.cpp \
    ../Classes/toolkit/QELArray.cpp \
    ../Classes/toolkit/QELBeganMenu.cpp \
    ../Classes/toolkit/QELButton.cpp \
    ../Classes/toolkit/QELButtonImage.cpp \
    ../Classes/toolkit/QELCallFunc.cpp \
    ../Classes/toolkit/QELCallFuncN.cpp \
    ../Classes/toolkit/QELCallFuncND.cpp \
    ../Classes/toolkit/QELCallFuncO.cpp \
    ../Classes/toolkit/QELDelayTime.cpp \
    ../Classes/toolkit/QELEaseBackIn.cpp \
    ../Classes/toolkit/QELEaseBackInOut.cpp \
    ../Classes/toolkit/QELEaseBackOut.cpp \
    ../Classes/toolkit/QELEaseBounce.cpp \
    ../Classes/toolkit/QELEaseBounceIn.cpp \
    ../Classes/toolkit/QELEaseBounceInOut.cpp \
    ../Classes/toolkit/QELEaseBounceOut.cpp \
    ../Classes/toolkit/QELEaseElastic.cpp \
    ../Classes/toolkit/QELEaseElasticIn.cpp \
    ../Classes/toolkit/QELEaseElasticInOut.cpp \
    ../Classes/toolkit/QELEaseElasticOut.cpp \
    ../Classes/toolkit/QELEaseIn.cpp \
    ../Classes/toolkit/QELEaseInOut.cpp \
    ../Classes/toolkit/QELEaseOut.cpp \
    ../Classes/toolkit/QELFadeIn.cpp \
    ../Classes/toolkit/QELFadeOut.cpp \
    ../Classes/toolkit/QELFadeOutBLTiles.cpp \
    ../Classes/toolkit/QELFadeOutDownTiles.cpp \
    ../Classes/toolkit/QELFadeOutTRTiles.cpp \
    ../Classes/toolkit/QELFadeOutUpTiles.cpp \
    ../Classes/toolkit/QELFadeTo.cpp \
    ../Classes/toolkit/QELFlipX3D.cpp \
    ../Classes/toolkit/QELFlipY3D.cpp \
    ../Classes/toolkit/QELFrameAnimation.cpp \
    ../Classes/toolkit/QELHide.cpp \
    ../Classes/toolkit/QELImage.cpp \
    ../Classes/toolkit/QELJumpBy.cpp \
    ../Classes/toolkit/QELJumpTiles3D.cpp \
    ../Classes/toolkit/QELJumpTo.cpp \
    ../Classes/toolkit/QELLayer.cpp \
    ../Classes/toolkit/QELLens3D.cpp \
    ../Classes/toolkit/QELLiquid.cpp \
    ../Classes/toolkit/QELMemoryManagement.cpp \
    ../Classes/toolkit/QELMenuPanel.cpp \
    ../Classes/toolkit/QELMoveBy.cpp \
    ../Classes/toolkit/QELMoveMenu.cpp \
    ../Classes/toolkit/QELMoveTo.cpp \
    ../Classes/toolkit/QELParticle.cpp \
    ../Classes/toolkit/QELRepeat.cpp \
    ../Classes/toolkit/QELRepeatForever.cpp \
    ../Classes/toolkit/QELRipple3D.cpp \
    ../Classes/toolkit/QELRotateBy.cpp \
    ../Classes/toolkit/QELRotateTo.cpp \
    ../Classes/toolkit/QELScaleBy.cpp \
    ../Classes/toolkit/QELScaleTo.cpp \
    ../Classes/toolkit/QELSequence.cpp \
    ../Classes/toolkit/QELShaky3D.cpp \
    ../Classes/toolkit/QELShakyTiles3D.cpp \
    ../Classes/toolkit/QELShatteredTiles3D.cpp \
    ../Classes/toolkit/QELShow.cpp \
    ../Classes/toolkit/QELShuffleTiles.cpp \
    ../Classes/toolkit/QELSpawn.cpp \
    ../Classes/toolkit/QELSplitCols.cpp \
    ../Classes/toolkit/QELSplitRows.cpp \
    ../Classes/toolkit/QELString.cpp \
    ../Classes/toolkit/QELTimer.cpp \
    ../Classes/toolkit/QELTurnOffTiles.cpp \
    ../Classes/toolkit/QELTwirl.cpp \
    ../Classes/toolkit/QELWaves.cpp \
    ../Classes/toolkit/QELWaves3D.cpp \
    ../Classes/toolkit/QELWavesTiles3D.cpp \
    ../Classes/toolkit/SpriteMask.cpp \
    ../Classes/toolkit/StandInArt.cpp \
    ../Classes/toolkit/TouchHold.cpp \
    ../Classes/toolkit/XTLayer.cpp \
    ../engine/actions/Action.cpp \
    ../engine/actions/ActionManager.cpp \
    ../engine/actions/Animate.cpp \
    ../engine/actions/CallFunc.cpp \
    ../engine/actions/Ease.cpp \
    ../engine/actions/Easing.cpp \
    ../engine/actions/Fade.cpp \
    ../engine/actions/GridAction.cpp \
    ../engine/actions/GridEffects.cpp \
    ../engine/actions/Move.cpp \
    ../engine/actions/Repeat.cpp \
    ../engine/actions/Rotate.cpp \
    ../engine/actions/Scale.cpp \
    ../engine/actions/Sequence.cpp \
    ../engine/actions/TileEffects.cpp \
    ../engine/actions/Visibility.cpp \
    ../engine/audio/AudioEngine.cpp \
    ../engine/audio/AudioRecorder.cpp \
    ../engine/audio/EffectTable.cpp \
    ../engine/audio/MixingAudioBackend.cpp \
    ../engine/audio/SoundFiles.cpp \
    ../engine/audio/SoundMixer.cpp \
    ../engine/base/Array.cpp \
    ../engine/base/AutoreleasePool.cpp \
    ../engine/base/Base64.cpp \
    ../engine/base/Engine.cpp \
    ../engine/base/FloatChars.cpp \
    ../engine/base/Log.cpp \
    ../engine/base/NotificationCenter.cpp \
    ../engine/base/Random.cpp \
    ../engine/base/Ref.cpp \
    ../engine/base/String.cpp \
    ../engine/base/Types.cpp \
    ../engine/director/Application.cpp \
    ../engine/director/Director.cpp \
    ../engine/director/GLView.cpp \
    ../engine/director/RenderDeviceAttach.cpp \
    ../engine/director/Transition.cpp \
    ../engine/director/TransitionKinds.cpp \
    ../engine/input/Touch.cpp \
    ../engine/input/TouchDispatcher.cpp \
    ../engine/platform/JavaPlatform.cpp \
    ../engine/platform/JniHelper.cpp \
    ../engine/platform/MessageBox.cpp \
    ../engine/platform/NativeReadiness.cpp \
    ../engine/platform/RendererNatives.cpp \
    ../engine/platform/SurfaceRenderer.cpp \
    ../engine/platform/TextUtf16.cpp \
    ../engine/render/AtlasPacker.cpp \
    ../engine/render/DrawPlan.cpp \
    ../engine/render/DynamicLibrary.cpp \
    ../engine/render/GLApi.cpp \
    ../engine/render/GLContext.cpp \
    ../engine/render/GLRenderer.cpp \
    ../engine/render/GLTextures.cpp \
    ../engine/render/GridBase.cpp \
    ../engine/render/HeadlessGLContext.cpp \
    ../engine/render/NullRenderer.cpp \
    ../engine/render/QuadGeometry.cpp \
    ../engine/render/RenderDevice.cpp \
    ../engine/render/RenderTargetPool.cpp \
    ../engine/render/Renderer.cpp \
    ../engine/render/StaticLayer.cpp \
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
    $(LOCAL_PATH)/../Classes/app \
    $(LOCAL_PATH)/../Classes/toolkit \
    $(LOCAL_PATH)/../Classes/patient \
    $(LOCAL_PATH)/../Classes/scenes \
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
