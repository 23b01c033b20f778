#pragma once

#include "actions/Action.h"

namespace kiln {

// Rotates the target by `degrees` (clockwise) from its rotation at the start.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    // A rotation by -degrees.
    RotateBy* reverse() const override;

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), m_angle(degrees) {}

    float m_angle;
    float m_start = 0.0f;
};

// Rotates the target to the absolute angle `degrees` the short way round: the start angle is
// brought into (-360, 360) and the turn is at most 180 degrees either way. No reverse.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

private:
    RotateTo(float duration, float degrees) : ActionInterval(duration), m_end(degrees) {}

    float m_end;
    float m_start = 0.0f;
    float m_diff = 0.0f;
};

}  // namespace kiln
