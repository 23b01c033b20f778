#include "HelloWorld.h"

#include "GameApplication.h"
#include "Globals.h"
#include "GoogleAnalytics.h"
#include "QELArray.h"
#include "QELDelayTime.h"
#include "QELEaseBackOut.h"
#include "QELEaseElasticOut.h"
#include "QELEaseInOut.h"
#include "QELFrameAnimation.h"
#include "QELImage.h"
#include "QELJumpBy.h"
#include "QELMemoryManagement.h"
#include "QELMoveTo.h"
#include "QELNavigation.h"
#include "QELRepeatForever.h"
#include "QELRotateBy.h"
#include "QELRotateTo.h"
#include "QELScaleTo.h"
#include "QELSequence.h"
#include "QELString.h"
#include "QELTimer.h"
#include "SceneFlow.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "demoClass.h"
#include "director/Director.h"
#include "input/Touch.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"

namespace {}  // namespace

bool HelloWorld::init() {
    if (!Layer::init())
        return false;
    GoogleAnalytics::sendScreen("Tuvrina_HelloWorld");
    setKeypadEnabled(true);
    setTouchEnabled(true);

    initDesignScale();
    const float b = m_baseScale;

    // Images that cannot be loaded have been logged by the texture cache; the scene goes on
    // without them.
    addMainBackground();

    // The title starts above the top edge and drops in with an elastic bounce.
    m_title = QELImage::imageAdd(this, "title.png", 377.0f, 1500.0f);
    if (m_title) {
        m_title->applyScale(b);
        m_title->applyAction(QELSequence::applyWithTwoActions(
            QELDelayTime::applyDelayTime(1.0f),
            QELEaseElasticOut::applyEaseElasticOut(QELMoveTo::applyMove(2.0f, 377.0f, 689.0f))));
    }

    // Five actions at once. Each frame they are applied in the order started, so the last
    // scaling one wins: the button grows to 1.2 in 0.5 s while it spins once, then keeps
    // pulsing between 1.2 and 1 and hopping.
    m_playButton = QELImage::imageAdd(this, "play.png", 478.0f, 175.0f);
    if (m_playButton) {
        m_playButton->applyScale(0.0f);
        m_playButton->applyAction(
            QELRepeatForever::applyRepeatForever(QELSequence::applyWithTwoActions(
                QELJumpBy::applyJump(0.5f, 0.0f, 0.0f, m_scaleY * 10.0f, 2),
                QELDelayTime::applyDelayTime(1.0f))));
        m_playButton->applyAction(QELSequence::applyWithTwoActions(
            QELDelayTime::applyDelayTime(0.1f),
            QELEaseBackOut::applyAction(QELMoveTo::applyMove(1.5f, 478.0f, 175.0f))));
        m_playButton->applyAction(QELScaleTo::applyScale(1.0f, b));
        m_playButton->applyAction(QELRotateBy::applyRotate(1.0f, 360.0f));
        m_playButton->applyAction(
            QELRepeatForever::applyRepeatForever(QELSequence::applyWithTwoActions(
                QELScaleTo::applyScale(0.5f, b * 1.2f), QELScaleTo::applyScale(0.5f, b))));
    }

    // The drill waits off the left edge until anim() rolls it in.
    m_drill = QELImage::imageAdd(this, "maindril1.png", -200.0f, 555.0f);
    if (m_drill) {
        m_drill->applyScaleX(m_scaleX);
        m_drill->applyScaleY(m_scaleY);
    }

    QELTimer::QELSchedule(this, &HelloWorld::Tittle_Anim, 5.0f);
    QELTimer::QELScheduleOnce(this, &HelloWorld::anim, 2.0f);

    demoClass::QELPromotion_ShowMoreButton();
    demoClass::QELPromotion_ShowHomeScreenPopup(true);

    buildSettingsPanel();
    return true;
}

void HelloWorld::buildSettingsPanel() {
    m_soundButton =
        QELImage::imageAdd(this, music == 1 ? kSoundOnImage : kSoundOffImage, 80.0f, 250.0f);
    if (m_soundButton) {
        m_soundButton->applyScaleX(m_scaleX);
        m_soundButton->applyScaleY(m_scaleY * 0.8f);
    }
    m_shareButton = QELImage::imageAdd(this, "setting_share.png", 180.0f, 250.0f);
    if (m_shareButton) {
        m_shareButton->applyScaleX(m_scaleX);
        m_shareButton->applyScaleY(m_scaleY * 0.8f);
    }
}

void HelloWorld::anim(float) {
    if (!m_drill)
        return;
    m_drill->stopAllActions();
    m_drill->applyAction(
        QELEaseInOut::applyEaseInOut(QELMoveTo::applyMove(1.0f, 169.0f, 555.0f), 2.0f));
    QELArray* frames =
        QELArray::setObjects(QELString::stringWithFormat("maindril%d.png", 1),
                             QELString::stringWithFormat("maindril%d.png", 2), nullptr);
    m_drill->applyAction(
        QELRepeatForever::applyRepeatForever(QELFrameAnimation::applyFrame(0.1f, frames)));
    // QELRotateTo turns by the angle: the drill rocks between +5 and 0 degrees.
    m_drill->applyAction(QELRepeatForever::applyRepeatForever(QELSequence::applyWithTwoActions(
        QELRotateTo::applyRotate(0.5f, 5.0f), QELRotateTo::applyRotate(0.5f, -5.0f))));
}

void HelloWorld::Tittle_Anim(float) {
    if (!m_title)
        return;
    m_title->stopAllActions();
    m_title->applyAction(wobble());
}

void HelloWorld::touchesBegan(const kiln::TouchSet& touches, kiln::Event*) {
    if (touches.empty() || !touches.front())
        return;
    m_touchPoint = glPoint(touches);
    if (contains(m_soundButton, m_touchPoint)) {
        toggleSound();
    } else if (contains(m_shareButton, m_touchPoint)) {
        shareScreenshot();
    }
    // Play is tested in every case, after the share: a touch on both does both.
    if (contains(m_playButton, m_touchPoint))
        Play_Action();
}

void HelloWorld::touchesMoved(const kiln::TouchSet& touches, kiln::Event*) {
    if (touches.empty() || !touches.front())
        return;
    m_touchPoint = glPoint(touches);
    kiln::logInfo("%3.0f  ---  %3.0f", static_cast<double>(m_touchPoint.x),
                  static_cast<double>(m_touchPoint.y));
}

void HelloWorld::touchesEnded(const kiln::TouchSet& touches, kiln::Event*) {
    if (touches.empty() || !touches.front())
        return;
    m_touchPoint = glPoint(touches);
}

void HelloWorld::toggleSound() {
    kiln::AudioEngine* audio = kiln::AudioEngine::getInstance();
    audio->stopEffect(m_buttonSoundId);
    m_buttonSoundId = audio->playEffect(kPanelSound);
    if (music == 1) {
        music = 0;
        audio->setBackgroundMusicVolume(0.0f);
        audio->setEffectsVolume(0.0f);
        m_soundButton->imageChange(kSoundOffImage);
    } else {
        music = 1;
        audio->setBackgroundMusicVolume(GameApplication::kSoundOnVolume);
        audio->setEffectsVolume(GameApplication::kSoundOnVolume);
        m_soundButton->imageChange(kSoundOnImage);
    }
}

void HelloWorld::shareScreenshot() {
    demoClass::QELPromotion_HideMoreButton();
    QELTimer::QELScheduleOnce(this, &HelloWorld::More_delay, 0.5f);
    // No button reacts until the share is well under way.
    setTouchEnabled(false);
    QELTimer::QELScheduleOnce(this, &HelloWorld::TouchEnable, 2.0f);
    kiln::AudioEngine::getInstance()->playEffect(kPanelSound);

    // Textures that sprites still show stay alive with them.
    QELMemoryManagement::releaseAllImageCatch();

    // The picture is the whole window, in design points.
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    kiln::RenderTexture* target =
        kiln::RenderTexture::create(static_cast<int>(win.width / 768.0f * 768.0f),
                                    static_cast<int>(win.height / 1024.0f * 1024.0f));
    bool saved = false;
    if (target) {
        target->setPosition(win.width * 0.5f, win.height * 0.5f);
        // The screenshot shows the title without the Play button.
        if (m_playButton)
            m_playButton->applyHidden(true);
        target->begin();
        target->visitNode(getParent());
        target->end();
        saved = target->saveToFile(kScreenshotFile);
        if (m_playButton)
            m_playButton->applyHidden(false);
    }
    if (!saved) {
        // The engine has logged the cause. The file there (if any) is an older picture:
        // sharing it would report a failure as a success.
        kiln::logWarn("Image not captured: %s could not be written; nothing is shared",
                      kScreenshotFile);
        return;
    }
    kiln::logInfo("Image Captured Successfully");
    demoClass::Open_Share_Sheet();
}

void HelloWorld::Play_Action() {
    kiln::AudioEngine::getInstance()->playEffect(kButtonSound);
    if (m_playButton) {
        m_playButton->stopAllActions();
        m_playButton->applyAction(wobble());
    }
    // Scheduling again while it is pending keeps the first deadline: two quick taps open the
    // character selection once.
    QELTimer::QELScheduleOnce(this, &HelloWorld::Open_Level, 0.5f);
}

void HelloWorld::Open_Level(float) {
    SceneFlow::go(SceneId::Title, SceneMove::Next);
}

void HelloWorld::More_delay(float) {
    demoClass::QELPromotion_ShowMoreButton();
}

void HelloWorld::TouchEnable(float) {
    setTouchEnabled(true);
}

void HelloWorld::keyBackClicked() {
    Layer::keyBackClicked();
    kiln::logInfo("Open Web View......");
    kiln::logInfo("Back Key Click");
    demoClass::callActivityGetInstance();
}
