/*
 * Makes menus through qel::create, so a failed init gives null and leaves the parent untouched.
 */
#include "QELButton.h"

#include "QELCreate.h"
#include "base/Array.h"

QELButton::~QELButton() = default;

QELButton* QELButton::addOne(kiln::MenuItem* item, kiln::Node* parent, bool place,
                             kiln::Vec2 position) {
    QELButton* menu = qel::create<QELButton>([item](QELButton& m) {
        return m.init() && m.initWithItems(std::vector<kiln::MenuItem*>{item});
    });
    if (!menu)
        return nullptr;
    // Without place, position is ignored and the menu stays where its init put it.
    if (place)
        menu->setPosition(position);
    // With a null parent the menu is returned attached to nothing.
    if (parent)
        parent->addChild(menu);
    return menu;
}

QELButton* QELButton::btnAddWithArray(kiln::Array* items) {
    return qel::create<QELButton>(
        [items](QELButton& m) { return m.init() && m.initWithArray(items); });
}
