/*
 * Classifies each touch sequence from the engine's callbacks and passes the result to overridable
 * hooks. touchesBegan records the start time and point, touchesMoved flags movement, and
 * touchesEnded compares start with end to choose a swipe, a long tap or a counted tap. Swipes and
 * long taps are reported at once, while counted taps wait for tapHandler, which the first of them
 * schedules. The handlers share the member fields, so an end is judged against the latest begin.
 */
#include "XTLayer.h"

#include <cmath>

#include "base/Array.h"
#include "director/Director.h"
#include "input/Touch.h"

// Empty bodies rather than pure virtuals, so a subclass overrides only the hooks it uses.
void XTLayer::xtTouchesBegan(const kiln::TouchSet& /*touches*/, kiln::Event* /*event*/) {}
void XTLayer::xtTouchesMoved(const kiln::TouchSet& /*touches*/, kiln::Event* /*event*/) {}
void XTLayer::xtTouchesEnded(const kiln::TouchSet& /*touches*/, kiln::Event* /*event*/) {}
void XTLayer::xtTouchesBegan(const kiln::Vec2& /*point*/) {}
void XTLayer::xtTouchesMoved(const kiln::Vec2& /*point*/) {}
void XTLayer::xtTouchesEnded(const kiln::Vec2& /*point*/) {}
void XTLayer::xtTapGesture(const kiln::Vec2& /*point*/) {}
void XTLayer::xtDoubleTapGesture(const kiln::Vec2& /*point*/) {}
void XTLayer::xtLongTapGesture(const kiln::Vec2& /*point*/) {}
void XTLayer::xtSwipeGesture(XTTouchDirection /*direction*/, float /*distance*/, float /*speed*/) {}

std::uint32_t XTLayer::millisecondNow() {
    const kiln::ClockTime now = kiln::Director::getInstance()->clockNow();
    // Computed in 64 bits and reduced modulo 2^32, so the wrap is well defined; callers
    // subtract two readings as unsigned and get the right elapsed time across it.
    const std::int64_t milliseconds = now.seconds * 1000 + now.microseconds / 1000;
    return static_cast<std::uint32_t>(milliseconds);
}

kiln::Array* XTLayer::xtAllTouchextromSet(const kiln::TouchSet& touches) {
    kiln::Array* array = kiln::Array::createWithCapacity(touches.size());
    for (kiln::Touch* touch : touches)
        array->addObject(touch);
    return array;
}

kiln::Vec2 XTLayer::firstTouchPoint(const kiln::TouchSet& touches) const {
    // front() needs a non-empty set, which is why the touch handlers return early on an empty one.
    return convertToNodeSpace(touches.front()->getLocation());
}

void XTLayer::touchesBegan(const kiln::TouchSet& touches, kiln::Event* event) {
    if (touches.empty())
        return;
    m_moved = false;
    m_touchTime = millisecondNow();
    m_beginPoint = firstTouchPoint(touches);
    m_previousPoint = m_beginPoint;
    xtTouchesBegan(m_beginPoint);
    xtTouchesBegan(touches, event);
}

void XTLayer::touchesMoved(const kiln::TouchSet& touches, kiln::Event* event) {
    if (touches.empty())
        return;
    // Set by any move event, with no distance threshold; tapHandler then withholds a single tap.
    m_moved = true;
    m_currentPoint = firstTouchPoint(touches);
    xtTouchesMoved(m_currentPoint);
    xtTouchesMoved(touches, event);
}

void XTLayer::touchesEnded(const kiln::TouchSet& touches, kiln::Event* event) {
    if (touches.empty())
        return;
    // Unsigned subtraction: right even when the millisecond count wrapped in between.
    const std::uint32_t elapsedMs = millisecondNow() - m_touchTime;
    const float elapsed = static_cast<float>(elapsedMs);
    m_endPoint = firstTouchPoint(touches);
    const float dx = m_beginPoint.x - m_endPoint.x;
    const float dy = m_beginPoint.y - m_endPoint.y;
    const float absDx = std::fabs(dx);
    const float absDy = std::fabs(dy);
    const kiln::Size window = kiln::Director::getInstance()->getWinSize();

    // A swipe within the same millisecond would divide by zero; it then counts as 1 ms.
    const float speedTime = elapsed > 0.0f ? elapsed : 1.0f;
    // The longer axis decides, and equal distances are no swipe. In a window 1000 wide, going from
    // x 100 to 500 in 200 ms gives dx = -400 and 40 percent, above the default 30: Right, distance
    // 400, speed 2.
    if (absDx > absDy && absDx / window.width * 100.0f > m_swipeMinimum &&
        elapsed < m_swipeTimeLimit) {
        m_swipeDirection = dx < 0.0f ? XTTouchDirection::Right : XTTouchDirection::Left;
        xtSwipeGesture(m_swipeDirection, absDx, absDx / speedTime);
    } else if (absDx < absDy && absDy / window.height * 100.0f > m_swipeMinimum &&
               elapsed < m_swipeTimeLimit) {
        m_swipeDirection = dy < 0.0f ? XTTouchDirection::Up : XTTouchDirection::Down;
        xtSwipeGesture(m_swipeDirection, absDy, absDy / speedTime);
    } else if (elapsed >= m_longTapTime) {
        xtLongTapGesture(m_endPoint);
    } else {
        // Only the first tap opens the window; later ones just raise the count. A drag too short
        // or too slow for a swipe can land here too.
        if (m_tapCount == 0) {
            m_touchTime = millisecondNow();
            schedule(&XTLayer::tapHandler, m_doubleTapWindow / 1000.0f, 1, 0.0f);
        }
        ++m_tapCount;
    }

    xtTouchesEnded(m_endPoint);
    xtTouchesEnded(touches, event);
}

void XTLayer::tapHandler(float /*dt*/) {
    // The timer was scheduled with a repeat, so it is removed on its first firing. Three or more
    // taps report nothing.
    unschedule(&XTLayer::tapHandler);
    const int taps = m_tapCount;
    m_tapCount = 0;
    if (taps == 1) {
        if (!m_moved)
            xtTapGesture(m_endPoint);
    } else if (taps == 2) {
        xtDoubleTapGesture(m_endPoint);
    }
}
