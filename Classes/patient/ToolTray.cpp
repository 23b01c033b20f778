/*
 * Builds the bag and the tool buttons, and moves them when the bag opens or closes. A scene fills
 * tools first, then calls build, or buildButtons when it has a bag of its own; both keep the
 * design space that later calls use to turn design points into screen points. After build, toggle
 * flips bagFlag and sends the menus out or back, and closeLid ends the step. Buttons refer to
 * their tools by index, so the order of tools has to stay fixed once they are built.
 */
#include "ToolTray.h"

#include <utility>

#include "MenuTouchDown.h"
#include "QELButton.h"
#include "QELButtonImage.h"
#include "QELEaseBounce.h"
#include "QELMoveMenu.h"
#include "actions/Actions.h"

using kiln::Vec2;

namespace {

// Design x of the bag, where the buttons wait while it is closed.
constexpr float kBagX = 83.0f;
// Screen point where closeLid parks the open lid.
constexpr Vec2 kOpenLidParking{1000000.0f, 620000.0f};

}  // namespace

void ToolTray::build(kiln::Node* scene, const DesignSpace& space, std::function<void()> tapBag) {
    // Kept for toggle, closeLid and flyHome, which are not given a space and so work only after a
    // build.
    m_space = space;
    const float sx = space.sx;
    const float sy = space.sy;
    auto openBag = [tapBag = std::move(tapBag)](kiln::Ref*) { tapBag(); };
    bagButton = DesignSpace::button("setting_close.png", openBag);
    bagButton->setScale(sx, sy);
    bagMenu = QELButton::btnAdd(bagButton, scene, -100.0f * sx, trayY * sy);
    bagMenu->runAction(kiln::moveTo(0.5f, space.point(kBagX, trayY)));
    bagButton->applyEnabled(false);

    bagOpenButton = DesignSpace::button("setting_open.png", openBag);
    bagOpenButton->setScale(sx, sy);
    // The open lid and its dummy start far outside the screen; toggle brings them to the bag's
    // place and closeLid parks them again.
    bagOpenMenu = QELButton::btnAdd(bagOpenButton, scene, 830000.0f * sx, 910000.0f * sy);
    bagOpenButton->applyEnabled(false);

    bagDummyButton = DesignSpace::button("setting_open_dummy.png", openBag);
    bagDummyButton->setScale(sx, sy);
    bagDummyMenu = QELButton::btnAdd(bagDummyButton, scene, 83000.0f * sx, 91000.0f * sy);
    bagDummyButton->applyEnabled(false);

    // Refilled with one entry per tool in the same order, because toggle pairs toolMenus[i] with
    // tools[i].trayX.
    toolMenus.clear();
    for (std::size_t i = 0; i < tools.size(); ++i) {
        PatientTool& tool = tools[i];
        tool.button = makeButton(i, space);
        QELMoveMenu* menu = QELMoveMenu::btnAdd(tool.button, scene, kBagX * sx, trayY * sy);
        if (menu)
            menu->applyHidden(true);
        tool.menu = menu;
        toolMenus.push_back(menu);
    }
}

void ToolTray::buildButtons(kiln::Node* scene, const DesignSpace& space, Vec2 bag, int zOrder) {
    m_space = space;
    // Left empty, so setEnabled and toggle have no tool menus to act on in a scene that uses this
    // build.
    toolMenus.clear();
    for (std::size_t i = 0; i < tools.size(); ++i) {
        PatientTool& tool = tools[i];
        tool.button = makeButton(i, space);
        tool.menu = MenuTouchDown::create(tool.button);
        if (!tool.menu)
            continue;
        tool.menu->setPosition(space.point(bag));
        scene->addChild(tool.menu, zOrder);
        tool.menu->setVisible(false);
        tool.menu->setTouchEnabled(false);
    }
}

QELButtonImage* ToolTray::makeButton(std::size_t index, const DesignSpace& space) {
    QELButtonImage* button =
        DesignSpace::button(tools[index].buttonImage, [this, index](kiln::Ref* sender) {
            if (tools[index].pick)
                tools[index].pick(sender);
        });
    button->applyScale(space.s);
    return button;
}

float ToolTray::toggle() {
    const Vec2 bag = m_space.point(kBagX, trayY);
    if (bagFlag == 1) {
        for (QELButtonImage* button : {bagButton, bagDummyButton, bagOpenButton}) {
            if (button)
                button->applyEnabled(true);
        }
        // Ends flights still under way from the last toggle, so that an old move and its final
        // hide cannot work against the new one.
        for (QELMoveMenu* menu : toolMenus)
            menu->stopAllActions();
        if (bagOpenMenu)
            bagOpenMenu->applyPosition(bag);
        if (bagDummyMenu)
            bagDummyMenu->applyPosition(bag);
        bagFlag = 0;
        for (std::size_t i = 0; i < toolMenus.size(); ++i) {
            // Button i waits 0.1 s times i + 1: the first leaves after 0.1 s, the third after 0.3
            // s. The menu is shown before its wait, while it still lies at the bag.
            const float order = static_cast<float>(i + 1);
            toolMenus[i]->applyAction(
                kiln::sequence(kiln::show(), kiln::delayTime(0.1f * order),
                               QELEaseBounce::applyEaseBounce(
                                   kiln::moveTo(0.3f, m_space.point(tools[i].trayX, trayY)))));
        }
        // With five tools the last button sets off at 0.5 s and its 0.3 s move ends at 0.8 s. A
        // longer tray, or slower steps above, needs a larger value here.
        return 0.8f;
    }
    if (bagOpenMenu)
        bagOpenMenu->applyPosition(bag);
    if (bagDummyMenu)
        bagDummyMenu->applyPosition(bag);
    bagFlag = 1;
    for (QELMoveMenu* menu : toolMenus)
        menu->stopAllActions();
    for (std::size_t i = 0; i < toolMenus.size(); ++i) {
        const float order = static_cast<float>(i + 1);
        // Hiding comes last in the sequence, so each button stays visible until it is back at the
        // bag.
        toolMenus[i]->applyAction(
            kiln::sequence(kiln::delayTime(0.1f * order),
                           QELEaseBounce::applyEaseBounce(kiln::moveTo(0.3f, bag)), kiln::hide()));
    }
    return 1.0f;
}

void ToolTray::closeLid() {
    if (bagMenu)
        bagMenu->applyPosition(m_space.point(kBagX, trayY));
    if (bagOpenMenu)
        bagOpenMenu->applyPosition(kOpenLidParking);
    if (bagDummyMenu)
        bagDummyMenu->applyPosition(kOpenLidParking);
}

void ToolTray::setEnabled(bool enabled) {
    for (QELMoveMenu* menu : toolMenus)
        menu->applyEnabled(enabled);
}

void ToolTray::wobbleButton(std::size_t index) {
    if (index >= tools.size() || !tools[index].button)
        return;
    // A wobble still running from an earlier tap is stopped first, so that two do not overlap on
    // the same button.
    tools[index].button->stopAllActions();
    DesignSpace::jelly(tools[index].button);
}

void ToolTray::blankButton(std::size_t index) {
    if (index >= tools.size() || !tools[index].button)
        return;
    // Both images change, so the slot looks empty while it is pressed as well.
    tools[index].button->changeNormalImage(kBlankButton);
    tools[index].button->changeSelectedImage(kBlankButton);
}

void ToolTray::restoreButton(std::size_t index) {
    wobbleButton(index);
    showButtonImage(index);
}

void ToolTray::showButtonImage(std::size_t index) {
    if (index < tools.size() && tools[index].button) {
        tools[index].button->changeNormalImage(tools[index].buttonImage);
        tools[index].button->changeSelectedImage(tools[index].buttonImage);
    }
}

PatientTool ToolTray::makeTool(const std::string& buttonImage, const std::string& hintImage,
                               float trayX, std::function<void(kiln::Ref*)> pick,
                               PatientHeldFlag held) {
    PatientTool tool;
    tool.buttonImage = buttonImage;
    tool.hintImage = hintImage;
    tool.trayX = trayX;
    tool.pick = std::move(pick);
    tool.held = held;
    return tool;
}

void ToolTray::flyHome(const PatientTool& tool, float duration) const {
    if (!tool.sprite)
        return;
    // The home is a design point and is scaled here; for tools with hideAtHome the hide is chained
    // after the flight, so the sprite is seen all the way.
    kiln::MoveTo* flight = kiln::moveTo(duration, m_space.point(tool.home));
    if (tool.hideAtHome)
        tool.sprite->runAction(kiln::sequence(flight, kiln::hide()));
    else
        tool.sprite->runAction(flight);
}
