/*
 * Builds the mesh that a grid effect deforms and gives checked access to it by cell coordinates.
 * The factory rejects sizes that 16-bit indices cannot address, then the constructor lays out
 * positions, texture coordinates and triangles once. Setters afterwards move only the current
 * positions, so the flat copy, texture coordinates and triangles still fit. Projection is a
 * separate calculation that changes no stored vertex.
 */
#include "render/GridBase.h"

#include "base/Log.h"

namespace kiln {

namespace {
// Vertices are addressed by 16-bit indices (the only kind GLES 2 guarantees).
constexpr long kMaxVertices = 65536;
}  // namespace

GridBase* GridBase::create(Kind kind, GridSize size, const Size& contentSize) {
    if (size.x < 1 || size.y < 1) {
        logError("GridBase: invalid grid size %d x %d", size.x, size.y);
        return nullptr;
    }
    const long cells = static_cast<long>(size.x) * size.y;
    // A shared-vertex grid of 255 x 255 needs 256 * 256 = 65536 vertices and just fits. Separate
    // tiles need four each, so 128 x 128 is the largest square there.
    const long vertices =
        kind == Kind::Grid3D ? static_cast<long>(size.x + 1) * (size.y + 1) : cells * 4;
    if (vertices > kMaxVertices) {
        logError("GridBase: grid %d x %d has too many vertices", size.x, size.y);
        return nullptr;
    }
    auto* grid = new GridBase(kind, size, contentSize);
    grid->autorelease();
    return grid;
}

GridBase::GridBase(Kind kind, GridSize size, const Size& contentSize)
    : m_kind(kind), m_size(size), m_contentSize(contentSize) {
    m_step = Vec2(contentSize.width / static_cast<float>(size.x),
                  contentSize.height / static_cast<float>(size.y));
    // A node without width or height would divide by zero below. Its positions on that axis are
    // all 0, so dividing by 1 gives texture coordinate 0.
    const float w = contentSize.width > 0.0f ? contentSize.width : 1.0f;
    const float h = contentSize.height > 0.0f ? contentSize.height : 1.0f;
    auto corner = [&](int i, int j) {
        return GridVertex{static_cast<float>(i) * m_step.x, static_cast<float>(j) * m_step.y, 0.0f};
    };
    auto push = [&](const GridVertex& v) {
        m_original.push_back(v);
        m_texCoords.emplace_back(v.x / w, v.y / h);
    };
    // The narrowing loses nothing because create() caps the vertex count at 65536, making 65535
    // the highest index.
    auto index = [&](int v) { m_indices.push_back(static_cast<std::uint16_t>(v)); };

    if (kind == Kind::Grid3D) {
        m_original.reserve(static_cast<std::size_t>(size.x + 1) *
                           static_cast<std::size_t>(size.y + 1));
        for (int j = 0; j <= size.y; ++j) {
            for (int i = 0; i <= size.x; ++i)
                push(corner(i, j));
        }
        for (int j = 0; j < size.y; ++j) {
            for (int i = 0; i < size.x; ++i) {
                // With 2 x 1 cells a row holds 3 vertices, so cell (1, 0) has bl 1, br 2, tl 4, tr
                // 5 and gives triangles (1, 2, 4) and (2, 5, 4). Both wind counter-clockwise.
                const int bl = vertexIndex(i, j), br = vertexIndex(i + 1, j);
                const int tl = vertexIndex(i, j + 1), tr = vertexIndex(i + 1, j + 1);
                index(bl), index(br), index(tl);
                index(br), index(tr), index(tl);
            }
        }
    } else {
        m_original.reserve(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4);
        for (int j = 0; j < size.y; ++j) {
            for (int i = 0; i < size.x; ++i) {
                // Corners are repeated for each tile so that neighbours can move apart. The loops
                // run in tileIndex() order, which makes the next four pushes land at t to t + 3.
                const int t = 4 * tileIndex(i, j);
                push(corner(i, j));
                push(corner(i + 1, j));
                push(corner(i, j + 1));
                push(corner(i + 1, j + 1));
                index(t), index(t + 1), index(t + 2);
                index(t + 1), index(t + 3), index(t + 2);
            }
        }
    }
    m_vertices = m_original;
}

bool GridBase::validVertex(int i, int j) const {
    // The upper bounds are inclusive because n cells have n + 1 vertices along an axis. A tiled
    // grid fails here whatever the indices, since its storage has another layout.
    const bool ok = m_kind == Kind::Grid3D && i >= 0 && j >= 0 && i <= m_size.x && j <= m_size.y;
    KILN_ASSERT(ok, "GridBase: vertex out of range");
    return ok;
}

bool GridBase::validTile(int i, int j) const {
    const bool ok = m_kind == Kind::Tiled && i >= 0 && j >= 0 && i < m_size.x && j < m_size.y;
    KILN_ASSERT(ok, "GridBase: tile out of range");
    return ok;
}

GridVertex GridBase::vertex(int i, int j) const {
    return validVertex(i, j) ? m_vertices[static_cast<std::size_t>(vertexIndex(i, j))]
                             : GridVertex{};
}

GridVertex GridBase::originalVertex(int i, int j) const {
    return validVertex(i, j) ? m_original[static_cast<std::size_t>(vertexIndex(i, j))]
                             : GridVertex{};
}

void GridBase::setVertex(int i, int j, const GridVertex& v) {
    if (validVertex(i, j))
        m_vertices[static_cast<std::size_t>(vertexIndex(i, j))] = v;
}

namespace {
// Reads four vertices in the stored order bl, br, tl, tr, which setTile() must write in the same
// way.
GridQuad quadAt(const std::vector<GridVertex>& v, std::size_t first) {
    return GridQuad{v[first], v[first + 1], v[first + 2], v[first + 3]};
}
}  // namespace

GridQuad GridBase::tile(int i, int j) const {
    return validTile(i, j) ? quadAt(m_vertices, 4 * static_cast<std::size_t>(tileIndex(i, j)))
                           : GridQuad{};
}

GridQuad GridBase::originalTile(int i, int j) const {
    return validTile(i, j) ? quadAt(m_original, 4 * static_cast<std::size_t>(tileIndex(i, j)))
                           : GridQuad{};
}

void GridBase::setTile(int i, int j, const GridQuad& q) {
    if (!validTile(i, j))
        return;
    const std::size_t first = 4 * static_cast<std::size_t>(tileIndex(i, j));
    m_vertices[first] = q.bl;
    m_vertices[first + 1] = q.br;
    m_vertices[first + 2] = q.tl;
    m_vertices[first + 3] = q.tr;
}

Vec2 GridBase::project(const GridVertex& v) const {
    const float eye = m_contentSize.height / 1.1566f;
    const Vec2 centre(m_contentSize.width * 0.5f, m_contentSize.height * 0.5f);
    const float depth = eye - v.z;
    // A vertex at or behind the eye cannot be seen in front; keep it at its flat place.
    if (eye <= 0.0f || depth <= 1e-3f)
        return Vec2(v.x, v.y);
    // At height 1156.6 the eye is 1000 away. A vertex with z = 500 has depth 500 and k = 2, so one
    // 100 points right of the centre appears 200 points right of it.
    const float k = eye / depth;
    return Vec2(centre.x + (v.x - centre.x) * k, centre.y + (v.y - centre.y) * k);
}

}  // namespace kiln
