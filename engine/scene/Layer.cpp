/*
 * Keeps a node's touch and keypad registrations in step with two settings and with whether the
 * node is running. The setters store the setting and act on it at once only while running;
 * otherwise onEnter picks it up. Separate registered flags make repeated adds and removes do
 * nothing, so onExit and the destructor can both remove without checking what was enabled.
 */
#include "scene/Layer.h"

#include "base/SceneHost.h"

namespace kiln {

Layer* Layer::create() {
    Layer* layer = new Layer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

Layer::Layer() {
    m_ignoreAnchorPoint = true;
    m_anchorPoint = Vec2(0.5f, 0.5f);
}

Layer::~Layer() {
    // Normally gone with onExit; a layer freed while still registered must not stay behind
    // as a dangling delegate.
    if (!SceneHost::current())
        return;
    removeTouchDelegate();
    removeKeypadDelegate();
}

bool Layer::init() {
    // Read once here; nothing in this class follows a later change of window size.
    setContentSize(SceneHost::currentWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_touchEnabled == enabled)
        return;
    m_touchEnabled = enabled;
    if (!m_running)
        return;
    if (enabled) {
        addTouchDelegate();
    } else {
        removeTouchDelegate();
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (m_keypadEnabled == enabled)
        return;
    m_keypadEnabled = enabled;
    if (!m_running)
        return;
    if (enabled) {
        addKeypadDelegate();
    } else {
        removeKeypadDelegate();
    }
}

void Layer::registerWithTouchDispatcher() {
    if (TouchDispatcher* dispatcher = SceneHost::currentTouchDispatcher())
        dispatcher->addStandardDelegate(this, 0);
}

bool Layer::touchBegan(Touch* /*touch*/, Event* /*event*/) {
    return false;
}

void Layer::onEnter() {
    // Register before the children enter, so a layer is asked in the order layers entered.
    if (m_touchEnabled)
        addTouchDelegate();
    if (m_keypadEnabled)
        addKeypadDelegate();
    Node::onEnter();
}

void Layer::onExit() {
    removeTouchDelegate();
    removeKeypadDelegate();
    Node::onExit();
}

void Layer::addTouchDelegate() {
    if (m_touchRegistered)
        return;
    // Set before the virtual call, so an override that leads back here cannot register twice. It
    // is set even when there is no dispatcher, so registration is not tried again until a remove
    // clears it.
    m_touchRegistered = true;
    registerWithTouchDispatcher();
}

void Layer::removeTouchDelegate() {
    if (!m_touchRegistered)
        return;
    m_touchRegistered = false;
    // The layer may have registered either way; removing an absent delegate is harmless.
    TouchDispatcher* dispatcher = SceneHost::currentTouchDispatcher();
    if (!dispatcher)
        return;
    // The layer derives from both delegate types, so each cast names the one to take out.
    dispatcher->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    dispatcher->removeDelegate(static_cast<StandardTouchDelegate*>(this));
}

void Layer::addKeypadDelegate() {
    if (m_keypadRegistered)
        return;
    m_keypadRegistered = true;
    if (KeypadDispatcher* dispatcher = SceneHost::currentKeypadDispatcher())
        dispatcher->addDelegate(this);
}

void Layer::removeKeypadDelegate() {
    if (!m_keypadRegistered)
        return;
    m_keypadRegistered = false;
    if (KeypadDispatcher* dispatcher = SceneHost::currentKeypadDispatcher())
        dispatcher->removeDelegate(this);
}

}  // namespace kiln
