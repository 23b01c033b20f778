#pragma once

// Sends touches the way the platform does, to the director's view: design points are converted to
// view pixels with Director::convertToUI and handed to the GL view's touch entry points, so the
// whole path (view, Touch objects, convertToGL, dispatcher, handlers) runs as on the device.
//
//   kiln::test::TouchDriver touch;
//   touch.tap({384, 512});
//   touch.down({100, 100}); touch.move({200, 100}); touch.up({200, 100});
//   touch.down({{0, {10, 10}}, {1, {700, 10}}});   // two fingers at once

#include <initializer_list>
#include <vector>

#include "base/Types.h"
#include "director/Director.h"
#include "director/GLView.h"

namespace kiln::test {

class TouchDriver {
public:
    struct Finger {
        int id = 0;
        Vec2 point;  // design points, y up
    };

    void down(Vec2 point, int id = 0) { send(Phase::Down, {{id, point}}); }
    void move(Vec2 point, int id = 0) { send(Phase::Move, {{id, point}}); }
    void up(Vec2 point, int id = 0) { send(Phase::Up, {{id, point}}); }
    void cancel(Vec2 point, int id = 0) { send(Phase::Cancel, {{id, point}}); }
    // Several fingers in one platform event.
    void down(std::initializer_list<Finger> fingers) { send(Phase::Down, fingers); }
    void move(std::initializer_list<Finger> fingers) { send(Phase::Move, fingers); }
    void up(std::initializer_list<Finger> fingers) { send(Phase::Up, fingers); }

    // Down and up at the same point, with no frame in between.
    void tap(Vec2 point, int id = 0) {
        down(point, id);
        up(point, id);
    }
    // Down at `from`, `moves` evenly spaced moves ending at `to`, up at `to`; no frames.
    void drag(Vec2 from, Vec2 to, int moves = 4, int id = 0) {
        down(from, id);
        for (int i = 1; i <= moves; ++i) {
            const float f = static_cast<float>(i) / static_cast<float>(moves);
            move(from + (to - from) * f, id);
        }
        up(to, id);
    }
    void back() {
        if (GLView* v = view())
            v->handleBackKey();
    }

    // The view pixel a design point lands on.
    static Vec2 toView(Vec2 point) { return Director::getInstance()->convertToUI(point); }

private:
    enum class Phase { Down, Move, Up, Cancel };

    static GLView* view() { return Director::getInstance()->getOpenGLView(); }

    void send(Phase phase, std::initializer_list<Finger> fingers) {
        std::vector<int> ids;
        std::vector<float> xs, ys;
        for (const Finger& f : fingers) {
            const Vec2 p = toView(f.point);
            ids.push_back(f.id);
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
        GLView* v = view();
        if (!v)
            return;
        const int n = static_cast<int>(ids.size());
        switch (phase) {
            case Phase::Down:
                v->handleTouchesBegin(n, ids.data(), xs.data(), ys.data());
                break;
            case Phase::Move:
                v->handleTouchesMove(n, ids.data(), xs.data(), ys.data());
                break;
            case Phase::Up:
                v->handleTouchesEnd(n, ids.data(), xs.data(), ys.data());
                break;
            case Phase::Cancel:
                v->handleTouchesCancel(n, ids.data(), xs.data(), ys.data());
                break;
        }
    }
};

}  // namespace kiln::test
