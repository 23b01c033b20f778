#pragma once

#include "actions/Action.h"

namespace kiln {

// Waits `duration` seconds doing nothing; its own reverse.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    void update(float /*t*/) override {}
    DelayTime* clone() const override { return create(m_duration); }
    DelayTime* reverse() const override { return create(m_duration); }

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

inline DelayTime* DelayTime::create(float duration) {
    return detail::autoreleased(new DelayTime(duration));
}

}  // namespace kiln
