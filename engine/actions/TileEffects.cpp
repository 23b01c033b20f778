/*
 * Warps a tiled grid over time: at each update(t) the effects here take the tiles' original
 * corners, displace or shrink them and store the result, so frames do not add up. With no grid, an
 * update does nothing. Shuffling and turning off draw a seeded order in startWithTarget(), which
 * must therefore run before their update() indexes it. The fade-outs share one update() and differ
 * in the order their tiles start and in whether the width shrinks too.
 */
#include "actions/TileEffects.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/Types.h"

namespace kiln {

using detail::autoreleased;

namespace {

constexpr float kTwoPi = 2.0f * kPi;

// Calls f(i, j, originalTile) for every tile and stores what it returns.
template <class F>
void eachTile(GridBase& grid, F&& f) {
    const GridSize size = grid.gridSize();
    // Rows are the outer loop and columns the inner one. Effects that draw random numbers inside f
    // depend on this fixed order to give the same picture for the same seed.
    for (int j = 0; j < size.y; ++j) {
        for (int i = 0; i < size.x; ++i)
            grid.setTile(i, j, f(i, j, grid.originalTile(i, j)));
    }
}

void shift(GridVertex& v, float dx, float dy, float dz) {
    v.x += dx;
    v.y += dy;
    v.z += dz;
}

void shiftQuad(GridQuad& q, float dx, float dy, float dz) {
    shift(q.bl, dx, dy, dz);
    shift(q.br, dx, dy, dz);
    shift(q.tl, dx, dy, dz);
    shift(q.tr, dx, dy, dz);
}

// Draws x, y and, if asked, z for one corner after another. Without z no number is drawn for it,
// so with the same seed the z option also changes the x and y offsets of the corners that follow.
void shakeCorners(GridQuad& q, detail::EffectRandom& random, int range, bool alsoZ) {
    for (GridVertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        // Each draw is a statement of its own because C++ does not fix the order in which function
        // arguments are evaluated; drawing inside the call to shift() could swap x and y between
        // compilers.
        const float dx = static_cast<float>(random.symmetric(range));
        const float dy = static_cast<float>(random.symmetric(range));
        const float dz = alsoZ ? static_cast<float>(random.symmetric(range)) : 0.0f;
        shift(*v, dx, dy, dz);
    }
}

// A random order of n indices (Fisher-Yates with the effect's own random source).
std::vector<int> shuffled(int n, std::uint32_t seed) {
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    detail::EffectRandom random(seed);
    // Stops at k = 1, since a last single entry has nothing left to swap with. For n of 0 or 1 the
    // loop does not run.
    for (int k = n - 1; k > 0; --k) {
        const auto other = random.below(static_cast<std::uint32_t>(k + 1));
        std::swap(order[static_cast<std::size_t>(k)], order[other]);
    }
    return order;
}

// Puts all four corners on the midpoint of the bl-tr diagonal, leaving a quad with no area: bl (0,
// 0) and tr (32, 32) give (16, 16) four times. This is the centre only for a tile that is still a
// rectangle, and z is taken from bl alone.
GridQuad collapsed(const GridQuad& q) {
    const GridVertex c{(q.bl.x + q.tr.x) * 0.5f, (q.bl.y + q.tr.y) * 0.5f, q.bl.z};
    return GridQuad{c, c, c, c};
}

}  // namespace

// ---- ShakyTiles3D ----

ShakyTiles3D* ShakyTiles3D::create(float duration, GridSize gridSize, int range, bool shakeZ,
                                   std::uint32_t seed) {
    return autoreleased(new ShakyTiles3D(duration, gridSize, range, shakeZ, seed));
}

// m_random is a member and runs on from frame to frame, so each update gives new offsets. The
// picture depends on how many updates have run, not on t.
void ShakyTiles3D::update(float /*t*/) {
    if (!m_grid)
        return;
    eachTile(*m_grid, [&](int, int, GridQuad q) {
        shakeCorners(q, m_random, m_range, m_shakeZ);
        return q;
    });
}

ShakyTiles3D* ShakyTiles3D::clone() const {
    return create(m_duration, m_gridSize, m_range, m_shakeZ, m_seed);
}

// ---- ShatteredTiles3D ----

ShatteredTiles3D* ShatteredTiles3D::create(float duration, GridSize gridSize, int range,
                                           bool shatterZ, std::uint32_t seed) {
    return autoreleased(new ShatteredTiles3D(duration, gridSize, range, shatterZ, seed));
}

void ShatteredTiles3D::startWithTarget(Node* target) {
    GridAction::startWithTarget(target);
    // Lets an action that is started again shatter its grid again.
    m_shattered = false;
}

void ShatteredTiles3D::update(float /*t*/) {
    if (!m_grid || m_shattered)
        return;
    // Set only after the grid check, so an update without a grid does not use up the single
    // displacement.
    m_shattered = true;
    // A local source made from m_seed makes every run break the tiles in the same way.
    detail::EffectRandom random(m_seed);
    eachTile(*m_grid, [&](int, int, GridQuad q) {
        shakeCorners(q, random, m_range, m_shatterZ);
        return q;
    });
}

ShatteredTiles3D* ShatteredTiles3D::clone() const {
    return create(m_duration, m_gridSize, m_range, m_shatterZ, m_seed);
}

// ---- ShuffleTiles ----

ShuffleTiles* ShuffleTiles::create(float duration, GridSize gridSize, std::uint32_t seed) {
    return autoreleased(new ShuffleTiles(duration, gridSize, seed));
}

void ShuffleTiles::startWithTarget(Node* target) {
    GridAction::startWithTarget(target);
    // One entry per tile, indexed as j * columns + i in update(). The grid walked there must have
    // the size m_gridSize, or the index would not match.
    m_permutation = m_grid ? shuffled(m_gridSize.x * m_gridSize.y, m_seed) : std::vector<int>();
}

void ShuffleTiles::update(float t) {
    if (!m_grid)
        return;
    const Vec2 step = m_grid->step();
    const int cols = m_gridSize.x;
    eachTile(*m_grid, [&](int i, int j, GridQuad q) {
        // With 4 columns, tile (1, 2) has index 9. If its entry is 6, the goal is column 2, row 1,
        // so the tile moves one step right and one step down, scaled by t.
        const int to = m_permutation[static_cast<std::size_t>(j * cols + i)];
        const int toColumn = to % cols, toRow = to / cols;
        const float dx = static_cast<float>(toColumn - i) * step.x;
        const float dy = static_cast<float>(toRow - j) * step.y;
        shiftQuad(q, dx * t, dy * t, 0.0f);
        return q;
    });
}

ShuffleTiles* ShuffleTiles::clone() const {
    return create(m_duration, m_gridSize, m_seed);
}

// ---- fade-out tiles ----

float FadeOutTiles::tileScale(int i, int j, float t) const {
    // Each tile shrinks during half the duration; the starts spread over the other half.
    constexpr float kWindow = 0.5f;
    // Order 0 starts at 0 and order 1 at 0.5. A tile of order 0.5 starts at 0.25 and ends at 0.75,
    // so at t = 0.5 half of it is left.
    const float start = tileOrder(i, j) * (1.0f - kWindow);
    // The clamp keeps a tile whole before its start and gone after its end.
    const float progress = std::clamp((t - start) / kWindow, 0.0f, 1.0f);
    return 1.0f - progress;
}

void FadeOutTiles::update(float t) {
    if (!m_grid)
        return;
    const Vec2 step = m_grid->step();
    eachTile(*m_grid, [&](int i, int j, GridQuad q) {
        const float left = tileScale(i, j, t);
        if (left <= 0.0f)
            return collapsed(q);
        // Each side moves in by half of what is lost, which keeps the tile centred: with a step of
        // 32 and 0.25 left, the inset is 12 per side and 8 remain.
        const float insetX = m_shrinkX ? step.x * 0.5f * (1.0f - left) : 0.0f;
        const float insetY = step.y * 0.5f * (1.0f - left);
        q.bl.x += insetX, q.bl.y += insetY;
        q.br.x -= insetX, q.br.y += insetY;
        q.tl.x += insetX, q.tl.y -= insetY;
        q.tr.x -= insetX, q.tr.y -= insetY;
        return q;
    });
}

namespace {
// Maps k from 0..count - 1 onto 0..1. A count of 1 would divide by zero, so it gives 0.
float along(int k, int count) {
    return count > 1 ? static_cast<float>(k) / static_cast<float>(count - 1) : 0.0f;
}
}  // namespace

FadeOutTRTiles* FadeOutTRTiles::create(float duration, GridSize gridSize) {
    return autoreleased(new FadeOutTRTiles(duration, gridSize));
}
FadeOutTRTiles* FadeOutTRTiles::clone() const {
    return create(m_duration, m_gridSize);
}
float FadeOutTRTiles::tileOrder(int i, int j) const {
    // Tiles with equal i + j lie on one diagonal and shrink together. A 3 by 2 grid has 3 + 2 - 1
    // = 4 diagonals, and its tile (2, 1) gets 3 / 3 = 1.
    return along(i + j, m_gridSize.x + m_gridSize.y - 1);
}

FadeOutBLTiles* FadeOutBLTiles::create(float duration, GridSize gridSize) {
    return autoreleased(new FadeOutBLTiles(duration, gridSize));
}
FadeOutBLTiles* FadeOutBLTiles::clone() const {
    return create(m_duration, m_gridSize);
}
float FadeOutBLTiles::tileOrder(int i, int j) const {
    return 1.0f - along(i + j, m_gridSize.x + m_gridSize.y - 1);
}

FadeOutUpTiles* FadeOutUpTiles::create(float duration, GridSize gridSize) {
    return autoreleased(new FadeOutUpTiles(duration, gridSize));
}
FadeOutUpTiles* FadeOutUpTiles::clone() const {
    return create(m_duration, m_gridSize);
}
float FadeOutUpTiles::tileOrder(int /*i*/, int j) const {
    // The column is ignored, so a whole row shrinks at once.
    return along(j, m_gridSize.y);
}

FadeOutDownTiles* FadeOutDownTiles::create(float duration, GridSize gridSize) {
    return autoreleased(new FadeOutDownTiles(duration, gridSize));
}
FadeOutDownTiles* FadeOutDownTiles::clone() const {
    return create(m_duration, m_gridSize);
}
float FadeOutDownTiles::tileOrder(int /*i*/, int j) const {
    return 1.0f - along(j, m_gridSize.y);
}

// ---- TurnOffTiles ----

TurnOffTiles* TurnOffTiles::create(float duration, GridSize gridSize, std::uint32_t seed) {
    return autoreleased(new TurnOffTiles(duration, gridSize, seed));
}

void TurnOffTiles::startWithTarget(Node* target) {
    GridAction::startWithTarget(target);
    m_order = m_grid ? shuffled(m_gridSize.x * m_gridSize.y, m_seed) : std::vector<int>();
}

void TurnOffTiles::update(float t) {
    if (!m_grid)
        return;
    const int count = m_gridSize.x * m_gridSize.y;
    // A t above 1 would otherwise count past the end of m_order, and one below 0 would give a
    // negative count.
    const float clamped = std::clamp(t, 0.0f, 1.0f);
    const int off =
        std::min(count, static_cast<int>(std::floor(clamped * static_cast<float>(count))));
    // The loop writes only the tiles that are off, so the others must be put back first; otherwise
    // a t that goes backwards would leave them collapsed.
    m_grid->resetVertices();
    for (int k = 0; k < off; ++k) {
        // The tiles off are a prefix of one fixed order, so as t grows, tiles are added and none
        // comes back. With 8 tiles and t = 0.4, floor(3.2) = 3 are off.
        const int tile = m_order[static_cast<std::size_t>(k)];
        const int i = tile % m_gridSize.x, j = tile / m_gridSize.x;
        m_grid->setTile(i, j, collapsed(m_grid->originalTile(i, j)));
    }
}

TurnOffTiles* TurnOffTiles::clone() const {
    return create(m_duration, m_gridSize, m_seed);
}

// ---- WavesTiles3D ----

WavesTiles3D* WavesTiles3D::create(float duration, GridSize gridSize, int waves, float amplitude) {
    return autoreleased(new WavesTiles3D(duration, gridSize, waves, amplitude));
}

void WavesTiles3D::update(float t) {
    if (!m_grid)
        return;
    const float phase = kTwoPi * static_cast<float>(m_waves) * t;
    const float amplitude = m_amplitude * m_amplitudeRate;
    eachTile(*m_grid, [&](int, int, GridQuad q) {
        // The position adds one radian per 100 points of x + y, so neighbouring tiles follow each
        // other in the wave. All four corners get the z computed from bl, which keeps the tile
        // flat.
        const float z = std::sin(phase + (q.bl.x + q.bl.y) * 0.01f) * amplitude;
        shiftQuad(q, 0.0f, 0.0f, z);
        return q;
    });
}

WavesTiles3D* WavesTiles3D::clone() const {
    return create(m_duration, m_gridSize, m_waves, m_amplitude);
}

// ---- JumpTiles3D ----

JumpTiles3D* JumpTiles3D::create(float duration, GridSize gridSize, int jumps, float amplitude) {
    return autoreleased(new JumpTiles3D(duration, gridSize, jumps, amplitude));
}

void JumpTiles3D::update(float t) {
    if (!m_grid)
        return;
    // Computed once, since all tiles share the height and differ only in sign. With 2 jumps, t =
    // 0.125 is a quarter cycle and gives the full amplitude.
    const float z =
        std::sin(kTwoPi * static_cast<float>(m_jumps) * t) * m_amplitude * m_amplitudeRate;
    eachTile(*m_grid, [&](int i, int j, GridQuad q) {
        shiftQuad(q, 0.0f, 0.0f, (i + j) % 2 == 0 ? z : -z);
        return q;
    });
}

JumpTiles3D* JumpTiles3D::clone() const {
    return create(m_duration, m_gridSize, m_jumps, m_amplitude);
}

// ---- SplitRows / SplitCols ----

SplitRows* SplitRows::create(float duration, int rows) {
    return autoreleased(new SplitRows(duration, rows));
}

void SplitRows::update(float t) {
    if (!m_grid)
        return;
    // The offset is a full content width at t = 1, so each row has then moved by its own length.
    const float width = m_grid->contentSize().width;
    eachTile(*m_grid, [&](int, int j, GridQuad q) {
        const float direction = j % 2 == 0 ? 1.0f : -1.0f;
        shiftQuad(q, direction * width * t, 0.0f, 0.0f);
        return q;
    });
}

SplitRows* SplitRows::clone() const {
    // The row count is kept only as the height of the 1-column grid, so the copy reads it from
    // there.
    return create(m_duration, m_gridSize.y);
}

SplitCols* SplitCols::create(float duration, int cols) {
    return autoreleased(new SplitCols(duration, cols));
}

void SplitCols::update(float t) {
    if (!m_grid)
        return;
    const float height = m_grid->contentSize().height;
    eachTile(*m_grid, [&](int i, int, GridQuad q) {
        const float direction = i % 2 == 0 ? 1.0f : -1.0f;
        shiftQuad(q, 0.0f, direction * height * t, 0.0f);
        return q;
    });
}

SplitCols* SplitCols::clone() const {
    // Here the column count is the width of a grid one row high.
    return create(m_duration, m_gridSize.x);
}

}  // namespace kiln
