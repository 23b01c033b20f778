#pragma once

#include "PlasterBoard.h"
#include "demoClass.h"
#include "director/Application.h"
#include "storage/UserDefault.h"

// The game's application object: created once by the renderer's native init, it answers the
// engine's launch, background and foreground callbacks.
class GameApplication : public kiln::Application {
public:
    GameApplication() = default;

    // The launch: the temporaries of writes a kill interrupted in an earlier run removed
    // (kWrittenFiles), analytics tracker, the GL view for the director, the 768 x 1024 exact-fit
    // design resolution, the launch settings ("Scale_Ratio" = 1.0, "Ad_Gravity_Bottom" =
    // false, each flushed), 60 frames a second, then the first scene.
    bool applicationDidFinishLaunching() override;
    // Pauses the director; with sound on, mutes music and effects.
    void applicationDidEnterBackground() override;
    // Resumes the director; with sound on, music and effects go back to 10.0.
    void applicationWillEnterForeground() override;

    // The analytics tracking identifier, a build setting of the app
    // (TUVRINA_ANALYTICS_TRACKING_ID).
    static const char* analyticsTrackingId();

    // Every file the game writes into its files folder, each through a temporary file and a
    // rename: the settings, the picture the share sheet is given and the applied plaster
    // design.
    static constexpr const char* kWrittenFiles[] = {
        kiln::UserDefault::kFileName, demoClass::kShareImageName, PlasterBoard::kSavedDesign};

    static constexpr float kDesignWidth = 768.0f;
    static constexpr float kDesignHeight = 1024.0f;
    // The volume the game uses for "sound on".
    static constexpr float kSoundOnVolume = 10.0f;
};
