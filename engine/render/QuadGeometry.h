#pragma once

#include "base/Types.h"
#include "render/Renderer.h"

namespace kiln {

// Geometry the renderer uses to draw less: where a quad lands in a target's pixels, how many
// pixels it shades, which part of it shows a given rectangle of its texture.
//
// A quad is read as the parallelogram spanned from its bottom-left corner by its bottom edge
// (parameter s, 0 at bl, 1 at br) and its left edge (parameter t, 0 at bl, 1 at tl); its
// position, colour and texture coordinates are affine in (s, t), which is how GL
// interpolates them over the two triangles of a parallelogram.

// Whole pixels [x0, x1) x [y0, y1) of a target, from its bottom-left corner.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const {
        return empty() ? 0 : static_cast<long long>(x1 - x0) * static_cast<long long>(y1 - y0);
    }
    bool contains(const PixelBox& other) const {
        return other.x0 >= x0 && other.x1 <= x1 && other.y0 >= y0 && other.y1 <= y1;
    }
    constexpr bool operator==(const PixelBox&) const = default;
};

// World points to the pixels of a target whose viewport is `viewport` (pixels from the
// framebuffer's bottom-left corner) and whose world-to-clip map is `worldToClip`.
struct PixelMapping {
    AffineTransform worldToClip;
    Rect viewport;
    Vec2 toPixels(Vec2 world) const;
};

// The corners of `quad` in pixels, in the order bl, br, tr, tl (around the outline).
void quadPixels(const Quad& quad, const PixelMapping& mapping, Vec2 out[4]);

// The area in pixels of the convex outline `corners` (4 points in order) inside `bounds`.
double clippedArea(const Vec2 corners[4], const Rect& bounds);

// The smallest box of whole pixels holding every pixel whose centre lies in `corners`.
PixelBox outerPixels(const Vec2 corners[4]);
// The whole pixels lying entirely inside `corners`, when they form a rectangle whose sides
// run along the pixel axes (within a thousandth of a pixel); empty otherwise.
PixelBox innerPixels(const Vec2 corners[4]);

// True when the quad is a parallelogram in position and in texture coordinates, with one
// texture axis along each of its edges (sprites, flipped or with a rotated frame, and
// particles are). Quads that are not are never trimmed or counted as covering.
bool isRegularQuad(const Quad& quad);

// The parameter ranges [s0, s1] x [t0, t1] of the part of a regular quad whose texture
// coordinates (in texels of a `textureWidth` x `textureHeight` texture) lie inside
// [left, right] x [top, bottom]. False when no part does.
struct QuadRange {
    float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
    bool whole() const { return s0 <= 0 && t0 <= 0 && s1 >= 1 && t1 >= 1; }
};
bool rangeShowing(const Quad& quad, float textureWidth, float textureHeight, float left, float top,
                  float right, float bottom, QuadRange& out);

// The part of a regular quad over `range`: positions and texture coordinates interpolated,
// colours kept (the caller checks they are uniform).
Quad subQuad(const Quad& quad, const QuadRange& range);

// Trims a regular quad whose sides run along the pixel axes to the part over `range`,
// widened outward to whole pixels. Its new edges lie on pixel borders, so which pixels it
// covers there is never a question of rounding, and the texture coordinates at its corners are
// those of the whole quad there: each pixel it still covers gets what it got before. False
// (out unchanged) for a quad that does not lie along the pixel axes.
bool trimAlongPixels(const Quad& quad, const PixelMapping& mapping, const QuadRange& range,
                     Quad& out);

// The parts of a regular quad along the pixel axes that lie outside `hole`: bands below and
// above it and pieces left and right of it, split along the hole's pixel borders, each
// drawing what the quad drew there. Returns how many (0 when the hole covers the quad), or -1
// when the quad does not lie along the pixel axes or misses the hole. `within`, when given,
// receives the part inside the hole.
int piecesAround(const Quad& quad, const PixelMapping& mapping, const PixelBox& hole, Quad out[4],
                 Quad* within = nullptr);

// The parts of a regular quad along the pixel axes that lie outside every one of `holes`
// (`holeCount` of them): the quad is cut around the first hole as by piecesAround, each part
// around the second, and so on, passing over a hole that would make more than `capacity`
// parts (at most 32). Each part draws what the quad drew there. Returns how many (0 when the
// holes cover the quad), or -1 when the quad does not lie along the pixel axes.
int piecesOutside(const Quad& quad, const PixelMapping& mapping, const PixelBox* holes,
                  int holeCount, Quad* out, int capacity);

}  // namespace kiln
