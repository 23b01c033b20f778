/*
 * Builds menus in two phases, init() and then the items; a failure in either releases the menu and
 * returns null.
 */
#include "QELButton.h"

#include "base/Array.h"

QELButton::~QELButton() = default;

QELButton* QELButton::addOne(kiln::MenuItem* item, kiln::Node* parent, bool place,
                             kiln::Vec2 position) {
    auto* menu = new QELButton();
    if (!menu->init() || !menu->initWithItems(std::vector<kiln::MenuItem*>{item})) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    // A separate flag, because (0, 0) is a valid position as well.
    if (place)
        menu->setPosition(position);
    if (parent)
        parent->addChild(menu);
    return menu;
}

QELButton* QELButton::btnAddWithArray(kiln::Array* items) {
    auto* menu = new QELButton();
    // The || stops at a failed init(), so items only reach an initialised menu.
    if (!menu->init() || !menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}
