#pragma once

#include <concepts>
#include <initializer_list>
#include <vector>

#include "QELCreate.h"
#include "scene/MenuItem.h"
#include "scene/Node.h"

namespace kiln {
class Array;
}

// The argument order of a touch menu's btnAdd, or None for a menu without one.
enum class QELBtnAddOrder { None, ParentFirst, ItemFirst };

// The creators the toolkit's touch menus share, written once. `Derived` is the menu class: it
// derives from QELMenuCreators<Derived, Base, order>, befriends it and QELCreateAccess (its
// constructor stays protected) and sets its touch rules in that constructor. `Base` is the engine
// menu or QELButton, whose own btnAdd the menus' btnAdd replaces. Creators return autoreleased
// menus, or null when the menu cannot be initialised (it is then freed). A list of items ends at
// its first null, as a null-terminated argument list does.
template <class Derived, class Base, QELBtnAddOrder kBtnAddOrder = QELBtnAddOrder::None>
class QELMenuCreators : public Base {
public:
    static Derived* create() { return qel::create<Derived>(); }
    // The items given, up to the first null (`create(a, b, nullptr)`).
    template <std::convertible_to<kiln::MenuItem*>... Items>
    static Derived* create(Items... items) {
        return createWithItemList({static_cast<kiln::MenuItem*>(items)...});
    }
    // `item`, then the items of `list` up to the first null.
    static Derived* createWithItems(kiln::MenuItem* item,
                                    const std::vector<kiln::MenuItem*>& list) {
        return qel::create<Derived>([&](Derived& menu) {
            return menu.init() && menu.initWithItems(untilNull(item, list));
        });
    }
    // The array's menu items (other objects are skipped); a null array gives an empty menu.
    static Derived* createWithArray(kiln::Array* array) {
        return qel::create<Derived>(
            [array](Derived& menu) { return menu.init() && menu.initWithArray(array); });
    }

    // A menu of `item` and the further items up to the first null, at (x, y), added to
    // `parent` (when there is one); the parent first or the item first, as the menu class
    // chose.
    template <std::convertible_to<kiln::MenuItem*>... More>
    static Derived* btnAdd(kiln::Node* parent, float x, float y, kiln::MenuItem* item,
                           More... more) requires(kBtnAddOrder == QELBtnAddOrder::ParentFirst) {
        return btnAddWithItemList(parent, x, y, {item, static_cast<kiln::MenuItem*>(more)...});
    }
    template <std::convertible_to<kiln::MenuItem*>... More>
    static Derived* btnAdd(kiln::MenuItem* item, kiln::Node* parent, float x, float y,
                           More... more) requires(kBtnAddOrder == QELBtnAddOrder::ItemFirst) {
        return btnAddWithItemList(parent, x, y, {item, static_cast<kiln::MenuItem*>(more)...});
    }

protected:
    QELMenuCreators() = default;

private:
    static Derived* btnAddWithItemList(kiln::Node* parent, float x, float y,
                                       std::initializer_list<kiln::MenuItem*> items) {
        Derived* menu = createWithItemList(items);
        if (!menu)
            return nullptr;
        menu->setPosition(x, y);
        if (parent)
            parent->addChild(menu);
        return menu;
    }

    static Derived* createWithItemList(std::initializer_list<kiln::MenuItem*> items) {
        if (items.size() == 0)
            return create();
        return createWithItems(*items.begin(),
                               std::vector<kiln::MenuItem*>(items.begin() + 1, items.end()));
    }

    static std::vector<kiln::MenuItem*> untilNull(kiln::MenuItem* first,
                                                  const std::vector<kiln::MenuItem*>& rest) {
        std::vector<kiln::MenuItem*> items;
        if (!first)
            return items;
        items.push_back(first);
        for (kiln::MenuItem* item : rest) {
            if (!item)
                break;
            items.push_back(item);
        }
        return items;
    }
};
