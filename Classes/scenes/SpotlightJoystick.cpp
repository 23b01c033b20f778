/*
 * Turns touches on an on-screen pad into a constant per-frame velocity for a spotlight. build()
 * has to run first, because the touch handlers and step() use its nodes unchecked. A touch on the
 * knob sets joystickActive, moves inside the radius let steer() rewrite spotVelocity, and step()
 * adds that velocity to the rim and the mask until touchEnded() clears flag and velocity. Both
 * spotlight nodes start at one point and move together, so they stay aligned.
 */
#include "SpotlightJoystick.h"

#include <cmath>

#include "QELImage.h"
#include "ToungeDoctorPhase5.h"

using kiln::Vec2;

namespace {

// `corner` is the one with the smallest x and y. The edges count as inside, so a point on a shared
// border goes to whichever test in steer() comes first.
bool inSquare(Vec2 p, Vec2 corner, float w) {
    return p.x >= corner.x && p.x <= corner.x + w && p.y >= corner.y && p.y <= corner.y + w;
}

}  // namespace

SpotlightJoystick::SpotlightJoystick(ToungeDoctorPhase5& scene) : m_scene(scene) {}

void SpotlightJoystick::build() {
    const float sx = m_scene.space.sx;
    const float sy = m_scene.space.sy;
    joystickPad = m_scene.space.image(&m_scene, "Joystick_Direction.png", 0, 0, 50);
    joystickPad->applyAnchorPoint(0.5f, 0.5f);
    joystickPad->applyPosition(690 * sx, 870 * sy + 50);
    joystickPad->applyScale(m_scene.space.s);

    spotMask = m_scene.space.image(&m_scene, "Hider_Black.png", 384, 512);
    spotRim = m_scene.space.image(&m_scene, "Hider_Round.png", 384, 512, 45);

    // Radius and centre are read back from the pad, so it has to be placed before this.
    joystickRadius = joystickPad->fetchWidth() * 0.5f * sx;
    joystickCentre = joystickPad->getPosition();
    joystickKnob = m_scene.space.image(&m_scene, "Joystick_Move.png", 0, 0, 50);
    joystickKnob->applyPosition(joystickCentre);
    joystickKnob->applyScale(m_scene.space.s);
    spotVelocity = Vec2(0, 0);
    joystickActive = false;
}

void SpotlightJoystick::touchBegan(Vec2 point) {
    if (joystickKnob->getBoundingBox().containsPoint(point))
        joystickActive = true;
}

void SpotlightJoystick::touchMoved(Vec2 point) {
    if (!joystickActive)
        return;
    const double dx = static_cast<double>(point.x) - static_cast<double>(joystickCentre.x);
    const double dy = static_cast<double>(point.y) - static_cast<double>(joystickCentre.y);
    const double radius = static_cast<double>(joystickRadius);
    // Outside the radius the knob and the velocity keep their last values, so the spotlight goes
    // on in the same direction while the finger strays.
    if (dx * dx + dy * dy < radius * radius) {
        joystickKnob->applyPosition(point);
        steer(point);
    }
}

void SpotlightJoystick::touchEnded() {
    joystickActive = false;
    joystickKnob->applyPosition(joystickCentre);
    spotVelocity = Vec2(0, 0);
}

bool SpotlightJoystick::lights(const kiln::Node* tool) const {
    // Bounding boxes are compared, so a tool in a corner of the rim's rectangle counts too.
    return tool && spotRim && tool->getBoundingBox().intersectsRect(spotRim->getBoundingBox());
}

void SpotlightJoystick::steer(Vec2 p) {
    const Vec2 c = joystickCentre;
    // With a radius of 90, l is 30 and w is 60, which splits the pad into nine cells. A point 10
    // right and 50 up from the centre lies in the upper square and gives (0, 5); one 40 right and
    // 40 up misses the squares and gives (5, 5).
    const float l = joystickRadius * 2.0f / 6.0f;
    const float w = joystickRadius * 2.0f / 3.0f;
    // The direction triangles never match (TriangleFormula answers no); the squares and the
    // corners decide, and the centre square leaves the velocity as it was.
    if (TriangleFormula(c.x, c.y, c.x - l, c.y + l, c.x + l, c.y + l, p.x, p.y) ||
        inSquare(p, Vec2(c.x - l, c.y + l), w)) {
        spotVelocity = Vec2(0, kSpotStep);
    } else if (TriangleFormula(c.x, c.y, c.x - l, c.y - l, c.x + l, c.y - l, p.x, p.y) ||
               inSquare(p, Vec2(c.x - l, c.y - l - w), w)) {
        spotVelocity = Vec2(0, -kSpotStep);
    } else if (TriangleFormula(c.x, c.y, c.x - l, c.y + l, c.x - l, c.y - l, p.x, p.y) ||
               inSquare(p, Vec2(c.x - l - w, c.y - l), w)) {
        spotVelocity = Vec2(-kSpotStep, 0);
    } else if (TriangleFormula(c.x, c.y, c.x + l, c.y + l, c.x + l, c.y - l, p.x, p.y) ||
               inSquare(p, Vec2(c.x + l, c.y - l), w)) {
        spotVelocity = Vec2(kSpotStep, 0);
    } else if (p.x > c.x + l && p.y > c.y + l) {
        spotVelocity = Vec2(kSpotStep, kSpotStep);
    } else if (p.x < c.x - l && p.y > c.y + l) {
        spotVelocity = Vec2(-kSpotStep, kSpotStep);
    } else if (p.x < c.x - l && p.y < c.y - l) {
        spotVelocity = Vec2(-kSpotStep, -kSpotStep);
    } else if (p.x > c.x + l && p.y < c.y - l) {
        spotVelocity = Vec2(kSpotStep, -kSpotStep);
    }
}

void SpotlightJoystick::step() {
    if (!joystickActive || (spotVelocity.x == 0.0f && spotVelocity.y == 0.0f))
        return;
    const Vec2 p = spotRim->getPosition() + spotVelocity;
    // The whole step is dropped when either axis would leave the window, so a diagonal push
    // against an edge stops instead of sliding along it.
    if (p.x < 0.0f || p.y < 0.0f || p.x > m_scene.winSize.width || p.y > m_scene.winSize.height)
        return;
    spotRim->applyPosition(p);
    spotMask->applyPosition(p);
}

float SpotlightJoystick::HeronsFormula(float x1, float y1, float x2, float y2, float x3, float y3) {
    auto side = [](float ax, float ay, float bx, float by) {
        const float dx = ax - bx;
        const float dy = ay - by;
        return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    };
    const float a = side(x1, y1, x2, y2);
    const float b = side(x2, y2, x3, y3);
    const float c = side(x3, y3, x1, y1);
    // Half the perimeter: sides 3, 4 and 5 give h = 6, a product of 6 * 3 * 2 * 1 = 36 and an area
    // of 6.
    const float h = (a + b + c) * 0.5f;
    const float product = h * (h - a) * (h - b) * (h - c);
    return static_cast<float>(std::sqrt(static_cast<double>(product)));
}

bool SpotlightJoystick::TriangleFormula(float x1, float y1, float x2, float y2, float x3, float y3,
                                        float px, float py) {
    const float a1 = HeronsFormula(x1, y1, x2, y2, px, py);
    const float a2 = HeronsFormula(x2, y2, x3, y3, px, py);
    const float a3 = HeronsFormula(x3, y3, x1, y1, px, py);
    const float whole = HeronsFormula(x1, y1, x2, y2, x3, y3);
    // The areas are worked out but never compared: the answer is always no.
    static_cast<void>(a1 + a2 + a3 + whole);
    return false;
}
