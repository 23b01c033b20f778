/*
 * Makes autoreleased touches, shifts their stored points as new view positions arrive, and
 * converts those points to GL space on each request.
 */
#include "input/Touch.h"

#include "base/SceneHost.h"

namespace kiln {

Touch* Touch::create(int id) {
    Touch* touch = new Touch(id);
    touch->autorelease();
    return touch;
}

namespace {

// Through the director's view; unchanged without a director (as without a view).
Vec2 toGL(const Vec2& viewPoint) {
    const SceneHost* stage = SceneHost::current();
    return stage ? stage->convertToGL(viewPoint) : viewPoint;
}

}  // namespace

Vec2 Touch::getLocation() const {
    return toGL(m_point);
}

Vec2 Touch::getPreviousLocation() const {
    return toGL(m_previousPoint);
}

Vec2 Touch::getStartLocation() const {
    return toGL(m_startPoint);
}

void Touch::setTouchInfo(int id, float viewX, float viewY) {
    m_id = id;
    // Takes the old point before the next line overwrites it; view x values 10, 14, 20 give
    // previous values 10, 10, 14.
    m_previousPoint = m_started ? m_point : Vec2(viewX, viewY);
    m_point = Vec2(viewX, viewY);
    if (!m_started) {
        m_startPoint = m_point;
        m_started = true;
    }
}

}  // namespace kiln
