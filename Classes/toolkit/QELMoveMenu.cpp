/*
 * Configures the menu at construction: priority 0, no swallowing, activation on touch-down.
 */
#include "QELMoveMenu.h"

QELMoveMenu::QELMoveMenu() {
    setTouchRules({.priority = 0, .swallows = false, .activation = Activation::OnTouchDown});
}
