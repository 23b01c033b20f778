/*
 * Fixes the panel's touch rules at construction, before a creator initialises the menu.
 */
#include "QELMenuPanel.h"

QELMenuPanel::QELMenuPanel() {
    setTouchRules({.priority = 0, .swallows = false, .activation = Activation::OnSlide});
}
