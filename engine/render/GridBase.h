#pragma once

#include <cstdint>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"

namespace kiln {

// A vertex of a grid mesh in the target node's space: x, y in points from the node's
// bottom-left corner, z in points toward the viewer.
struct GridVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    constexpr bool operator==(const GridVertex&) const = default;
};

// The four corners of one tile of a tiled grid.
struct GridQuad {
    GridVertex bl, br, tl, tr;
    constexpr bool operator==(const GridQuad&) const = default;
};

// Number of cells across (x) and up (y).
struct GridSize {
    int x = 1;
    int y = 1;
    constexpr bool operator==(const GridSize&) const = default;
};

// The mesh a grid effect deforms while it runs on a node. The node's subtree is drawn into a
// texture of the node's content size, which is then drawn over this mesh instead of the
// subtree itself (by the renderer, while the grid is active).
//
// Layout, for drawing:
// - Grid3D: (x + 1) * (y + 1) shared vertices, vertex (i, j) at index j * (x + 1) + i; cell
//   (i, j) is the two triangles (bl, br, tl) and (br, tr, tl).
// - Tiled: x * y separate tiles, tile (i, j) at index j * x + i, each four vertices in the
//   order bl, br, tl, tr at 4 * index; tile t is the triangles (4t, 4t+1, 4t+2), (4t+1, 4t+3,
//   4t+2). A tile collapsed to a point is not visible.
// - vertices() holds the current positions, originalVertices() the undeformed ones,
//   texCoords() one (u, v) per vertex in [0, 1]: u = x / width rightward, v = y / height upward
//   from the bottom row of the node's texture (GL convention); indices() the triangles above.
// Vertices with z != 0 are meant to be seen in perspective: project() gives the 2D position.
class GridBase : public Ref {
public:
    enum class Kind { Grid3D, Tiled };

    // A grid of `size` cells over a node of `contentSize`, every vertex at its original place.
    // Returns null (and logs) for fewer than one cell per axis or more vertices than 16-bit
    // indices can address.
    static GridBase* create(Kind kind, GridSize size, const Size& contentSize);

    Kind kind() const { return m_kind; }
    GridSize gridSize() const { return m_size; }
    const Size& contentSize() const { return m_contentSize; }
    // The size of one cell in points.
    Vec2 step() const { return m_step; }
    bool matches(Kind kind, GridSize size) const { return kind == m_kind && size == m_size; }

    // Drawn through the grid only while active. Effects activate their grid when they start
    // and deactivate it when they stop, unless it is kept for reuse.
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    // Number of following effects that continue from this grid's current shape instead of
    // starting from a flat one. Each reuse takes one; an effect that stops while the count is
    // above zero leaves the grid active for the next.
    int reuseGrid() const { return m_reuseGrid; }
    void setReuseGrid(int count) { m_reuseGrid = count < 0 ? 0 : count; }

    // Grid3D access; (i, j) with 0 <= i <= x, 0 <= j <= y. Out of range reads give the origin.
    GridVertex vertex(int i, int j) const;
    GridVertex originalVertex(int i, int j) const;
    void setVertex(int i, int j, const GridVertex& v);
    // Tiled access; (i, j) with 0 <= i < x, 0 <= j < y.
    GridQuad tile(int i, int j) const;
    GridQuad originalTile(int i, int j) const;
    void setTile(int i, int j, const GridQuad& q);

    const std::vector<GridVertex>& vertices() const { return m_vertices; }
    const std::vector<GridVertex>& originalVertices() const { return m_original; }
    const std::vector<Vec2>& texCoords() const { return m_texCoords; }
    const std::vector<std::uint16_t>& indices() const { return m_indices; }

    // Puts every vertex back to its original place.
    void resetVertices() { m_vertices = m_original; }
    // Makes the current shape the original one (a reused grid continues from it).
    void keepCurrentAsOriginal() { m_original = m_vertices; }

    // Perspective view of a vertex from an eye above the grid's centre at a distance of
    // height / 1.1566 (a 60 degree vertical field of view), so that z = 0 maps 1:1.
    Vec2 project(const GridVertex& v) const;

private:
    GridBase(Kind kind, GridSize size, const Size& contentSize);

    int vertexIndex(int i, int j) const { return j * (m_size.x + 1) + i; }
    int tileIndex(int i, int j) const { return j * m_size.x + i; }
    bool validVertex(int i, int j) const;
    bool validTile(int i, int j) const;

    Kind m_kind;
    GridSize m_size;
    Size m_contentSize;
    Vec2 m_step;
    bool m_active = false;
    int m_reuseGrid = 0;
    std::vector<GridVertex> m_original;
    std::vector<GridVertex> m_vertices;
    std::vector<Vec2> m_texCoords;
    std::vector<std::uint16_t> m_indices;
};

}  // namespace kiln
