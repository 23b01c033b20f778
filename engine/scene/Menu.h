#pragma once

#include <initializer_list>
#include <vector>

#include "scene/Layer.h"

namespace kiln {

class Array;
class MenuItem;

// A layer of menu items that turns touches into item activations. The engine's rule: the menu
// is a targeted touch delegate at kMenuHandlerPriority that swallows what it claims; it claims
// a touch that begins on an enabled, visible item while the menu is running, enabled and
// visible with all its ancestors; the item is highlighted while the finger is on it and
// activated when the finger is lifted on it. A subclass picks another registration and
// activation phase with setTouchRules; the handlers stay virtual for rules of its own.
class Menu : public Layer {
public:
    enum class State { Waiting, Tracking };

    static constexpr float kDefaultPadding = 5.0f;

    static Menu* create();
    static Menu* createWithItem(MenuItem* item);
    // Null entries are skipped.
    static Menu* createWithItems(std::initializer_list<MenuItem*> items);
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    // The array's menu items; a null array gives an empty menu.
    static Menu* createWithArray(Array* items);

    // Items are added with addChild; other nodes may be added too, but only menu items take
    // touches.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;

    // Places the children in a row (or column) centred on the menu's origin, first leftmost
    // (topmost), `padding` points apart, each child's size being its content size times its
    // scale.
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(kDefaultPadding); }
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVertically() { alignItemsVerticallyWithPadding(kDefaultPadding); }
    void alignItemsVerticallyWithPadding(float padding);

    // A disabled menu claims no touches.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    State getState() const { return m_state; }
    MenuItem* getSelectedItem() const { return m_selectedItem; }

    // The enabled, visible item whose content rectangle contains the touch (converted into
    // the item's own space), the topmost one when several do; null when there is none.
    virtual MenuItem* itemForTouch(Touch* touch);

    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch, Event* event) override;
    void touchMoved(Touch* touch, Event* event) override;
    void touchEnded(Touch* touch, Event* event) override;
    void touchCancelled(Touch* touch, Event* event) override;

    void onExit() override;

    const char* typeName() const override { return "Menu"; }

protected:
    // The touch phase at which an item fires.
    enum class Activation {
        // When the finger is lifted on the item (the engine's rule).
        OnRelease,
        // When the finger comes down on the item; lifting it fires nothing.
        OnTouchDown,
        // When the finger slides off an item (that one fires) or onto another (that one fires
        // too); a plain tap, and lifting the finger, fire nothing.
        OnSlide,
    };
    // How the menu takes touches: its targeted registration with the touch dispatcher and the
    // phase that fires an item. The highlight follows the finger under every rule.
    struct TouchRules {
        int priority = kMenuHandlerPriority;
        bool swallows = true;
        Activation activation = Activation::OnRelease;
    };

    Menu() = default;
    // Called from a subclass's constructor: the registration is made when the menu enters a
    // scene.
    void setTouchRules(const TouchRules& rules) { m_rules = rules; }

    bool init() override;
    bool initWithItems(const std::vector<MenuItem*>& items);
    bool initWithArray(Array* items);

    // Whether a touch may start tracking: waiting, running, enabled, and visible together
    // with every ancestor.
    bool canClaimTouch() const;

    State m_state = State::Waiting;
    // A child of the menu, or null; cleared when that child is removed.
    MenuItem* m_selectedItem = nullptr;
    bool m_enabled = true;

private:
    // Un-highlights the selected item and waits for the next touch; fires nothing.
    void stopTracking();

    TouchRules m_rules;
};

}  // namespace kiln
