/*
 * Runs the launch sequence and reacts when the app leaves or returns to the foreground. Launch
 * works from leftovers on disk through analytics, view and settings to the splash scene, which
 * comes last so that it starts with all of these in place. The two later callbacks mirror each
 * other, and the global music decides whether they touch the volumes.
 */
#include "GameApplication.h"

#include "Globals.h"
#include "GoogleAnalytics.h"
#include "SplashActivity.h"
#include "audio/AudioEngine.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "storage/FileUtils.h"
#include "storage/UserDefault.h"

#ifndef TUVRINA_ANALYTICS_TRACKING_ID
#error "TUVRINA_ANALYTICS_TRACKING_ID must be defined by the build"
#endif

const char* GameApplication::analyticsTrackingId() {
    return TUVRINA_ANALYTICS_TRACKING_ID;
}

bool GameApplication::applicationDidFinishLaunching() {
    // A kill in the middle of a write leaves its temporary file beside the file; none of them
    // is in use this early in a run.
    const std::string folder = kiln::FileUtils::getInstance()->getWritablePath();
    // With an empty folder the path would be the bare file name, relative to the working
    // directory, so nothing is removed then.
    for (const char* file : kWrittenFiles)
        if (!folder.empty())
            kiln::FileUtils::removeStaleTemporaries(folder + file);

    GoogleAnalytics::setTrackerWithTrackingId(analyticsTrackingId());

    kiln::Director* director = kiln::Director::getInstance();
    kiln::GLView* view = kiln::GLView::getInstance();
    director->setOpenGLView(view);
    // The director draws in 2D only; there is no other projection to choose.
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, kiln::ResolutionPolicy::ExactFit);

    kiln::UserDefault* settings = kiln::UserDefault::getInstance();
    // Written at every launch, so a value stored by an earlier run does not survive.
    settings->setFloatForKey("Scale_Ratio", 1.0f);
    settings->flush();
    settings->setBoolForKey("Ad_Gravity_Bottom", false);
    settings->flush();

    director->setAnimationInterval(1.0 / 60.0);
    director->runWithScene(SplashActivity::scene());
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    kiln::Director::getInstance()->pause();
    // The switch is only read here, never changed, so the return to the foreground can test it
    // again to decide whether to restore the volumes.
    if (music == 1) {
        kiln::AudioEngine* audio = kiln::AudioEngine::getInstance();
        audio->setBackgroundMusicVolume(0.0f);
        audio->setEffectsVolume(0.0f);
    }
}

void GameApplication::applicationWillEnterForeground() {
    kiln::Director::getInstance()->resume();
    if (music == 1) {
        kiln::AudioEngine* audio = kiln::AudioEngine::getInstance();
        audio->setBackgroundMusicVolume(kSoundOnVolume);
        audio->setEffectsVolume(kSoundOnVolume);
    }
}
