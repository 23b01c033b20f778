#include "TouchHold.h"

#include "input/Touch.h"

void TouchHold::take(const kiln::Touch* touch) {
    if (touch)
        m_id = touch->getId();
}

kiln::TouchSet TouchHold::filter(kiln::TouchPhase phase, const kiln::TouchSet& touches) {
    if (!m_id)
        return touches;
    for (kiln::Touch* touch : touches) {
        if (!touch || touch->getId() != *m_id)
            continue;
        if (phase == kiln::TouchPhase::Ended || phase == kiln::TouchPhase::Cancelled)
            m_id.reset();
        return {touch};
    }
    return {};
}

kiln::TouchSet TouchHold::follow(kiln::TouchPhase phase, const kiln::TouchSet& touches) {
    kiln::TouchSet mine = filter(phase, touches);
    if (phase == kiln::TouchPhase::Began && !m_id && !mine.empty())
        take(mine.front());
    return mine;
}
