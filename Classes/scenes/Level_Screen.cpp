/*
 * Runs the patient choice from entry to scene change. Setup starts the panel and Home button
 * animations and a one-shot timer; that timer creates the patients and enables touches. A touch is
 * tested against the Home button and then the patients, and a hit starts an animation plus a
 * delayed callback that asks SceneFlow for the next scene. The chosen number travels in the global
 * choose_char, which is written before the celebration reads it.
 */
#include "Level_Screen.h"

#include "Globals.h"
#include "GoogleAnalytics.h"
#include "QELDelayTime.h"
#include "QELEaseBackInOut.h"
#include "QELEaseBackOut.h"
#include "QELImage.h"
#include "QELMoveTo.h"
#include "SceneFlow.h"

#include "QELNavigation.h"
#include "QELParticle.h"
#include "QELRepeatForever.h"
#include "QELScaleTo.h"
#include "QELSequence.h"

#include "QELTimer.h"

#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "demoClass.h"
#include "director/Director.h"
#include "input/Touch.h"
#include "scene/Scene.h"

namespace {

// The row order fixes the patient number: row 0 is patient 1. Both points are in design
// coordinates, and a start height may differ from the final one, as with baby2.png, which drops
// from 647 to 637 while it slides.
struct PatientPlace {
    const char* image;
    kiln::Vec2 start;
    kiln::Vec2 place;
};

// Every patient starts off the left edge and slides to its place.
constexpr PatientPlace kPatients[Level_Screen::kPatientCount] = {
    {"baby1.png", {-200.0f, 637.0f}, {218.0f, 637.0f}},
    {"baby2.png", {-200.0f, 647.0f}, {527.0f, 637.0f}},
    {"baby3.png", {-200.0f, 294.0f}, {235.0f, 294.0f}},
    {"baby4.png", {-200.0f, 299.0f}, {533.0f, 299.0f}},
};

}  // namespace

bool Level_Screen::init() {
    if (!Layer::init())
        return false;
    GoogleAnalytics::sendScreen("Tuvrina_Level_Screen");
    setKeypadEnabled(true);
    demoClass::ShowFullScreenAd();

    initDesignScale();
    const float b = m_baseScale;

    // Images that cannot be loaded have been logged by the texture cache; the scene goes on
    // without them.
    addMainBackground();

    m_panel = QELImage::imageAdd(this, "level_bg.png", 386.0f, 1500.0f);
    if (m_panel) {
        m_panel->applyScaleX(m_scaleX);
        m_panel->applyScaleY(m_scaleY);
        m_panel->applyAction(
            QELEaseBackInOut::applyAction(QELMoveTo::applyMove(2.0f, 386.0f, 512.0f)));
    }

    m_homeButton = QELImage::imageAdd(this, "levelhome.png", -500.0f, 850.0f);
    if (m_homeButton) {
        m_homeButton->applyScale(b);
        // The wait and the slide put the button in place 4.5 s after entering. The pulse below
        // runs alongside from the start, since it changes only the scale.
        m_homeButton->applyAction(QELSequence::applyWithTwoActions(
            QELDelayTime::applyDelayTime(2.5f),
            QELEaseBackInOut::applyAction(QELMoveTo::applyMove(2.0f, 650.0f, 850.0f))));
        m_homeButton->applyAction(
            QELRepeatForever::applyRepeatForever(QELSequence::applyWithTwoActions(
                QELScaleTo::applyScale(1.0f, b * 1.05f), QELScaleTo::applyScale(1.0f, b))));
    }

    // Far outside the window until the first patient is chosen.
    m_sparkle = QELParticle::particleAdd(this, "level_sel_dent.plist", 54000.0f, 65002.0f);

    // The panel's slide takes 2.0 s, so the patients arrive only once it is in place.
    QELTimer::QELScheduleOnce(this, &Level_Screen::Char_Create, 2.5f);

    demoClass::QELPromotion_ShowMoreButton();
    demoClass::QELPromotion_ShowHomeScreenPopup(false);
    // Touches stay off until Char_Create.
    return true;
}

void Level_Screen::Char_Create(float) {
    setTouchEnabled(true);
    for (int i = 0; i < kPatientCount; ++i) {
        const PatientPlace& p = kPatients[i];
        QELImage* sprite = QELImage::imageAdd(this, p.image, p.start.x, p.start.y);
        m_patients[static_cast<std::size_t>(i)] = sprite;
        // A patient without an image stays null in the array; the box test is then false for it,
        // so it cannot be chosen while the others still work.
        if (!sprite)
            continue;
        sprite->applyScale(m_baseScale);
        sprite->applyAction(QELEaseBackOut::applyAction(QELMoveTo::applyMove(1.0f, p.place)));
    }
}

void Level_Screen::touchesBegan(const kiln::TouchSet& touches, kiln::Event*) {
    if (touches.empty() || !touches.front())
        return;
    m_touchPoint = glPoint(touches);
    if (contains(m_homeButton, m_touchPoint)) {
        kiln::AudioEngine::getInstance()->playEffect(kButtonSound);
        Home_Action();
    }
    // The loop does not stop at a hit: where two boxes overlap, both patients celebrate and the
    // higher number remains in choose_char.
    for (int n = 1; n <= kPatientCount; ++n) {
        if (contains(patient(n), m_touchPoint)) {
            choose_char = n;
            Choose_Char();
        }
    }
}

void Level_Screen::touchesMoved(const kiln::TouchSet& touches, kiln::Event*) {
    if (!touches.empty() && touches.front())
        m_touchPoint = glPoint(touches);
}

void Level_Screen::touchesEnded(const kiln::TouchSet& touches, kiln::Event*) {
    if (!touches.empty() && touches.front())
        m_touchPoint = glPoint(touches);
}

void Level_Screen::Choose_Char() {
    QELImage* chosen = patient(choose_char);
    if (!chosen)
        return;
    // The particles appear where the patient is at this moment, which may be partway through its
    // slide. The member keeps only the newest effect.
    m_celebration = QELParticle::particleAdd(this, "dent_level_part.plist",
                                             chosen->fetchPositionX(), chosen->fetchPositionY());
    if (m_celebration) {
        m_celebration->applyScaleX(m_scaleX);
        m_celebration->applyScaleY(m_scaleY);
    }
    kiln::AudioEngine::getInstance()->playEffect(kChoiceSound);
    // Choosing patients 2 to 4 leaves the sparkle where it is, so after 1 and then 3 it still
    // stands at patient 1.
    if (choose_char == 1 && m_sparkle)
        m_sparkle->applyPosition(229.0f, 599.0f);
    // Ends a slide or an earlier pulse that is still running, so only the new sequence sets the
    // scale.
    chosen->stopAllActions();
    chosen->applyAction(
        QELSequence::applyWithTwoActions(QELScaleTo::applyScale(0.3f, m_baseScale * 1.2f),
                                         QELScaleTo::applyScale(0.3f, m_baseScale)));
    // A second choice within the second keeps the first deadline (only the interval is set
    // again); the teeth scene then opens with the patient chosen last.
    QELTimer::QELScheduleOnce(this, &Level_Screen::Open_Playarea, 1.0f);
}

void Level_Screen::Open_Playarea(float) {
    kiln::logInfo("Your are Entering In Play Area.");
    SceneFlow::go(SceneId::Characters, SceneMove::Next);
}

void Level_Screen::Home_Action() {
    if (m_homeButton) {
        // The endless pulse would otherwise keep setting the scale against the wobble.
        m_homeButton->stopAllActions();
        m_homeButton->applyAction(wobble());
    }
    // The delay equals the wobble's five steps of 0.1 s, so the animation can play out before the
    // scene changes.
    QELTimer::QELScheduleOnce(this, &Level_Screen::Open_level, 0.5f);
}

void Level_Screen::Open_level(float) {
    SceneFlow::go(SceneId::Characters, SceneMove::Home);
}

void Level_Screen::keyBackClicked() {
    // Needs no touch, so it also works during the first 2.5 s, while touches are still off.
    SceneFlow::go(SceneId::Characters, SceneMove::Back);
}
