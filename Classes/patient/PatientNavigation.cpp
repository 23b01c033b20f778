/*
 * Builds the Next and level buttons of a scene and changes them later through the stored pointers.
 * The build calls also keep the design space and press style that pressNext works with; before
 * them, the later calls find null buttons and do nothing.
 */
#include "PatientNavigation.h"

#include <utility>

#include "QELButton.h"
#include "QELButtonImage.h"
#include "actions/Actions.h"

void PatientNavigation::buildNext(kiln::Node* scene, const DesignSpace& space, kiln::Vec2 itemScale,
                                  std::function<void(kiln::Ref*)> action) {
    buildNext(scene, space, itemScale, std::move(action), NextStyle{});
}

void PatientNavigation::buildNext(kiln::Node* scene, const DesignSpace& space, kiln::Vec2 itemScale,
                                  std::function<void(kiln::Ref*)> action, const NextStyle& style) {
    m_space = space;
    m_nextStyle = style;
    nextButton = DesignSpace::button("setting_next.png", std::move(action));
    nextButton->setScale(itemScale.x, itemScale.y);
    const kiln::Vec2 at = space.point(style.point);
    // With a z given, even 0, btnAdd gets no parent and the menu is added below instead, so it is
    // not added twice.
    nextMenu = QELButton::btnAdd(nextButton, style.zOrder ? nullptr : scene, at.x, at.y);
    if (style.zOrder && nextMenu)
        scene->addChild(nextMenu, *style.zOrder);
}

void PatientNavigation::buildLevel(kiln::Node* scene, const DesignSpace& space,
                                   std::function<void(kiln::Ref*)> action) {
    m_space = space;
    levelButton = DesignSpace::button("setting_menu.png", std::move(action));
    levelButton->applyTag(1001);
    levelButton->setScale(space.sx, 0.8f * space.sy);
    levelMenu = QELButton::btnAdd(levelButton, scene, 70.0f * space.sx, 850.0f * space.sy);
    scene->reorderChild(levelMenu, 100);
}

void PatientNavigation::setShown(bool shown) {
    if (levelButton)
        levelButton->applyHidden(!shown);
    // Only Next has its enabled state changed here; the level button's is left alone, so
    // disableLevel is not undone by showing the controls again.
    if (nextButton) {
        nextButton->applyHidden(!shown);
        nextButton->applyEnabled(shown);
    }
}

void PatientNavigation::pressNext() {
    if (!nextButton)
        return;
    const float s = m_space.s;
    const float step = m_nextStyle.pressStep;
    // With s 2 and factor 1.1 the scale swings between (2.2, 2) and (2, 2.2) and ends at (2, 2),
    // whatever item scale the button was built with.
    const float squashed = m_nextStyle.pressFactor * s;
    if (m_nextStyle.pressStopsFirst)
        nextButton->stopAllActions();
    nextButton->runAction(
        kiln::sequence(kiln::scaleTo(step, squashed, s), kiln::scaleTo(step, s, squashed),
                       kiln::scaleTo(step, squashed, s), kiln::scaleTo(step, s, squashed),
                       kiln::scaleTo(step, s, s)));
}

void PatientNavigation::disableLevel() {
    if (levelButton)
        levelButton->applyEnabled(false);
}
