/*
 * Transforms rectangles and composes or inverts affine transforms. The translate, rotate and scale
 * helpers build a small matrix and pass it to concat(), so the new step acts before the existing
 * transform.
 */
#include "base/Types.h"

#include <cmath>
#include <limits>

#include <algorithm>

namespace kiln {

Rect AffineTransform::apply(const Rect& r) const {
    // Rotation can make any corner the extreme one: {0, 0, 2, 1} turned by 90 degrees becomes
    // about {-1, 0, 1, 2}.
    const Vec2 p[4] = {apply(Vec2(r.minX(), r.minY())), apply(Vec2(r.maxX(), r.minY())),
                       apply(Vec2(r.minX(), r.maxY())), apply(Vec2(r.maxX(), r.maxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::concat(const AffineTransform& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

AffineTransform AffineTransform::inverse() const {
    const float det = a * d - b * c;
    if (det == 0.0f || !std::isfinite(det)) {
        constexpr float kFar = std::numeric_limits<float>::infinity();
        return {0.0f, 0.0f, 0.0f, 0.0f, kFar, kFar};
    }
    const float inv = 1.0f / det;
    // The last two terms undo the translation through the inverted linear part.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

AffineTransform AffineTransform::translated(float x, float y) const {
    // Acts in local space: after a scale by 2, translating by 10 moves the origin by 20.
    return concat({1, 0, 0, 1, x, y});
}

AffineTransform AffineTransform::rotated(float radians) const {
    const float s = std::sin(radians), co = std::cos(radians);
    return concat({co, s, -s, co, 0, 0});
}

AffineTransform AffineTransform::scaled(float sx, float sy) const {
    return concat({sx, 0, 0, sy, 0, 0});
}

}  // namespace kiln
