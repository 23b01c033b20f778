/*
 * Builds a layer whose child items react to one finger at a time, and lays those items out in a
 * centred row or column. A touch that passes the claim check moves the menu from Waiting to
 * Tracking; later moves shift the highlight between items, and lifting, cancelling or leaving the
 * scene brings it back to Waiting. The activation rule decides which of these phases fires an
 * item. The selected item is a bare pointer shared by the touch handlers and the removal
 * overrides, so it is updated before callbacks run and cleared when its item goes.
 */
#include "scene/Menu.h"

#include "base/Array.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "base/SceneHost.h"
#include "input/Touch.h"
#include "scene/MenuItem.h"

namespace kiln {

namespace {

// Autoreleases an initialised menu, or frees it when initialisation fails.
Menu* finish(Menu* menu, bool initialised) {
    if (!initialised) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

}  // namespace

Menu* Menu::create() {
    Menu* menu = new Menu();
    return finish(menu, menu->init());
}

Menu* Menu::createWithItem(MenuItem* item) {
    return createWithItems({item});
}

Menu* Menu::createWithItems(std::initializer_list<MenuItem*> items) {
    return createWithItems(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    Menu* menu = new Menu();
    // The && order matters: the base layer must be initialised before items are added, and a
    // failed init adds none.
    return finish(menu, menu->init() && menu->initWithItems(items));
}

Menu* Menu::createWithArray(Array* items) {
    Menu* menu = new Menu();
    return finish(menu, menu->init() && menu->initWithArray(items));
}

bool Menu::init() {
    if (!Layer::init())
        return false;
    const Size window = SceneHost::currentWinSize();
    // A 960 by 640 window gives (480, 320); the align methods then spread items around the menu's
    // own zero point.
    setPosition(Vec2(window.width * 0.5f, window.height * 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    m_enabled = true;
    m_state = State::Waiting;
    m_selectedItem = nullptr;
    setTouchEnabled(true);
    return true;
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    for (MenuItem* item : items) {
        if (item)
            addChild(item);
    }
    return true;
}

bool Menu::initWithArray(Array* items) {
    if (!items)
        return true;
    for (Ref* object : *items) {
        // Objects of other types, and null entries, fail the cast and are skipped without an
        // error.
        if (auto* item = dynamic_cast<MenuItem*>(object))
            addChild(item);
    }
    return true;
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Cleared before the base call, which may drop the last reference to the child. The state is
    // left alone, so a finger still down can go on to another item.
    if (child && child == m_selectedItem)
        m_selectedItem = nullptr;
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildren(bool cleanup) {
    m_selectedItem = nullptr;
    Layer::removeAllChildren(cleanup);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<Node*>& items = getChildren();
    // Starting at minus one padding cancels the extra one the loop adds. Widths 40 and 60 with
    // padding 5 give 105, so x starts at -52.5 and the centres land at -32.5 and 22.5. This
    // presumes that an item's position refers to its centre.
    float total = -padding;
    for (const Node* item : items)
        total += item->getContentSize().width * item->getScaleX() + padding;
    float x = -total / 2.0f;
    for (Node* item : items) {
        const float width = item->getContentSize().width * item->getScaleX();
        item->setPosition(Vec2(x + width / 2.0f, 0.0f));
        x += width + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const std::vector<Node*>& items = getChildren();
    float total = -padding;
    for (const Node* item : items)
        total += item->getContentSize().height * item->getScaleY() + padding;
    // Starts at the top edge and works down, as y points up: heights 20 and 30 with padding 5
    // total 55, giving centres at 17.5 and -12.5.
    float y = total / 2.0f;
    for (Node* item : items) {
        const float height = item->getContentSize().height * item->getScaleY();
        item->setPosition(Vec2(0.0f, y - height / 2.0f));
        y -= height + padding;
    }
}

MenuItem* Menu::itemForTouch(Touch* touch) {
    if (!touch)
        return nullptr;
    const Vec2 location = touch->getLocation();
    const std::vector<Node*>& children = getChildren();
    // Topmost first: the last child drawn is the one the finger sees.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        // The point is taken into the item's space, which undoes its scale and rotation, so it is
        // compared with the unscaled content size.
        const Vec2 local = item->convertToNodeSpace(location);
        const Size size = item->getContentSize();
        if (Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::canClaimTouch() const {
    // Requiring Waiting turns away a second finger while a first is tracked.
    if (m_state != State::Waiting || !m_running || !m_visible || !m_enabled)
        return false;
    for (const Node* ancestor = m_parent; ancestor; ancestor = ancestor->getParent()) {
        if (!ancestor->isVisible())
            return false;
    }
    return true;
}

void Menu::registerWithTouchDispatcher() {
    // Priority and swallowing are read here, so changing them later has no effect until the menu
    // registers again; the activation rule is read on each touch.
    if (TouchDispatcher* dispatcher = SceneHost::currentTouchDispatcher())
        dispatcher->addTargetedDelegate(this, m_rules.priority, m_rules.swallows);
}

bool Menu::touchBegan(Touch* touch, Event* /*event*/) {
    if (!canClaimTouch())
        return false;
    MenuItem* item = itemForTouch(touch);
    if (!item)
        return false;
    // Set before the callback below, so that removing the item there also clears this pointer.
    m_selectedItem = item;
    m_state = State::Tracking;
    item->selected();
    if (m_rules.activation == Activation::OnTouchDown) {
        // The callback may remove the item or the menu itself.
        RefPtr<Menu> keepAlive(this);
        RefPtr<MenuItem> fired(item);
        fired->activate();
    }
    return true;
}

void Menu::touchMoved(Touch* touch, Event* /*event*/) {
    KILN_ASSERT(m_state == State::Tracking, "[Menu ccTouchMoved] -- invalid state");
    MenuItem* under = itemForTouch(touch);
    // Also true when both are null, as when the finger keeps moving outside the items.
    if (under == m_selectedItem)
        return;
    const bool fires = m_rules.activation == Activation::OnSlide;
    // Callbacks may remove items or the menu itself; removing the selected item (or the menu
    // leaving the scene) clears m_selectedItem, which tells the second step that its item is
    // gone.
    RefPtr<Menu> keepAlive(this);
    RefPtr<MenuItem> previous(m_selectedItem);
    RefPtr<MenuItem> next(under);
    // Must come before the callbacks: if the previous item's callback removes the new one,
    // removeChild resets this pointer and the check below fails.
    m_selectedItem = under;
    if (previous) {
        previous->unselected();
        if (fires)
            previous->activate();
    }
    if (next && m_selectedItem == next.get()) {
        next->selected();
        if (fires)
            next->activate();
    }
}

void Menu::touchEnded(Touch* touch, Event* /*event*/) {
    KILN_ASSERT(m_state == State::Tracking, "[Menu ccTouchEnded] -- invalid state");
    // The callback may remove the item or the menu itself.
    RefPtr<Menu> keepAlive(this);
    RefPtr<MenuItem> item(m_selectedItem);
    // Tracking ends before any callback runs, so a callback that removes the menu finds it Waiting
    // and onExit has nothing left to undo.
    m_selectedItem = nullptr;
    m_state = State::Waiting;
    if (!item)
        return;
    item->unselected();
    // Hit-tests again because the finger may lift away from the last move, or the item may have
    // been disabled or hidden since.
    if (m_rules.activation == Activation::OnRelease && itemForTouch(touch) == item.get())
        item->activate();
}

void Menu::touchCancelled(Touch* /*touch*/, Event* /*event*/) {
    KILN_ASSERT(m_state == State::Tracking, "[Menu ccTouchCancelled] -- invalid state");
    stopTracking();
}

void Menu::onExit() {
    // A touch in progress ends with the menu: nothing stays highlighted.
    if (m_state == State::Tracking)
        stopTracking();
    Layer::onExit();
}

void Menu::stopTracking() {
    if (m_selectedItem)
        m_selectedItem->unselected();
    m_selectedItem = nullptr;
    m_state = State::Waiting;
}

}  // namespace kiln
