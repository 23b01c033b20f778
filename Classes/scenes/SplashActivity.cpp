#include "SplashActivity.h"

#include "GameApplication.h"
#include "SceneFlow.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "demoClass.h"
#include "director/Director.h"
#include "input/Touch.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

bool SplashActivity::init() {
    if (!Layer::init())
        return false;
    setKeypadEnabled(true);
    setTouchEnabled(true);

    m_winSize = kiln::Director::getInstance()->getWinSize();
    demoClass::QELPromotion_HideMoreButton();

    m_scaleX = m_winSize.width / 768.0f;
    m_scaleY = m_winSize.height / 1024.0f;
    // A picture that cannot be loaded has been logged by the texture cache; the scene goes
    // on without it (without the play image the splash simply cannot be left by touch).
    m_splash = kiln::Sprite::create(kSplashImage);
    if (m_splash) {
        m_splash->setPosition(m_winSize.width * 0.5f, m_winSize.height * 0.5f);
        m_splash->setScale(m_scaleX, m_scaleY);
        addChild(m_splash);
    }
    m_play = kiln::Sprite::create(kPlayImage);
    if (m_play) {
        m_play->setPosition(m_winSize.width / 768.0f * 398.0f, m_winSize.height / 1024.0f * 236.0f);
        m_play->setScale(m_scaleX, m_scaleY);
        addChild(m_play);
    }
    return true;
}

void SplashActivity::storeTouchPoint(const kiln::TouchSet& touches) {
    if (touches.empty() || !touches.front())
        return;
    const kiln::Vec2 gl =
        kiln::Director::getInstance()->convertToGL(touches.front()->getLocationInView());
    m_touchPoint = convertToNodeSpace(gl);
}

void SplashActivity::touchesBegan(const kiln::TouchSet& touches, kiln::Event*) {
    storeTouchPoint(touches);
}

void SplashActivity::touchesMoved(const kiln::TouchSet& touches, kiln::Event*) {
    storeTouchPoint(touches);
}

void SplashActivity::touchesEnded(const kiln::TouchSet& touches, kiln::Event*) {
    storeTouchPoint(touches);
    if (!m_play || !m_play->getBoundingBox().containsPoint(m_touchPoint))
        return;
    // The music starts here whatever the sound switch says: at this point of a launch it is
    // always on.
    kiln::AudioEngine* audio = kiln::AudioEngine::getInstance();
    audio->playBackgroundMusic(kMusic, true);
    audio->setBackgroundMusicVolume(GameApplication::kSoundOnVolume);
    SceneFlow::go(SceneId::Splash, SceneMove::Next);
    kiln::logInfo("method called");
}

void SplashActivity::keyBackClicked() {
    Layer::keyBackClicked();
    kiln::logInfo("Open Web View......");
    kiln::logInfo("Back Key Click");
    demoClass::callActivityGetInstance();
}
