/*
 * Sets the touch rules that make a menu's item fire on touch-down.
 */
#include "MenuTouchDown.h"

MenuTouchDown::MenuTouchDown() {
    setTouchRules({.priority = 0, .swallows = false, .activation = Activation::OnTouchDown});
}
