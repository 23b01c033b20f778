#pragma once

#include "actions/Action.h"

namespace kiln {

// Scales the target to `factor` times its scale at the start (per axis).
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor) {
        return create(duration, factor, factor);
    }
    static ScaleBy* create(float duration, float factorX, float factorY);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleBy* clone() const override;
    // A scale by the reciprocal factors; null when a factor is 0.
    ScaleBy* reverse() const override;

protected:
    ScaleBy(float duration, float x, float y) : ActionInterval(duration), m_byX(x), m_byY(y) {}

    float m_byX, m_byY;
    float m_startX = 1.0f, m_startY = 1.0f;
    float m_endX = 1.0f, m_endY = 1.0f;
};

// Scales the target to the given absolute scale (per axis). No reverse.
class ScaleTo : public ScaleBy {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override { return nullptr; }

private:
    ScaleTo(float duration, float x, float y) : ScaleBy(duration, x, y) {}
};

}  // namespace kiln
