/*
 * Keeps a finger's start, previous and current positions in view space; the GL getters convert
 * through the director on each call and store no result.
 */
#include "input/Touch.h"

#include "director/Director.h"

namespace kiln {

Touch* Touch::create(int id) {
    Touch* touch = new Touch(id);
    touch->autorelease();
    return touch;
}

Vec2 Touch::getLocation() const {
    return Director::getInstance()->convertToGL(m_point);
}

Vec2 Touch::getPreviousLocation() const {
    return Director::getInstance()->convertToGL(m_previousPoint);
}

Vec2 Touch::getStartLocation() const {
    return Director::getInstance()->convertToGL(m_startPoint);
}

void Touch::setTouchInfo(int id, float viewX, float viewY) {
    m_id = id;
    // Must run before m_point is overwritten: (10, 20) then (15, 20) gives previous (10, 20).
    m_previousPoint = m_started ? m_point : Vec2(viewX, viewY);
    m_point = Vec2(viewX, viewY);
    if (!m_started) {
        m_startPoint = m_point;
        m_started = true;
    }
}

}  // namespace kiln
