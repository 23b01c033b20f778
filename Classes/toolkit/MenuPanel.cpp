/*
 * Sets the touch rules that make a panel's items fire on release.
 */
#include "MenuPanel.h"

MenuPanel::MenuPanel() {
    setTouchRules({.priority = 0, .swallows = false, .activation = Activation::OnRelease});
}
