#pragma once

#include <cstdint>

#include "actions/Action.h"
#include "base/RefPtr.h"
#include "render/GridBase.h"

namespace kiln {

// Base of the grid and tile effects. On start the effect gives its target a new grid of its
// kind and size over the target's content size (Node::setGrid, which retains it) and
// activates it; when the target's grid matches and is marked for reuse (ReuseGrid), the effect
// continues on that grid from the shape it has instead. Each update recomputes the vertices
// from the original ones on the CPU; the renderer draws the target through the active grid.
// On stop the grid is deactivated (the target draws normally again) but stays on the target,
// unless it is marked for reuse, in which case it stays active for the next effect. Works on
// any node, scenes included.
//
//     sequence(Waves3D::create(...), ReuseGrid::create(1), Waves3D::create(...))
//         the second wave starts from the shape the first one ended with.
class GridAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;

    GridSize getGridSize() const { return m_gridSize; }
    // The grid of the current run, or null when not running.
    GridBase* getGrid() const { return m_grid.get(); }
    // Factor on the effect's amplitude (1 by default), for effects that have one.
    float getAmplitudeRate() const { return m_amplitudeRate; }
    void setAmplitudeRate(float rate) { m_amplitudeRate = rate; }

protected:
    GridAction(float duration, GridSize gridSize, GridBase::Kind kind)
        : ActionInterval(duration), m_gridSize(gridSize), m_kind(kind) {}

    GridSize m_gridSize;
    GridBase::Kind m_kind;
    float m_amplitudeRate = 1.0f;
    RefPtr<GridBase> m_grid;
};

// Marks the target's grid to be continued by the next `times` effects of the same kind and
// size. Nothing happens when the target has no grid.
class ReuseGrid : public ActionInstant {
public:
    static ReuseGrid* create(int times);

    void update(float t) override;
    ReuseGrid* clone() const override { return create(m_times); }

private:
    explicit ReuseGrid(int times) : m_times(times) {}

    int m_times;
};

// Deactivates the target's grid and takes it off the target.
class StopGrid : public ActionInstant {
public:
    static StopGrid* create();

    void update(float t) override;
    StopGrid* clone() const override { return create(); }

private:
    StopGrid() = default;
};

namespace detail {
// A small deterministic random source for the effects that shake or shuffle: the same seed
// gives the same sequence on every platform.
class EffectRandom {
public:
    explicit EffectRandom(std::uint32_t seed) { reseed(seed); }
    void reseed(std::uint32_t seed) { m_state = seed % 2147483647u ? seed % 2147483647u : 1u; }
    // Uniform over 0 .. 2^31 - 2.
    std::uint32_t next() {
        m_state = static_cast<std::uint32_t>((static_cast<std::uint64_t>(m_state) * 48271u) %
                                             2147483647u);
        return m_state;
    }
    // Uniform integer in [-range, range].
    int symmetric(int range) {
        if (range <= 0)
            return 0;
        return static_cast<int>(next() % static_cast<std::uint32_t>(2 * range + 1)) - range;
    }
    // Uniform integer in [0, n).
    std::uint32_t below(std::uint32_t n) { return n ? next() % n : 0; }

private:
    std::uint32_t m_state = 1;
};
}  // namespace detail

// Base of the effects that shake their grid by random offsets in [-range, range] points each
// frame (also in z with `shakeZ`): Shaky3D moves the shared vertices of a Grid3D, ShakyTiles3D
// the corners of each tile. Seeded, and every run starts again from the seed: the same seed
// shakes the same way.
class ShakyGridAction : public GridAction {
public:
    void startWithTarget(Node* target) override;

protected:
    ShakyGridAction(float d, GridSize g, GridBase::Kind kind, int range, bool shakeZ,
                    std::uint32_t seed)
        : GridAction(d, g, kind), m_range(range), m_shakeZ(shakeZ), m_seed(seed), m_random(seed) {}

    int m_range;
    bool m_shakeZ;
    std::uint32_t m_seed;
    detail::EffectRandom m_random;
};

}  // namespace kiln
