/*
 * Deforms a target's grid by computing every vertex afresh on each update from its original
 * position, so offsets do not build up from frame to frame. GridAction::startWithTarget supplies
 * the grid and stop drops it; without one, update returns at once. Apart from Shaky3D, which draws
 * random numbers, the shape follows from the progress, the settings and the original vertices. The
 * wave effects, the ripple and the twirl read the amplitude rate on each update, so a change
 * during a run shows at the next one.
 */
#include "actions/GridEffects.h"

#include <cmath>

namespace kiln {

using detail::autoreleased;

namespace {

constexpr float kTwoPi = 2.0f * kPi;

// Calls f(i, j, original) for every vertex of a Grid3D and stores what it returns.
template <class F>
void eachVertex(GridBase& grid, F&& f) {
    const GridSize size = grid.gridSize();
    // Both bounds are inclusive because vertices are cell corners: a 4 by 3 grid has 5 * 4 = 20 of
    // them.
    for (int j = 0; j <= size.y; ++j) {
        for (int i = 0; i <= size.x; ++i)
            grid.setVertex(i, j, f(i, j, grid.originalVertex(i, j)));
    }
}

}  // namespace

// ---- Shaky3D ----

Shaky3D* Shaky3D::create(float duration, GridSize gridSize, int range, bool shakeZ,
                         std::uint32_t seed) {
    return autoreleased(new Shaky3D(duration, gridSize, range, shakeZ, seed));
}

void Shaky3D::update(float /*t*/) {
    if (!m_grid)
        return;
    // Draws are taken vertex by vertex in x, y, z order, so changing the loop or that order
    // changes the pattern a seed gives. Range 3 yields whole offsets from -3 to 3.
    eachVertex(*m_grid, [&](int, int, GridVertex v) {
        v.x += static_cast<float>(m_random.symmetric(m_range));
        v.y += static_cast<float>(m_random.symmetric(m_range));
        if (m_shakeZ)
            v.z += static_cast<float>(m_random.symmetric(m_range));
        return v;
    });
}

Shaky3D* Shaky3D::clone() const {
    // Passing the seed on makes the copy shake the same way.
    return create(m_duration, m_gridSize, m_range, m_shakeZ, m_seed);
}

// ---- Waves3D ----

Waves3D* Waves3D::create(float duration, GridSize gridSize, int waves, float amplitude) {
    return autoreleased(new Waves3D(duration, gridSize, waves, amplitude));
}

void Waves3D::update(float t) {
    if (!m_grid)
        return;
    // A full run covers m_waves whole cycles, so the wave ends in the phase it began with.
    const float phase = kTwoPi * static_cast<float>(m_waves) * t;
    const float amplitude = m_amplitude * m_amplitudeRate;
    eachVertex(*m_grid, [&](int, int, GridVertex v) {
        // Position shifts the phase by 0.01 radians a point: at t = 0 a vertex with x + y = 100 is
        // raised by sin(1), about 0.84 of the amplitude.
        v.z += std::sin(phase + (v.x + v.y) * 0.01f) * amplitude;
        return v;
    });
}

Waves3D* Waves3D::clone() const {
    return create(m_duration, m_gridSize, m_waves, m_amplitude);
}

// ---- FlipX3D / FlipY3D ----

FlipX3D* FlipX3D::create(float duration) {
    return autoreleased(new FlipX3D(duration));
}

// Turns the grid half a revolution about its vertical centre line. With width 100, the vertex at x
// = 100 has dx = 50: at t = 0.5 it is at x = 50 with z raised by 50, and at t = 1 it reaches x =
// 0.
void FlipX3D::update(float t) {
    if (!m_grid)
        return;
    const float angle = kPi * t;
    const float c = std::cos(angle), s = std::sin(angle);
    const float mid = m_grid->contentSize().width * 0.5f;
    eachVertex(*m_grid, [&](int, int, GridVertex v) {
        const float dx = v.x - mid;
        v.x = mid + dx * c;
        v.z += dx * s;
        return v;
    });
}

FlipX3D* FlipX3D::clone() const {
    return create(m_duration);
}

FlipY3D* FlipY3D::create(float duration) {
    return autoreleased(new FlipY3D(duration));
}

void FlipY3D::update(float t) {
    if (!m_grid)
        return;
    const float angle = kPi * t;
    const float c = std::cos(angle), s = std::sin(angle);
    const float mid = m_grid->contentSize().height * 0.5f;
    eachVertex(*m_grid, [&](int, int, GridVertex v) {
        // Taken before v.y is overwritten, since the depth below needs the unrotated distance too.
        const float dy = v.y - mid;
        v.y = mid + dy * c;
        v.z += dy * s;
        return v;
    });
}

FlipY3D* FlipY3D::clone() const {
    return create(m_duration);
}

// ---- Ripple3D ----

Ripple3D* Ripple3D::create(float duration, GridSize gridSize, const Vec2& position, float radius,
                           int waves, float amplitude) {
    return autoreleased(new Ripple3D(duration, gridSize, position, radius, waves, amplitude));
}

void Ripple3D::update(float t) {
    if (!m_grid)
        return;
    const float phase = kTwoPi * static_cast<float>(m_waves) * t;
    const float amplitude = m_amplitude * m_amplitudeRate;
    eachVertex(*m_grid, [&](int, int, GridVertex v) {
        const float r = Vec2(v.x, v.y).distance(m_position);
        // Distances are not negative, so passing this test also means the radius is above zero for
        // the division.
        if (r < m_radius) {
            const float fade = (m_radius - r) / m_radius;
            // Squaring the fade flattens the ripple towards its rim: halfway out, fade is 0.5 and
            // a quarter of the amplitude remains.
            v.z += std::sin(phase + r * 0.1f) * amplitude * fade * fade;
        }
        return v;
    });
}

Ripple3D* Ripple3D::clone() const {
    return create(m_duration, m_gridSize, m_position, m_radius, m_waves, m_amplitude);
}

// ---- Liquid ----

Liquid* Liquid::create(float duration, GridSize gridSize, int waves, float amplitude) {
    return autoreleased(new Liquid(duration, gridSize, waves, amplitude));
}

void Liquid::update(float t) {
    if (!m_grid)
        return;
    const float phase = kTwoPi * static_cast<float>(m_waves) * t;
    const float amplitude = m_amplitude * m_amplitudeRate;
    const GridSize size = m_grid->gridSize();
    eachVertex(*m_grid, [&](int i, int j, GridVertex v) {
        // Border vertices stay put, so the outline of the picture holds still while the inside
        // moves.
        if (i > 0 && j > 0 && i < size.x && j < size.y) {
            const float x = v.x, y = v.y;
            v.x += std::sin(phase + x * 0.01f) * amplitude;
            v.y += std::sin(phase + y * 0.01f) * amplitude;
        }
        return v;
    });
}

Liquid* Liquid::clone() const {
    return create(m_duration, m_gridSize, m_waves, m_amplitude);
}

// ---- Waves ----

Waves* Waves::create(float duration, GridSize gridSize, int waves, float amplitude, bool horizontal,
                     bool vertical) {
    return autoreleased(new Waves(duration, gridSize, waves, amplitude, horizontal, vertical));
}

void Waves::update(float t) {
    if (!m_grid)
        return;
    const float phase = kTwoPi * static_cast<float>(m_waves) * t;
    const float amplitude = m_amplitude * m_amplitudeRate;
    eachVertex(*m_grid, [&](int, int, GridVertex v) {
        // Both coordinates are saved first, because v.x may already be shifted when the vertical
        // offset is computed from x.
        const float x = v.x, y = v.y;
        if (m_vertical)
            v.x += std::sin(phase + y * 0.01f) * amplitude;
        if (m_horizontal)
            v.y += std::sin(phase + x * 0.01f) * amplitude;
        return v;
    });
}

Waves* Waves::clone() const {
    return create(m_duration, m_gridSize, m_waves, m_amplitude, m_horizontal, m_vertical);
}

// ---- Twirl ----

Twirl* Twirl::create(float duration, GridSize gridSize, const Vec2& position, int twirls,
                     float amplitude) {
    return autoreleased(new Twirl(duration, gridSize, position, twirls, amplitude));
}

void Twirl::update(float t) {
    if (!m_grid)
        return;
    const Vec2 step = m_grid->step();
    // The swing returns to zero at every half cycle, so the grid ends untwisted. With one twirl,
    // amplitude 1 and rate 1, t = 0.25 gives 0.1 radians per cell, and a vertex 5 cells away turns
    // by 0.5.
    const float swing =
        std::sin(kTwoPi * static_cast<float>(m_twirls) * t) * m_amplitude * m_amplitudeRate * 0.1f;
    eachVertex(*m_grid, [&](int, int, GridVertex v) {
        const Vec2 d(v.x - m_position.x, v.y - m_position.y);
        // A zero step would divide by zero, so that axis counts as no distance.
        const Vec2 inCells(step.x > 0.0f ? d.x / step.x : 0.0f,
                           step.y > 0.0f ? d.y / step.y : 0.0f);
        const float angle = inCells.length() * swing;
        const float c = std::cos(angle), s = std::sin(angle);
        // Clockwise, as node rotations are.
        v.x = m_position.x + d.x * c + d.y * s;
        v.y = m_position.y - d.x * s + d.y * c;
        return v;
    });
}

Twirl* Twirl::clone() const {
    return create(m_duration, m_gridSize, m_position, m_twirls, m_amplitude);
}

// ---- Lens3D ----

Lens3D* Lens3D::create(float duration, GridSize gridSize, const Vec2& position, float radius) {
    return autoreleased(new Lens3D(duration, gridSize, position, radius));
}

void Lens3D::update(float /*t*/) {
    if (!m_grid)
        return;
    eachVertex(*m_grid, [&](int, int, GridVertex v) {
        const Vec2 d(v.x - m_position.x, v.y - m_position.y);
        const float r = d.length();
        // The centre is left out because moved / r would divide by zero there.
        if (r > 0.0f && r < m_radius) {
            // With radius 100 and exponent 0.5, a vertex at 25 moves out to 50; an exponent above
            // 1 pulls inwards. At the rim the result equals the radius, so the lens joins the
            // undistorted part without a jump.
            const float moved = m_radius * std::pow(r / m_radius, m_lensEffect);
            v.x = m_position.x + d.x * (moved / r);
            v.y = m_position.y + d.y * (moved / r);
        }
        return v;
    });
}

Lens3D* Lens3D::clone() const {
    auto* copy = create(m_duration, m_gridSize, m_position, m_radius);
    // The exponent is not an argument of create, so it has to be carried over separately.
    copy->setLensEffect(m_lensEffect);
    return copy;
}

}  // namespace kiln
