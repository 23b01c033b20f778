#pragma once

#include "actions/Action.h"
#include "base/Types.h"

namespace kiln {

// Moves the target by `delta` points over `duration` seconds, from where it is when the action
// starts.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    // A move by -delta.
    MoveBy* reverse() const override;

protected:
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), m_delta(delta) {}

    Vec2 m_delta;
    Vec2 m_start;
};

// Moves the target to `position` (in its parent's space); the distance is measured when the
// action starts. No reverse.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }

private:
    MoveTo(float duration, const Vec2& position) : MoveBy(duration, Vec2()), m_end(position) {}

    Vec2 m_end;
};

// Moves the target by `delta` in `jumps` parabolic hops of `height` points (measured in y,
// whatever the direction) and lands exactly on start + delta; 0 jumps move in a straight line.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    // A jump by -delta with the same height and count.
    JumpBy* reverse() const override;

protected:
    JumpBy(float duration, const Vec2& delta, float height, int jumps)
        : ActionInterval(duration),
          m_delta(delta),
          m_height(height),
          m_jumps(jumps > 0 ? jumps : 0) {}

    Vec2 m_delta;
    float m_height;
    int m_jumps;
    Vec2 m_start;
};

// Jumps to `position`; the distance is measured at each start. No reverse.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);

    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;
    JumpTo* reverse() const override { return nullptr; }

private:
    JumpTo(float duration, const Vec2& position, float height, int jumps)
        : JumpBy(duration, Vec2(), height, jumps), m_end(position) {}

    Vec2 m_end;
};

}  // namespace kiln
