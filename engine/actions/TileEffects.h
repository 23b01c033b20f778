#pragma once

#include <cstdint>
#include <vector>

#include "actions/GridAction.h"

namespace kiln {

// Effects on a tiled grid (separate tiles, see GridBase). Amplitudes and ranges are in points;
// `waves`, `jumps` count full cycles over the duration.

// Shakes every tile corner by a random offset in [-range, range] points each frame (also in z
// with `shakeZ`). Seeded.
class ShakyTiles3D : public ShakyGridAction {
public:
    static ShakyTiles3D* create(float duration, GridSize gridSize, int range, bool shakeZ,
                                std::uint32_t seed = 1);
    void update(float t) override;
    ShakyTiles3D* clone() const override;

private:
    ShakyTiles3D(float d, GridSize g, int range, bool shakeZ, std::uint32_t seed)
        : ShakyGridAction(d, g, GridBase::Kind::Tiled, range, shakeZ, seed) {}
};

// Breaks the target into tiles whose corners are displaced once, in the first update, by
// random offsets in [-range, range] (also in z with `shatterZ`), and stay so. Seeded.
class ShatteredTiles3D : public GridAction {
public:
    static ShatteredTiles3D* create(float duration, GridSize gridSize, int range, bool shatterZ,
                                    std::uint32_t seed = 1);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ShatteredTiles3D* clone() const override;

private:
    ShatteredTiles3D(float d, GridSize g, int range, bool shatterZ, std::uint32_t seed)
        : GridAction(d, g, GridBase::Kind::Tiled),
          m_range(range),
          m_shatterZ(shatterZ),
          m_seed(seed) {}
    int m_range;
    bool m_shatterZ;
    std::uint32_t m_seed;
    bool m_shattered = false;
};

// Every tile slides in a straight line to the place of another, after a permutation drawn from
// `seed` at start; at the end the tiles are shuffled.
class ShuffleTiles : public GridAction {
public:
    static ShuffleTiles* create(float duration, GridSize gridSize, std::uint32_t seed);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ShuffleTiles* clone() const override;
    // Tile index j * x + i whose place tile k takes (valid while running).
    const std::vector<int>& permutation() const { return m_permutation; }

private:
    ShuffleTiles(float d, GridSize g, std::uint32_t seed)
        : GridAction(d, g, GridBase::Kind::Tiled), m_seed(seed) {}
    std::uint32_t m_seed;
    std::vector<int> m_permutation;
};

// Fade-out effects: tiles shrink toward their centres one after another along a direction,
// each over half the duration, the first beginning at once and the last ending with the
// action, so at the end every tile is gone. The tile order is given by tileOrder(i, j) in
// [0, 1] (0 shrinks first).
class FadeOutTiles : public GridAction {
public:
    void update(float t) override;
    // How much of tile (i, j) is left at time t, in [0, 1].
    float tileScale(int i, int j, float t) const;

protected:
    FadeOutTiles(float d, GridSize g, bool shrinkX)
        : GridAction(d, g, GridBase::Kind::Tiled), m_shrinkX(shrinkX) {}
    virtual float tileOrder(int i, int j) const = 0;

private:
    bool m_shrinkX;
};

// Tiles vanish from the bottom-left corner toward the top-right one.
class FadeOutTRTiles : public FadeOutTiles {
public:
    static FadeOutTRTiles* create(float duration, GridSize gridSize);
    FadeOutTRTiles* clone() const override;

protected:
    float tileOrder(int i, int j) const override;

private:
    FadeOutTRTiles(float d, GridSize g) : FadeOutTiles(d, g, true) {}
};

// Tiles vanish from the top-right corner toward the bottom-left one.
class FadeOutBLTiles : public FadeOutTiles {
public:
    static FadeOutBLTiles* create(float duration, GridSize gridSize);
    FadeOutBLTiles* clone() const override;

protected:
    float tileOrder(int i, int j) const override;

private:
    FadeOutBLTiles(float d, GridSize g) : FadeOutTiles(d, g, true) {}
};

// Rows flatten (in height only) from the bottom row upward.
class FadeOutUpTiles : public FadeOutTiles {
public:
    static FadeOutUpTiles* create(float duration, GridSize gridSize);
    FadeOutUpTiles* clone() const override;

protected:
    float tileOrder(int i, int j) const override;

private:
    FadeOutUpTiles(float d, GridSize g) : FadeOutTiles(d, g, false) {}
};

// Rows flatten (in height only) from the top row downward.
class FadeOutDownTiles : public FadeOutTiles {
public:
    static FadeOutDownTiles* create(float duration, GridSize gridSize);
    FadeOutDownTiles* clone() const override;

protected:
    float tileOrder(int i, int j) const override;

private:
    FadeOutDownTiles(float d, GridSize g) : FadeOutTiles(d, g, false) {}
};

// Turns tiles off one by one in an order drawn from `seed` at start: at time t the first
// floor(t * tiles) of that order are off (collapsed to their centres); at the end all are.
class TurnOffTiles : public GridAction {
public:
    static TurnOffTiles* create(float duration, GridSize gridSize, std::uint32_t seed = 1);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TurnOffTiles* clone() const override;

private:
    TurnOffTiles(float d, GridSize g, std::uint32_t seed)
        : GridAction(d, g, GridBase::Kind::Tiled), m_seed(seed) {}
    std::uint32_t m_seed;
    std::vector<int> m_order;
};

// Each tile moves as a whole in z: z = sin(2pi * waves * t + (x + y) / 100) * amplitude, with
// (x, y) its bottom-left corner.
class WavesTiles3D : public GridAction {
public:
    static WavesTiles3D* create(float duration, GridSize gridSize, int waves, float amplitude);
    void update(float t) override;
    WavesTiles3D* clone() const override;

private:
    WavesTiles3D(float d, GridSize g, int waves, float amplitude)
        : GridAction(d, g, GridBase::Kind::Tiled), m_waves(waves), m_amplitude(amplitude) {}
    int m_waves;
    float m_amplitude;
};

// Tiles jump in z in a checkerboard: z = sin(2pi * jumps * t) * amplitude for tiles with
// i + j even, the opposite for the others.
class JumpTiles3D : public GridAction {
public:
    static JumpTiles3D* create(float duration, GridSize gridSize, int jumps, float amplitude);
    void update(float t) override;
    JumpTiles3D* clone() const override;

private:
    JumpTiles3D(float d, GridSize g, int jumps, float amplitude)
        : GridAction(d, g, GridBase::Kind::Tiled), m_jumps(jumps), m_amplitude(amplitude) {}
    int m_jumps;
    float m_amplitude;
};

// Splits the target into `rows` rows that slide out sideways, alternately right (row 0, the
// bottom one) and left, by the target's width over the duration.
class SplitRows : public GridAction {
public:
    static SplitRows* create(float duration, int rows);
    void update(float t) override;
    SplitRows* clone() const override;

private:
    SplitRows(float d, int rows) : GridAction(d, GridSize{1, rows}, GridBase::Kind::Tiled) {}
};

// Splits the target into `cols` columns that slide out, alternately up (column 0, the left
// one) and down, by the target's height over the duration.
class SplitCols : public GridAction {
public:
    static SplitCols* create(float duration, int cols);
    void update(float t) override;
    SplitCols* clone() const override;

private:
    SplitCols(float d, int cols) : GridAction(d, GridSize{cols, 1}, GridBase::Kind::Tiled) {}
};

}  // namespace kiln
