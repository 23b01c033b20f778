/*
 * Passes scene navigation on to the kiln::Director singleton. Most operations are a single call;
 * the presentView overload with a transition first wraps the scene and can give up, leaving the
 * running scene in place.
 */
#include "QELNavigation.h"

#include "director/Director.h"
#include "director/Transition.h"

using kiln::Director;

// The engine numbers its stock transitions the same way, so a value passes through as is.
static_assert(static_cast<int>(QELTransition::ZoomFlipVertical) + 1 == kiln::kTransitionKindCount);

void QELNavigation::presentView(kiln::Scene* scene) {
    Director::getInstance()->replaceScene(scene);
}

void QELNavigation::presentView(kiln::Scene* scene, QELTransition transition, float duration) {
    const int kind = static_cast<int>(transition);
    // A cast can put any int into the enum, so -1 or 34 is turned away before it reaches the
    // engine.
    if (kind < 0 || kind >= kiln::kTransitionKindCount)
        return;
    // The director receives the wrapper, which leads to the scene; without a wrapper nothing is
    // replaced.
    kiln::TransitionScene* wrapped = kiln::Transition::create(kind, duration, scene);
    if (!wrapped)
        return;
    Director::getInstance()->replaceScene(wrapped);
}

void QELNavigation::pushView(kiln::Scene* scene) {
    Director::getInstance()->pushScene(scene);
}

void QELNavigation::popView() {
    Director::getInstance()->popScene();
}

void QELNavigation::popToRootView() {
    Director::getInstance()->popToRootScene();
}

void QELNavigation::end() {
    Director::getInstance()->end();
}

void QELNavigation::pause() {
    Director::getInstance()->pause();
}

void QELNavigation::resume() {
    Director::getInstance()->resume();
}
