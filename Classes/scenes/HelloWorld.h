#pragma once

#include "FrontEndScreen.h"
#include "QELSceneCreators.h"
#include "base/Types.h"
#include "scene/Layer.h"

namespace kiln {
class Scene;
}
class QELImage;

// The title scene: the background, the title dropping in and wobbling every 5 s, a pulsing
// Play button, the toy drill rolling in, and a small settings panel at the bottom left with
// the sound switch and the share button (a screenshot of the title handed to the share
// sheet). Play leads to the character selection. The Back key never leaves it.
class HelloWorld : public QELSceneCreators<HelloWorld, FrontEndScreen> {
public:
    // Sound switch, share, then (in every case) Play, for the first touch of the set.
    void touchesBegan(const kiln::TouchSet& touches, kiln::Event* event) override;
    void touchesMoved(const kiln::TouchSet& touches, kiln::Event* event) override;
    void touchesEnded(const kiln::TouchSet& touches, kiln::Event* event) override;
    void keyBackClicked() override;

    // Play: a button sound, the wobble, and the character selection 0.5 s later.
    void Play_Action();
    // Replaces the scene by the character selection.
    void Open_Level(float dt = 0.0f);
    // Shows the cross-promotion button again, 0.5 s after a share started.
    void More_delay(float dt = 0.0f);
    // Turns touches back on, 2.0 s after a share started.
    void TouchEnable(float dt = 0.0f);
    // The title's wobble, every 5.0 s.
    void Tittle_Anim(float dt = 0.0f);
    // The drill rolls in and keeps turning and rocking, 2.0 s after entering.
    void anim(float dt = 0.0f);

    // The scene's sprites (children of the layer; null when an image could not be loaded).
    QELImage* background() const { return m_background; }
    QELImage* title() const { return m_title; }
    QELImage* playButton() const { return m_playButton; }
    QELImage* drill() const { return m_drill; }
    QELImage* soundButton() const { return m_soundButton; }
    QELImage* shareButton() const { return m_shareButton; }
    const kiln::Vec2& lastTouchPoint() const { return m_touchPoint; }

    const char* typeName() const override { return "HelloWorld"; }

    static constexpr const char* kSoundOnImage = "setting_soundon.png";
    static constexpr const char* kSoundOffImage = "setting_soundoff.png";
    static constexpr const char* kButtonSound = "btnpress.mp3";
    static constexpr const char* kPanelSound = "other button.mp3";
    // The screenshot handed to the share sheet, in the writable folder.
    static constexpr const char* kScreenshotFile = "Image_Save.png";

protected:
    friend QELSceneCreators<HelloWorld, FrontEndScreen>;
    friend struct QELCreateAccess;
    HelloWorld() = default;
    bool init() override;

private:
    void buildSettingsPanel();
    void toggleSound();
    void shareScreenshot();

    QELImage* m_title = nullptr;
    QELImage* m_playButton = nullptr;
    QELImage* m_drill = nullptr;
    QELImage* m_soundButton = nullptr;
    QELImage* m_shareButton = nullptr;
    // The last panel button sound, stopped when the switch is pressed again.
    unsigned m_buttonSoundId = 0;
};
