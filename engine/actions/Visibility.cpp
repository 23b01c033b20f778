/*
 * Instant actions that set or flip the target's visible flag on update, do nothing without a
 * target, and hold no settings of their own, so clone and reverse just build new objects.
 */
#include "actions/Visibility.h"

#include "scene/Node.h"

namespace kiln {

using detail::autoreleased;

Show* Show::create() {
    return autoreleased(new Show());
}

void Show::update(float /*t*/) {
    if (m_target)
        m_target->setVisible(true);
}

Show* Show::clone() const {
    return create();
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}

void Hide::update(float /*t*/) {
    if (m_target)
        m_target->setVisible(false);
}

Hide* Hide::clone() const {
    return create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return autoreleased(new ToggleVisibility());
}

void ToggleVisibility::update(float /*t*/) {
    // Reads the flag at the moment of the update, so the result depends on earlier changes:
    // visible becomes hidden, and a second run restores it.
    if (m_target)
        m_target->setVisible(!m_target->isVisible());
}

ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}

ToggleVisibility* ToggleVisibility::reverse() const {
    return create();
}

}  // namespace kiln
