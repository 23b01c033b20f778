#pragma once

#include <cstdint>

#include "actions/GridAction.h"
#include "base/Types.h"

namespace kiln {

// Effects on a Grid3D (shared vertices, see GridBase). Positions and radii are in the target's
// node space (points); `waves`, `twirls` count full cycles over the duration; amplitudes are in
// points (radians per cell for Twirl) and scaled by the amplitude rate.

// Shakes every vertex by a random offset in [-range, range] points each frame (also in z with
// `shakeZ`). Seeded: the same seed shakes the same way.
class Shaky3D : public ShakyGridAction {
public:
    static Shaky3D* create(float duration, GridSize gridSize, int range, bool shakeZ,
                           std::uint32_t seed = 1);
    void update(float t) override;
    Shaky3D* clone() const override;

private:
    Shaky3D(float d, GridSize g, int range, bool shakeZ, std::uint32_t seed)
        : ShakyGridAction(d, g, GridBase::Kind::Grid3D, range, shakeZ, seed) {}
};

// Moves vertices in z: z = sin(2pi * waves * t + (x + y) / 100) * amplitude.
class Waves3D : public GridAction {
public:
    static Waves3D* create(float duration, GridSize gridSize, int waves, float amplitude);
    void update(float t) override;
    Waves3D* clone() const override;

private:
    Waves3D(float d, GridSize g, int waves, float amplitude)
        : GridAction(d, g, GridBase::Kind::Grid3D), m_waves(waves), m_amplitude(amplitude) {}
    int m_waves;
    float m_amplitude;
};

// Turns the target over around its vertical centre line (half a turn over the duration; the
// end shows the target mirrored left to right). Grid of one cell.
class FlipX3D : public GridAction {
public:
    static FlipX3D* create(float duration);
    void update(float t) override;
    FlipX3D* clone() const override;

protected:
    explicit FlipX3D(float d) : GridAction(d, GridSize{1, 1}, GridBase::Kind::Grid3D) {}
};

// Turns the target over around its horizontal centre line.
class FlipY3D : public FlipX3D {
public:
    static FlipY3D* create(float duration);
    void update(float t) override;
    FlipY3D* clone() const override;

private:
    explicit FlipY3D(float d) : FlipX3D(d) {}
};

// Circular waves in z around `position`, fading to 0 at `radius`:
// z = sin(2pi * waves * t + r / 10) * amplitude * ((radius - r) / radius)^2 for r < radius.
class Ripple3D : public GridAction {
public:
    static Ripple3D* create(float duration, GridSize gridSize, const Vec2& position, float radius,
                            int waves, float amplitude);
    void update(float t) override;
    Ripple3D* clone() const override;

private:
    Ripple3D(float d, GridSize g, const Vec2& p, float radius, int waves, float amplitude)
        : GridAction(d, g, GridBase::Kind::Grid3D),
          m_position(p),
          m_radius(radius),
          m_waves(waves),
          m_amplitude(amplitude) {}
    Vec2 m_position;
    float m_radius;
    int m_waves;
    float m_amplitude;
};

// Sways the inner vertices (the border stays): x += sin(2pi * waves * t + x / 100) * amplitude,
// y likewise with y.
class Liquid : public GridAction {
public:
    static Liquid* create(float duration, GridSize gridSize, int waves, float amplitude);
    void update(float t) override;
    Liquid* clone() const override;

private:
    Liquid(float d, GridSize g, int waves, float amplitude)
        : GridAction(d, g, GridBase::Kind::Grid3D), m_waves(waves), m_amplitude(amplitude) {}
    int m_waves;
    float m_amplitude;
};

// Waves across the plane: `vertical` sways x by sin(2pi * waves * t + y / 100) * amplitude,
// `horizontal` sways y by sin(2pi * waves * t + x / 100) * amplitude.
class Waves : public GridAction {
public:
    static Waves* create(float duration, GridSize gridSize, int waves, float amplitude,
                         bool horizontal, bool vertical);
    void update(float t) override;
    Waves* clone() const override;

private:
    Waves(float d, GridSize g, int waves, float amplitude, bool horizontal, bool vertical)
        : GridAction(d, g, GridBase::Kind::Grid3D),
          m_waves(waves),
          m_amplitude(amplitude),
          m_horizontal(horizontal),
          m_vertical(vertical) {}
    int m_waves;
    float m_amplitude;
    bool m_horizontal, m_vertical;
};

// Twists the plane around `position`: each vertex turns about it by
// d * amplitude / 10 * sin(2pi * twirls * t) radians, d its distance from the centre in cells;
// flat again at the end of each twirl.
class Twirl : public GridAction {
public:
    static Twirl* create(float duration, GridSize gridSize, const Vec2& position, int twirls,
                         float amplitude);
    void update(float t) override;
    Twirl* clone() const override;

private:
    Twirl(float d, GridSize g, const Vec2& p, int twirls, float amplitude)
        : GridAction(d, g, GridBase::Kind::Grid3D),
          m_position(p),
          m_twirls(twirls),
          m_amplitude(amplitude) {}
    Vec2 m_position;
    int m_twirls;
    float m_amplitude;
};

// A magnifying lens of `radius` at `position` for the whole duration: a vertex at distance r
// inside the lens moves outward to radius * (r / radius)^lensEffect (lens effect 0.7 by
// default; below 1 magnifies), the centre and the rim stay.
class Lens3D : public GridAction {
public:
    static Lens3D* create(float duration, GridSize gridSize, const Vec2& position, float radius);
    void update(float t) override;
    Lens3D* clone() const override;
    float getLensEffect() const { return m_lensEffect; }
    void setLensEffect(float effect) { m_lensEffect = effect; }
    const Vec2& getPosition() const { return m_position; }
    void setPosition(const Vec2& position) { m_position = position; }

private:
    Lens3D(float d, GridSize g, const Vec2& p, float radius)
        : GridAction(d, g, GridBase::Kind::Grid3D), m_position(p), m_radius(radius) {}
    Vec2 m_position;
    float m_radius;
    float m_lensEffect = 0.7f;
};

}  // namespace kiln
