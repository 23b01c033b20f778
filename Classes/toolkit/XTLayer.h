#pragma once

#include <cstdint>

#include "base/Types.h"
#include "input/TouchDispatcher.h"
#include "scene/Layer.h"

namespace kiln {
class Array;
class Event;
}  // namespace kiln

// Direction of the finger's travel in a swipe (y grows upward).
enum class XTTouchDirection : int {
    Right = 0,  // end x greater than begin x
    Left = 1,
    Down = 2,  // end y smaller than begin y
    Up = 3,
};

// A layer that turns the engine's multi-touch callbacks into the xt operations below: the raw
// phases (with the point of the first touch in the layer's own space, then with the whole
// set) and four gestures of the first touch: tap, double tap, long tap and swipe. Time comes
// from the engine clock, so frame-stepped tests are deterministic.
//
// A subclass enables touches itself (setTouchEnabled(true)). The xt names are overloaded:
// a subclass that overrides one form adds `using XTLayer::xtTouchesBegan;` (and so on) so the
// other form stays visible.
class XTLayer : public kiln::Layer {
public:
    // Raw phases, called for every touch event: first the point form, then the set form.
    virtual void xtTouchesBegan(const kiln::TouchSet& touches, kiln::Event* event);
    virtual void xtTouchesMoved(const kiln::TouchSet& touches, kiln::Event* event);
    virtual void xtTouchesEnded(const kiln::TouchSet& touches, kiln::Event* event);
    virtual void xtTouchesBegan(const kiln::Vec2& point);
    virtual void xtTouchesMoved(const kiln::Vec2& point);
    virtual void xtTouchesEnded(const kiln::Vec2& point);
    // Gestures. A tap and a double tap are reported when the double-tap window (0.25 s after
    // the first tap) closes, at the point where the last touch ended.
    virtual void xtTapGesture(const kiln::Vec2& point);
    virtual void xtDoubleTapGesture(const kiln::Vec2& point);
    virtual void xtLongTapGesture(const kiln::Vec2& point);
    // `distance` in points along the swipe's axis, `speed` in points per millisecond.
    virtual void xtSwipeGesture(XTTouchDirection direction, float distance, float speed);

    // The engine clock in whole milliseconds, modulo 2^32. Differences of two readings taken
    // less than about 49 days apart are right across the wrap when subtracted as unsigned.
    static std::uint32_t millisecondNow();
    // An autoreleased array of the set's touches, in the set's order.
    static kiln::Array* xtAllTouchextromSet(const kiln::TouchSet& touches);
    // Closes the double-tap window (scheduled when the first tap of a window is counted).
    void tapHandler(float dt);

    void touchesBegan(const kiln::TouchSet& touches, kiln::Event* event) override;
    void touchesMoved(const kiln::TouchSet& touches, kiln::Event* event) override;
    void touchesEnded(const kiln::TouchSet& touches, kiln::Event* event) override;

    const char* typeName() const override { return "XTLayer"; }

protected:
    XTLayer() = default;

    // The first touch's location in the layer's node space.
    kiln::Vec2 firstTouchPoint(const kiln::TouchSet& touches) const;

    XTTouchDirection m_swipeDirection = XTTouchDirection::Right;
    // Percent of the window size along the swipe's axis.
    float m_swipeMinimum = 30.0f;
    // Milliseconds.
    float m_swipeTimeLimit = 500.0f;
    float m_longTapTime = 2000.0f;
    float m_doubleTapWindow = 250.0f;
    kiln::Vec2 m_beginPoint;
    kiln::Vec2 m_currentPoint;
    kiln::Vec2 m_previousPoint;
    kiln::Vec2 m_endPoint;
    bool m_moved = false;
    // millisecondNow() at the touch begin, or at the first tap of the double-tap window.
    std::uint32_t m_touchTime = 0;
    int m_tapCount = 0;
};
