#include "render/QuadGeometry.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {

constexpr float kAxisTolerance = 1e-3f;  // pixels
constexpr double kLargestCoordinate = 1e9;

bool near(float a, float b, float tolerance) {
    return std::fabs(a - b) <= tolerance;
}

int clampToInt(double value) {
    return static_cast<int>(std::clamp(value, -kLargestCoordinate, kLargestCoordinate));
}
int clampToInt(float value) {
    return clampToInt(static_cast<double>(value));
}

// The parameters in [0, 1] where start + p * delta lies in [lo, hi]; false when none do (or
// only a single point does).
bool intervalInside(float start, float delta, float lo, float hi, float& from, float& to) {
    if (std::fabs(delta) < 1e-12f) {
        if (start < lo || start > hi)
            return false;
        from = 0.0f;
        to = 1.0f;
        return true;
    }
    float a = (lo - start) / delta;
    float b = (hi - start) / delta;
    if (a > b)
        std::swap(a, b);
    from = std::max(a, 0.0f);
    to = std::min(b, 1.0f);
    return from < to;
}

// Cuts the convex polygon `in` (n points) with the half-plane where sign * (p[axis] - limit)
// is at most 0; writes the result to `out` and returns its size.
int clipPolygon(const Vec2* in, int n, int axis, float limit, float sign, Vec2* out) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2& a = in[i];
        const Vec2& b = in[(i + 1) % n];
        const float da = sign * ((axis == 0 ? a.x : a.y) - limit);
        const float db = sign * ((axis == 0 ? b.x : b.y) - limit);
        if (da <= 0)
            out[m++] = a;
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            const float k = da / (da - db);
            out[m++] = Vec2(a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k);
        }
    }
    return m;
}

// How the outline bl, br, tr, tl lies on the pixel grid: its bottom edge (bl to br) along x,
// along y (a quarter turn), or neither.
enum class Lie { Skewed, BottomAlongX, BottomAlongY };

Lie lieOf(const Vec2 p[4]) {
    const float t = kAxisTolerance;
    if (near(p[0].y, p[1].y, t) && near(p[2].y, p[3].y, t) && near(p[1].x, p[2].x, t) &&
        near(p[3].x, p[0].x, t))
        return Lie::BottomAlongX;
    if (near(p[0].x, p[1].x, t) && near(p[2].x, p[3].x, t) && near(p[1].y, p[2].y, t) &&
        near(p[3].y, p[0].y, t))
        return Lie::BottomAlongY;
    return Lie::Skewed;
}

// The point of a regular quad at (s, t): position and texture coordinates interpolated, the
// colour of its bottom-left corner.
QuadVertex pointAt(const Quad& q, float s, float t) {
    QuadVertex v = q.bl;
    v.x = q.bl.x + s * (q.br.x - q.bl.x) + t * (q.tl.x - q.bl.x);
    v.y = q.bl.y + s * (q.br.y - q.bl.y) + t * (q.tl.y - q.bl.y);
    v.u = q.bl.u + s * (q.br.u - q.bl.u) + t * (q.tl.u - q.bl.u);
    v.v = q.bl.v + s * (q.br.v - q.bl.v) + t * (q.tl.v - q.bl.v);
    return v;
}

// The quad of the corners of `r`, each made by at(s, t).
template <class At>
Quad quadOver(const QuadRange& r, At at) {
    Quad out;
    out.bl = at(r.s0, r.t0);
    out.br = at(r.s1, r.t0);
    out.tl = at(r.s0, r.t1);
    out.tr = at(r.s1, r.t1);
    return out;
}

}  // namespace

Vec2 PixelMapping::toPixels(Vec2 world) const {
    const Vec2 clip = worldToClip.apply(world);
    return {viewport.origin.x + (clip.x + 1.0f) * 0.5f * viewport.size.width,
            viewport.origin.y + (clip.y + 1.0f) * 0.5f * viewport.size.height};
}

void quadPixels(const Quad& quad, const PixelMapping& mapping, Vec2 out[4]) {
    out[0] = mapping.toPixels({quad.bl.x, quad.bl.y});
    out[1] = mapping.toPixels({quad.br.x, quad.br.y});
    out[2] = mapping.toPixels({quad.tr.x, quad.tr.y});
    out[3] = mapping.toPixels({quad.tl.x, quad.tl.y});
}

double clippedArea(const Vec2 corners[4], const Rect& bounds) {
    // Each cut adds at most one point: 4 + 4 at most.
    Vec2 a[8], b[8];
    std::copy(corners, corners + 4, a);
    int n = 4;
    n = clipPolygon(a, n, 0, bounds.minX(), -1.0f, b);
    n = clipPolygon(b, n, 0, bounds.maxX(), 1.0f, a);
    n = clipPolygon(a, n, 1, bounds.minY(), -1.0f, b);
    n = clipPolygon(b, n, 1, bounds.maxY(), 1.0f, a);
    double twice = 0.0;
    for (int i = 0; i < n; ++i) {
        const Vec2& p = a[i];
        const Vec2& q = a[(i + 1) % n];
        twice += static_cast<double>(p.x) * static_cast<double>(q.y) -
                 static_cast<double>(q.x) * static_cast<double>(p.y);
    }
    return std::fabs(twice) * 0.5;
}

PixelBox outerPixels(const Vec2 corners[4]) {
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, corners[i].x);
        maxX = std::max(maxX, corners[i].x);
        minY = std::min(minY, corners[i].y);
        maxY = std::max(maxY, corners[i].y);
    }
    return {clampToInt(std::floor(minX)), clampToInt(std::floor(minY)), clampToInt(std::ceil(maxX)),
            clampToInt(std::ceil(maxY))};
}

PixelBox innerPixels(const Vec2 corners[4]) {
    if (lieOf(corners) == Lie::Skewed)
        return {};
    const float t = kAxisTolerance;
    const Vec2 &a = corners[0], &b = corners[1], &c = corners[2], &d = corners[3];
    const float minX = std::min({a.x, b.x, c.x, d.x}), maxX = std::max({a.x, b.x, c.x, d.x});
    const float minY = std::min({a.y, b.y, c.y, d.y}), maxY = std::max({a.y, b.y, c.y, d.y});
    // A pixel wholly inside has its centre half a pixel inside every edge, far more than GL
    // moves an edge when it snaps vertices to its sub-pixel grid.
    // Edges within the tolerance of a pixel border count as on it.
    auto snap = [t](float value) {
        const float whole = std::round(value);
        return near(value, whole, t) ? whole : value;
    };
    PixelBox box{clampToInt(std::ceil(snap(minX))), clampToInt(std::ceil(snap(minY))),
                 clampToInt(std::floor(snap(maxX))), clampToInt(std::floor(snap(maxY)))};
    if (box.empty())
        return {};
    return box;
}

bool isRegularQuad(const Quad& q) {
    const float scale = 1.0f + std::max({std::fabs(q.bl.x), std::fabs(q.bl.y), std::fabs(q.tr.x),
                                         std::fabs(q.tr.y)});
    const float positionTolerance = 1e-4f * scale;
    if (!near(q.tr.x, q.br.x + q.tl.x - q.bl.x, positionTolerance) ||
        !near(q.tr.y, q.br.y + q.tl.y - q.bl.y, positionTolerance))
        return false;
    const float uvTolerance = 1e-6f;
    if (!near(q.tr.u, q.br.u + q.tl.u - q.bl.u, uvTolerance) ||
        !near(q.tr.v, q.br.v + q.tl.v - q.bl.v, uvTolerance))
        return false;
    const bool uAlongS = near(q.br.v, q.bl.v, uvTolerance) && near(q.tl.u, q.bl.u, uvTolerance);
    const bool uAlongT = near(q.br.u, q.bl.u, uvTolerance) && near(q.tl.v, q.bl.v, uvTolerance);
    return uAlongS || uAlongT;
}

bool rangeShowing(const Quad& q, float textureWidth, float textureHeight, float left, float top,
                  float right, float bottom, QuadRange& out) {
    const float u0 = q.bl.u * textureWidth, v0 = q.bl.v * textureHeight;
    const float duS = (q.br.u - q.bl.u) * textureWidth, dvS = (q.br.v - q.bl.v) * textureHeight;
    const float duT = (q.tl.u - q.bl.u) * textureWidth, dvT = (q.tl.v - q.bl.v) * textureHeight;
    // One texture axis runs along each edge (isRegularQuad).
    const bool uAlongS = std::fabs(duS) >= std::fabs(duT);
    if (uAlongS)
        return intervalInside(u0, duS, left, right, out.s0, out.s1) &&
               intervalInside(v0, dvT, top, bottom, out.t0, out.t1);
    return intervalInside(u0, duT, left, right, out.t0, out.t1) &&
           intervalInside(v0, dvS, top, bottom, out.s0, out.s1);
}

Quad subQuad(const Quad& q, const QuadRange& r) {
    return quadOver(r, [&q](float s, float t) { return pointAt(q, s, t); });
}

namespace {

// A regular quad lying along the pixel axes: where s = 0 and s = 1 lie along the axis of its
// bottom edge (x, or y after a quarter turn), and t = 0 and t = 1 along the other.
struct PixelFrame {
    bool sAlongX = true;
    float a0 = 0, a1 = 0, b0 = 0, b1 = 0;
};

bool pixelFrameOf(const Quad& q, const PixelMapping& mapping, PixelFrame& frame) {
    // Only where world axes are pixel axes (no turn between them).
    if (mapping.worldToClip.b != 0.0f || mapping.worldToClip.c != 0.0f)
        return false;
    Vec2 p[4];
    quadPixels(q, mapping, p);
    const Lie lie = lieOf(p);
    if (lie == Lie::Skewed)
        return false;
    frame.sAlongX = lie == Lie::BottomAlongX;
    frame.a0 = frame.sAlongX ? p[0].x : p[0].y;
    frame.a1 = frame.sAlongX ? p[1].x : p[1].y;
    frame.b0 = frame.sAlongX ? p[0].y : p[0].x;
    frame.b1 = frame.sAlongX ? p[3].y : p[3].x;
    return frame.a0 != frame.a1 && frame.b0 != frame.b1;
}

// The part of the quad over `r`, its corners placed through the pixels of the frame. A corner
// coordinate on one of the quad's own edges (parameter 0 or 1) is the quad's own, so that GL
// decides the pixels along that edge exactly as it did for the whole quad (an edge through
// pixel centres is decided by the slightest difference); new edges lie on pixel borders.
Quad partOver(const Quad& q, const PixelMapping& mapping, const PixelFrame& f, const QuadRange& r) {
    const AffineTransform clipToWorld = mapping.worldToClip.inverse();
    const Rect& view = mapping.viewport;
    return quadOver(r, [&](float s, float t) {
        const float along = f.a0 + s * (f.a1 - f.a0), across = f.b0 + t * (f.b1 - f.b0);
        const Vec2 pixel = f.sAlongX ? Vec2(along, across) : Vec2(across, along);
        const Vec2 clip((pixel.x - view.origin.x) / view.size.width * 2.0f - 1.0f,
                        (pixel.y - view.origin.y) / view.size.height * 2.0f - 1.0f);
        QuadVertex v = pointAt(q, s, t);
        const Vec2 world = clipToWorld.apply(clip);
        // World x follows pixel x and world y pixel y (checked by pixelFrameOf).
        const bool sOnEdge = s == 0.0f || s == 1.0f, tOnEdge = t == 0.0f || t == 1.0f;
        if (!(f.sAlongX ? sOnEdge : tOnEdge))
            v.x = world.x;
        if (!(f.sAlongX ? tOnEdge : sOnEdge))
            v.y = world.y;
        return v;
    });
}

// The parameters in [0, 1] of the pixel coordinates lo..hi between start and end.
void parametersOf(float start, float end, float lo, float hi, float& from, float& to) {
    float f0 = (lo - start) / (end - start), f1 = (hi - start) / (end - start);
    if (f0 > f1)
        std::swap(f0, f1);
    from = std::max(f0, 0.0f);
    to = std::min(f1, 1.0f);
}

}  // namespace

bool trimAlongPixels(const Quad& q, const PixelMapping& mapping, const QuadRange& range,
                     Quad& out) {
    PixelFrame f;
    if (!pixelFrameOf(q, mapping, f))
        return false;
    // The range widened outward to pixel borders, within the quad; back in parameters.
    auto widen = [](float start, float end, float from, float to, float& outFrom, float& outTo) {
        const float x0 = start + from * (end - start), x1 = start + to * (end - start);
        const float lo = std::max(std::floor(std::min(x0, x1)), std::min(start, end));
        const float hi = std::min(std::ceil(std::max(x0, x1)), std::max(start, end));
        parametersOf(start, end, lo, hi, outFrom, outTo);
    };
    QuadRange r;
    widen(f.a0, f.a1, range.s0, range.s1, r.s0, r.s1);
    widen(f.b0, f.b1, range.t0, range.t1, r.t0, r.t1);
    out = r.whole() ? q : partOver(q, mapping, f, r);
    return true;
}

namespace {

// A box of pixel coordinates (not whole pixels: a quad's own edges may lie between borders).
struct Extent {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

Extent extentOf(const PixelFrame& f) {
    const float ax0 = std::min(f.a0, f.a1), ax1 = std::max(f.a0, f.a1);
    const float bx0 = std::min(f.b0, f.b1), bx1 = std::max(f.b0, f.b1);
    return f.sAlongX ? Extent{ax0, bx0, ax1, bx1} : Extent{bx0, ax0, bx1, ax1};
}

// `e` inside `hole`: empty when they do not meet.
Extent meet(const Extent& e, const PixelBox& hole) {
    return {
        std::max(static_cast<float>(hole.x0), e.x0), std::max(static_cast<float>(hole.y0), e.y0),
        std::min(static_cast<float>(hole.x1), e.x1), std::min(static_cast<float>(hole.y1), e.y1)};
}

// The parts of `e` outside `h` (a part of `e`): the band below it, the band above, the pieces
// left and right of it. Returns how many (up to 4).
int around(const Extent& e, const Extent& h, Extent out[4]) {
    int count = 0;
    const auto piece = [&](float x0, float y0, float x1, float y1) {
        const Extent p{x0, y0, x1, y1};
        if (!p.empty())
            out[count++] = p;
    };
    piece(e.x0, e.y0, e.x1, h.y0);  // below the hole
    piece(e.x0, h.y1, e.x1, e.y1);  // above
    piece(e.x0, h.y0, h.x0, h.y1);  // left
    piece(h.x1, h.y0, e.x1, h.y1);  // right
    return count;
}

// The part of the quad over the pixel coordinates `e`.
Quad partIn(const Quad& q, const PixelMapping& mapping, const PixelFrame& f, const Extent& e) {
    QuadRange r;
    if (f.sAlongX) {
        parametersOf(f.a0, f.a1, e.x0, e.x1, r.s0, r.s1);
        parametersOf(f.b0, f.b1, e.y0, e.y1, r.t0, r.t1);
    } else {
        parametersOf(f.a0, f.a1, e.y0, e.y1, r.s0, r.s1);
        parametersOf(f.b0, f.b1, e.x0, e.x1, r.t0, r.t1);
    }
    return partOver(q, mapping, f, r);
}

}  // namespace

int piecesAround(const Quad& q, const PixelMapping& mapping, const PixelBox& hole, Quad out[4],
                 Quad* within) {
    PixelFrame f;
    if (!pixelFrameOf(q, mapping, f))
        return -1;
    const Extent whole = extentOf(f);
    const Extent inside = meet(whole, hole);
    if (inside.empty())
        return -1;
    Extent parts[4];
    const int count = around(whole, inside, parts);
    for (int k = 0; k < count; ++k)
        out[k] = partIn(q, mapping, f, parts[k]);
    if (within)
        *within = partIn(q, mapping, f, inside);
    return count;
}

int piecesOutside(const Quad& q, const PixelMapping& mapping, const PixelBox* holes, int holeCount,
                  Quad* out, int capacity) {
    PixelFrame f;
    if (!pixelFrameOf(q, mapping, f))
        return -1;
    // The quad's extent, cut by one hole after the other into the boxes outside them; a hole
    // that would leave more than `capacity` boxes is passed over.
    constexpr int kMostBoxes = 32;
    Extent boxes[kMostBoxes], next[kMostBoxes];
    int count = 1;
    boxes[0] = extentOf(f);
    capacity = std::min(capacity, kMostBoxes);
    for (int h = 0; h < holeCount; ++h) {
        int made = 0;
        bool fits = true;
        for (int k = 0; k < count && fits; ++k) {
            const Extent inside = meet(boxes[k], holes[h]);
            if (inside.empty()) {
                next[made++] = boxes[k];
                continue;
            }
            Extent parts[4];
            const int n = around(boxes[k], inside, parts);
            // The parts so far, these and the boxes still to come.
            fits = made + n + (count - k - 1) <= capacity;
            for (int i = 0; i < n && fits; ++i)
                next[made++] = parts[i];
        }
        if (!fits)
            continue;
        std::copy(next, next + made, boxes);
        count = made;
    }
    for (int k = 0; k < count; ++k)
        out[k] = partIn(q, mapping, f, boxes[k]);
    return count;
}

}  // namespace kiln
