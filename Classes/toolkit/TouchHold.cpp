#include "TouchHold.h"

#include "director/Director.h"
#include "director/GLView.h"
#include "input/Touch.h"

namespace {

bool touchIsDown(int id) {
    const kiln::GLView* view = kiln::Director::getInstance()->getOpenGLView();
    return !view || view->isTouchDown(id);
}

}  // namespace

bool TouchHold::isHeld() const {
    return m_id && touchIsDown(*m_id);
}

bool TouchHold::isHolder(const kiln::Touch* touch) const {
    return m_id && touch && touch->getId() == *m_id;
}

void TouchHold::take(const kiln::Touch* touch) {
    if (touch)
        m_id = touch->getId();
}

kiln::TouchSet TouchHold::filter(kiln::TouchPhase phase, const kiln::TouchSet& touches) {
    if (!m_id)
        return touches;
    for (kiln::Touch* touch : touches) {
        if (!isHolder(touch))
            continue;
        if (phase == kiln::TouchPhase::Ended || phase == kiln::TouchPhase::Cancelled)
            m_id.reset();
        return {touch};
    }
    // The holding touch has gone without this holder seeing its end (the scene stopped
    // hearing touches meanwhile, or another handler took it): nothing holds any more.
    if (!touchIsDown(*m_id)) {
        m_id.reset();
        return touches;
    }
    return {};
}

kiln::TouchSet TouchHold::follow(kiln::TouchPhase phase, const kiln::TouchSet& touches) {
    kiln::TouchSet mine = filter(phase, touches);
    if (phase == kiln::TouchPhase::Began && !m_id && !mine.empty())
        take(mine.front());
    return mine;
}
