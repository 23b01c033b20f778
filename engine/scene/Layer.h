#pragma once

#include "input/TouchDispatcher.h"
#include "scene/Node.h"

namespace kiln {

// A full-window node that can receive touches and the Back key. Its content size is the
// window size; the position places its bottom-left corner; scale and rotation pivot on its
// centre. Touch and keypad registration are kept while the layer is running: enabling them
// on a layer that is not in a scene takes effect when it enters one.
class Layer : public Node,
              public StandardTouchDelegate,
              public TargetedTouchDelegate,
              public KeypadDelegate {
public:
    static Layer* create();

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_keypadEnabled; }

    // Called while the layer is running with touches enabled. The default registers the
    // layer as a standard (multi-touch) delegate at priority 0; override to register as a
    // targeted delegate or at another priority.
    virtual void registerWithTouchDispatcher();

    // Targeted delivery, used only by layers that register for it; the default claims nothing.
    bool touchBegan(Touch* touch, Event* event) override;

    void onEnter() override;
    void onExit() override;

    const char* typeName() const override { return "Layer"; }

protected:
    Layer();
    ~Layer() override;
    bool init() override;

private:
    void addTouchDelegate();
    void removeTouchDelegate();
    void addKeypadDelegate();
    void removeKeypadDelegate();

    bool m_touchEnabled = false;
    bool m_keypadEnabled = false;
    bool m_touchRegistered = false;
    bool m_keypadRegistered = false;
};

}  // namespace kiln
