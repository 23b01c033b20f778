/*
 * Sets the menu's touch rules at construction, before any init runs.
 */
#include "QELBeganMenu.h"

QELBeganMenu::QELBeganMenu() {
    setTouchRules({.priority = 0, .swallows = false, .activation = Activation::OnTouchDown});
}
