/*
 * Builds two image buttons placed at one point to form a bag, and animates them with the scene's
 * tool buttons. A tap goes to the scene's BTN_Bag1Action; toggle() then reads bagClosed to send
 * the tools out or bring them back, and leaves a delayed lid callback on closedButton. build()
 * must come before the methods that use the buttons, since those pointers are not checked, and
 * chooseDelays() before startPulses().
 */
#include "Phase5Bag.h"

#include "DesignSpace.h"
#include "QELButton.h"
#include "QELButtonImage.h"
#include "ToungeDoctorPhase5.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "base/Random.h"
#include "scene/Menu.h"

using kiln::Vec2;

Phase5Bag::Phase5Bag(ToungeDoctorPhase5& scene) : m_scene(scene) {}

void Phase5Bag::chooseDelays() {
    // The remainder is 0, 1 or 2. pulse() reads both values when it builds its actions, so a later
    // draw does not alter a pulse already running.
    bagPulseDelayA = 2.0f + static_cast<float>(kiln::Random::next32() % 3u);
    bagPulseDelayB = 2.0f + static_cast<float>(kiln::Random::next32() % 3u);
    bagClosed = true;
}

void Phase5Bag::build() {
    const float sx = m_scene.space.sx;
    const float sy = m_scene.space.sy;
    const Vec2 start = ToungeDoctorPhase5::kBagStart;
    auto tap = [this](kiln::Ref* sender) { m_scene.BTN_Bag1Action(sender); };
    closedButton = DesignSpace::button("setting_close.png", tap);
    openButton = DesignSpace::button("setting_open.png", tap);
    for (QELButtonImage* item : {closedButton, openButton})
        item->applyScale(m_scene.space.s);
    closedMenu = QELButton::btnAdd(closedButton, nullptr, start.x * sx, start.y * sy);
    openMenu = QELButton::btnAdd(openButton, nullptr, start.x * sx, start.y * sy);
    for (QELButton* menu : {closedMenu, openMenu}) {
        if (menu)
            m_scene.addChild(menu, 7);
    }
}

void Phase5Bag::startPulses() {
    // pulse() does not stop an earlier loop, so calling this twice would leave two loops working
    // on the same scale.
    pulse(closedButton);
    pulse(openButton);
}

void Phase5Bag::pulse(kiln::Node* item) {
    // The five scalings take 0.75 s and the last restores the shape. The closing wait runs into
    // the next opening one: with delays 2 and 4 the item rests 6 s between wobbles.
    item->runAction(kiln::repeatForever(kiln::sequence(
        kiln::delayTime(bagPulseDelayA),
        kiln::scaleTo(0.15f, 0.8f * m_scene.space.s, m_scene.space.s),
        kiln::scaleTo(0.15f, m_scene.space.s, 0.8f * m_scene.space.s),
        kiln::scaleTo(0.15f, 0.8f * m_scene.space.s, m_scene.space.s),
        kiln::scaleTo(0.15f, m_scene.space.s, 0.8f * m_scene.space.s),
        kiln::scaleTo(0.15f, m_scene.space.s, m_scene.space.s), kiln::delayTime(bagPulseDelayB))));
}

void Phase5Bag::toggle() {
    SceneKit::audio()->playEffect(SceneKit::kButtonSound);
    for (QELButtonImage* item : {closedButton, openButton}) {
        // On closedButton this also drops a lid callback still waiting from the previous tap, so a
        // quick second tap is not followed by the old one's lid change.
        item->stopAllActions();
        pulse(item);
        // Runs beside the new pulse, whose opening pause of at least 2 s outlasts this 0.2 s
        // press, so the two do not compete for the scale.
        item->runAction(kiln::sequence(kiln::scaleTo(0.1f, 0.8f * m_scene.space.s),
                                       kiln::scaleTo(0.1f, m_scene.space.sx, m_scene.space.sy)));
    }

    m_scene.Bag1_OpenMove_Animation();
    if (bagClosed) {
        for (std::size_t k = 0; k < m_scene.tray.tools.size(); ++k) {
            const PatientTool& tool = m_scene.tray.tools[k];
            kiln::Menu* menu = tool.menu;
            if (!menu)
                continue;
            // An unfinished closing slide ends in hide(), which would make the tool vanish after
            // it had come out.
            menu->stopAllActions();
            menu->setTouchEnabled(true);
            // With the extra 0.1 s below, tool 0 starts at 0.5 s and tool 1 at 0.6 s.
            const float delay = 0.3f + 0.1f * static_cast<float>(k + 1);
            menu->runAction(kiln::sequence(
                kiln::delayTime(delay), kiln::delayTime(0.1f), kiln::show(),
                kiln::easeBackOut(kiln::moveTo(0.7f, m_scene.space.point(tool.home)))));
        }
        for (QELButton* menu : {closedMenu, openMenu}) {
            if (menu)
                menu->runAction(
                    kiln::moveTo(0.3f, m_scene.space.point(ToungeDoctorPhase5::kBagPoint)));
        }
        bagClosed = false;
        closedButton->runAction(kiln::sequence(
            kiln::delayTime(1.7f), kiln::callFunc([this] { m_scene.Bag1_CloseMove_Animation(); })));
    } else {
        for (std::size_t k = 0; k < m_scene.tray.tools.size(); ++k) {
            kiln::Menu* menu = m_scene.tray.tools[k].menu;
            if (!menu)
                continue;
            menu->stopAllActions();
            menu->setTouchEnabled(false);
            // Tool 3, for example, leaves at 0.3 s and is hidden at 1.1 s, ahead of the lid
            // callback at 1.3 s.
            menu->runAction(
                kiln::sequence(kiln::delayTime(0.1f * static_cast<float>(k)),
                               kiln::easeBackIn(kiln::moveTo(
                                   0.7f, m_scene.space.point(ToungeDoctorPhase5::kBagPoint))),
                               kiln::delayTime(0.1f), kiln::hide()));
        }
        bagClosed = true;
        closedButton->runAction(kiln::sequence(
            kiln::delayTime(1.3f), kiln::callFunc([this] { m_scene.Bag1_CloseMove_Animation(); })));
    }
}

void Phase5Bag::showOpening() {
    openButton->changeNormalImage("setting_open_dummy.png");
    openButton->changeSelectedImage("setting_open_dummy.png");
    openButton->applyHidden(false);
    closedButton->changeNormalImage("setting_open.png");
    closedButton->changeSelectedImage("setting_open.png");
}

void Phase5Bag::showClosed() {
    openButton->changeNormalImage("setting_close.png");
    openButton->changeSelectedImage("setting_close.png");
    openButton->applyHidden(true);
    closedButton->changeNormalImage("setting_close.png");
    closedButton->changeSelectedImage("setting_close.png");
}

void Phase5Bag::setEnabled(bool enabled) {
    closedButton->applyEnabled(enabled);
    openButton->applyEnabled(enabled);
}
