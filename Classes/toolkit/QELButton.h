#pragma once

#include <type_traits>
#include <vector>

#include "QELNodeOps.h"
#include "scene/Menu.h"
#include "scene/MenuItem.h"

namespace kiln {
class Array;
}

// The engine menu with the toolkit's vocabulary and nothing overridden; the base of the touch
// menus. Every QELButton is made by a creator below (or by a subclass): an engine menu is not
// one. Creators return autoreleased menus.
class QELButton : public QELNodeOps<kiln::Menu> {
public:
    // Menu holding `item` only, at (x, y), added to `parent`. Further items are accepted and
    // ignored (a menu of one item, as the scenes expect); a null item gives an empty menu.
    template <class... Ignored>
    requires(std::is_convertible_v<Ignored, kiln::MenuItem*>&&...) static QELButton* btnAdd(
        kiln::MenuItem* item, kiln::Node* parent, float x, float y, Ignored... /*ignored*/) {
        return addOne(item, parent, true, kiln::Vec2(x, y));
    }
    // Menu holding `item` only, added to `parent` at the engine's default menu position (the
    // window centre); further items are ignored.
    template <class... Ignored>
    requires(std::is_convertible_v<Ignored, kiln::MenuItem*>&&...) static QELButton* btnAdd(
        kiln::MenuItem* item, kiln::Node* parent, Ignored... /*ignored*/) {
        return addOne(item, parent, false, kiln::Vec2());
    }
    // The same with the parent first.
    template <class... Ignored>
    requires(std::is_convertible_v<Ignored, kiln::MenuItem*>&&...) static QELButton* btnAdd(
        kiln::Node* parent, kiln::MenuItem* item, Ignored... /*ignored*/) {
        return addOne(item, parent, false, kiln::Vec2());
    }
    // Menu holding the menu items of `items` (other objects skipped; null gives an empty
    // menu), added nowhere.
    static QELButton* btnAddWithArray(kiln::Array* items);

    // A disabled menu ignores touches.
    void applyEnabled(bool enabled) { setEnabled(enabled); }
    bool fetchEnable() const { return isEnabled(); }
    // Touch delivery for the menu layer.
    void applyTouchEnabled(bool enabled) { setTouchEnabled(enabled); }
    bool fetchTouchEnable() const { return isTouchEnabled(); }

    // alignItemsHorizontally[WithPadding] and alignItemsVertically[WithPadding] (padding 5 by
    // default) are the engine menu's: items centred on the menu's origin, first leftmost or
    // topmost, each sized by content size times scale.

protected:
    friend struct QELCreateAccess;
    QELButton() = default;
    ~QELButton() override;

private:
    static QELButton* addOne(kiln::MenuItem* item, kiln::Node* parent, bool place,
                             kiln::Vec2 position);
};
