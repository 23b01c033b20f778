#pragma once

#include "base/Types.h"

namespace kiln {
class Node;
}
class QELImage;
class ToungeDoctorPhase5;

// The fifth scene's spotlight and the on-screen joystick that steers it: the mouth lies in the
// dark but for the spotlight; a touch that begins on the knob takes the joystick, a move
// within its radius puts the knob under the finger and picks one of eight directions (the
// centre square keeps the last one), and every frame the spotlight moves one step that way,
// never out of the window, until the finger is lifted. The nodes are children of the scene
// layer, owned by the scene graph.
class SpotlightJoystick {
public:
    // Spotlight step per frame along each axis while the joystick is pushed (points).
    static constexpr float kSpotStep = 5.0f;

    explicit SpotlightJoystick(ToungeDoctorPhase5& scene);

    // The pad, the dark mask with the spotlight's rim, and the knob.
    void build();
    void touchBegan(kiln::Vec2 point);
    void touchMoved(kiln::Vec2 point);
    // The knob back in the centre, the spotlight still.
    void touchEnded();
    // One frame: the spotlight moves by spotVelocity while the joystick is held.
    void step();
    // Whether `tool` lies under the spotlight's rim.
    bool lights(const kiln::Node* tool) const;

    // Area of the triangle P1 P2 P3 by Heron's formula.
    static float HeronsFormula(float x1, float y1, float x2, float y2, float x3, float y3);
    // Whether P lies in the triangle P1 P2 P3: works out the four areas and answers false,
    // which leaves the joystick's centre square a dead zone.
    static bool TriangleFormula(float x1, float y1, float x2, float y2, float x3, float y3,
                                float px, float py);

    kiln::Vec2 joystickCentre;
    float joystickRadius = 0.0f;
    kiln::Vec2 spotVelocity;
    bool joystickActive = false;
    QELImage* joystickPad = nullptr;
    QELImage* joystickKnob = nullptr;
    QELImage* spotMask = nullptr;
    QELImage* spotRim = nullptr;

private:
    // The direction of the knob at `p`.
    void steer(kiln::Vec2 p);

    ToungeDoctorPhase5& m_scene;
};
