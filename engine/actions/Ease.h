#pragma once

#include "actions/Action.h"
#include "actions/Easing.h"
#include "base/RefPtr.h"

namespace kiln {

// Runs an interval action along an easing curve (actions/Easing.h): the inner action gets
// update(curve(t)). The duration is the inner action's. Each create returns null (with an
// assertion) for a null action. The reverse eases the reversed inner action with the mirrored
// curve, or is null when the inner action has no reverse.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;

    ActionInterval* getInnerAction() const { return m_inner.get(); }
    // The eased time for t.
    virtual float curve(float t) const = 0;

protected:
    explicit ActionEase(ActionInterval* inner)
        : ActionInterval(inner->getDuration()), m_inner(inner) {}

    RefPtr<ActionInterval> m_inner;
};

// Power easing with a rate (t^rate); the reverse of an in is an out of the same rate (curve
// t^(1/rate)) and the other way round; in-out reverses to in-out.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    float curve(float t) const override { return easing::powerIn(t, m_rate); }
    EaseIn* clone() const override;
    ActionEase* reverse() const override;
    float getRate() const { return m_rate; }

private:
    EaseIn(ActionInterval* a, float rate) : ActionEase(a), m_rate(rate) {}
    float m_rate;
};

class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    float curve(float t) const override { return easing::powerOut(t, m_rate); }
    EaseOut* clone() const override;
    ActionEase* reverse() const override;
    float getRate() const { return m_rate; }

private:
    EaseOut(ActionInterval* a, float rate) : ActionEase(a), m_rate(rate) {}
    float m_rate;
};

class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    float curve(float t) const override { return easing::powerInOut(t, m_rate); }
    EaseInOut* clone() const override;
    ActionEase* reverse() const override;
    float getRate() const { return m_rate; }

private:
    EaseInOut(ActionInterval* a, float rate) : ActionEase(a), m_rate(rate) {}
    float m_rate;
};

// Back easing (overshoot 1.70158); in and out reverse to each other.
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    float curve(float t) const override { return easing::backIn(t); }
    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;

private:
    explicit EaseBackIn(ActionInterval* a) : ActionEase(a) {}
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    float curve(float t) const override { return easing::backOut(t); }
    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;

private:
    explicit EaseBackOut(ActionInterval* a) : ActionEase(a) {}
};

class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* action);
    float curve(float t) const override { return easing::backInOut(t); }
    EaseBackInOut* clone() const override;
    ActionEase* reverse() const override;

private:
    explicit EaseBackInOut(ActionInterval* a) : ActionEase(a) {}
};

// Bounce easing; in and out reverse to each other.
class EaseBounceIn : public ActionEase {
public:
    static EaseBounceIn* create(ActionInterval* action);
    float curve(float t) const override { return easing::bounceIn(t); }
    EaseBounceIn* clone() const override;
    ActionEase* reverse() const override;

private:
    explicit EaseBounceIn(ActionInterval* a) : ActionEase(a) {}
};

class EaseBounceOut : public ActionEase {
public:
    static EaseBounceOut* create(ActionInterval* action);
    float curve(float t) const override { return easing::bounceOut(t); }
    EaseBounceOut* clone() const override;
    ActionEase* reverse() const override;

private:
    explicit EaseBounceOut(ActionInterval* a) : ActionEase(a) {}
};

class EaseBounceInOut : public ActionEase {
public:
    static EaseBounceInOut* create(ActionInterval* action);
    float curve(float t) const override { return easing::bounceInOut(t); }
    EaseBounceInOut* clone() const override;
    ActionEase* reverse() const override;

private:
    explicit EaseBounceInOut(ActionInterval* a) : ActionEase(a) {}
};

// Elastic easing with a period (default 0.3); in and out reverse to each other with the same
// period.
class EaseElasticIn : public ActionEase {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = easing::kElasticPeriod);
    float curve(float t) const override { return easing::elasticIn(t, m_period); }
    EaseElasticIn* clone() const override;
    ActionEase* reverse() const override;
    float getPeriod() const { return m_period; }

private:
    EaseElasticIn(ActionInterval* a, float period) : ActionEase(a), m_period(period) {}
    float m_period;
};

class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = easing::kElasticPeriod);
    float curve(float t) const override { return easing::elasticOut(t, m_period); }
    EaseElasticOut* clone() const override;
    ActionEase* reverse() const override;
    float getPeriod() const { return m_period; }

private:
    EaseElasticOut(ActionInterval* a, float period) : ActionEase(a), m_period(period) {}
    float m_period;
};

class EaseElasticInOut : public ActionEase {
public:
    static EaseElasticInOut* create(ActionInterval* action, float period = easing::kElasticPeriod);
    float curve(float t) const override { return easing::elasticInOut(t, m_period); }
    EaseElasticInOut* clone() const override;
    ActionEase* reverse() const override;
    float getPeriod() const { return m_period; }

private:
    EaseElasticInOut(ActionInterval* a, float period) : ActionEase(a), m_period(period) {}
    float m_period;
};

}  // namespace kiln
