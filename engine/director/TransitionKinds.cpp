#include "director/TransitionKinds.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "actions/Easing.h"
#include "director/Director.h"
#include "render/GridBase.h"
#include "render/RenderTargetPool.h"

namespace kiln {

namespace {

using Kind = TransitionKindInfo;
using Effect = TransitionEffect;

// Width of the band over which a tile fades, as a fraction of the sweep.
constexpr float kTileFadeBand = 0.25f;
// The tile kinds cut the window into this many rows (columns follow the aspect ratio).
constexpr int kTileRows = 12;
// Strips of the split kinds.
constexpr int kSplitStrips = 3;
// Mesh of the page turn, in cells across and up.
constexpr GridSize kPageGrid{24, 32};

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Height of `jumps` parabolic hops of peak `height` at fraction u of the jump.
float hop(float u, float height, float jumps) {
    const float frac = std::fmod(u * jumps, 1.0f);
    return 4.0f * height * frac * (1.0f - frac);
}

// Where the fraction u lies within [from, to], clamped to 0..1.
float phase(float u, float from, float to) {
    return clamp01((u - from) / (to - from));
}

// Zoom of the zoom-flips at fraction t: half size at the midpoint.
float flipZoom(const Kind& kind, float t) {
    if (!kind.zoom)
        return 1.0f;
    return t < 0.5f ? 1.0f - t : t;
}

void scaleBy(Scene& scene, const ScenePlacement& placement, float fx, float fy) {
    scene.setScale(placement.scaleX * fx, placement.scaleY * fy);
}

// ---- pieces of the window ----

// A quad over the world rectangle (x0, y0)-(x1, y1) showing the same rectangle of a
// window-sized render target (whose rows run from the bottom).
Quad windowPiece(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                 std::uint8_t alpha) {
    Quad q;
    const Color4B color{255, 255, 255, alpha};
    q.bl = QuadVertex{x0, y0, color, u0, v0};
    q.br = QuadVertex{x1, y0, color, u1, v0};
    q.tl = QuadVertex{x0, y1, color, u0, v1};
    q.tr = QuadVertex{x1, y1, color, u1, v1};
    return q;
}

// The part (x0, y0)-(x1, y1) of the window, shown where it is.
Quad windowRect(float x0, float y0, float x1, float y1, const Size& window,
                std::uint8_t alpha = 255) {
    return windowPiece(x0, y0, x1, y1, x0 / window.width, y0 / window.height, x1 / window.width,
                       y1 / window.height, alpha);
}

// A triangle as a quad whose last two corners coincide.
Quad windowTriangle(Vec2 a, Vec2 b, Vec2 c, const Size& window) {
    auto vertex = [&window](Vec2 p) {
        return QuadVertex{p.x, p.y, Color4B{255, 255, 255, 255}, p.x / window.width,
                          p.y / window.height};
    };
    Quad q;
    q.bl = vertex(a);
    q.br = vertex(b);
    q.tl = vertex(c);
    q.tr = vertex(c);
    return q;
}

// Angle of direction d measured from twelve o'clock, clockwise (or counter-clockwise),
// in [0, 2 pi).
float sweepAngle(Vec2 d, bool clockwise) {
    float angle = std::atan2(clockwise ? d.x : -d.x, d.y);
    if (angle < 0.0f)
        angle += 2.0f * kPi;
    return angle;
}

// Where the ray from the window's centre at sweep angle `angle` leaves the window.
Vec2 rayToEdge(float angle, bool clockwise, const Size& window) {
    const Vec2 centre(window.width * 0.5f, window.height * 0.5f);
    const Vec2 d((clockwise ? 1.0f : -1.0f) * std::sin(angle), std::cos(angle));
    float t = 1e30f;
    if (std::fabs(d.x) > 1e-6f)
        t = std::min(t, centre.x / std::fabs(d.x));
    if (std::fabs(d.y) > 1e-6f)
        t = std::min(t, centre.y / std::fabs(d.y));
    return centre + d * t;
}

// The part of the window not yet swept by a radial wipe that has covered `fraction` of the
// full turn, as a fan of triangles around the centre.
std::vector<Quad> radialRemainder(float fraction, bool clockwise, const Size& window) {
    std::vector<Quad> quads;
    if (fraction >= 1.0f)
        return quads;
    const Vec2 centre(window.width * 0.5f, window.height * 0.5f);
    const float start = 2.0f * kPi * std::max(0.0f, fraction);
    std::vector<float> angles{start};
    const Vec2 corners[4] = {Vec2(window.width, window.height), Vec2(window.width, 0), Vec2(0, 0),
                             Vec2(0, window.height)};
    std::vector<float> cornerAngles;
    for (const Vec2& corner : corners)
        cornerAngles.push_back(sweepAngle(corner - centre, clockwise));
    std::sort(cornerAngles.begin(), cornerAngles.end());
    for (float angle : cornerAngles)
        if (angle > start)
            angles.push_back(angle);
    angles.push_back(2.0f * kPi);
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        quads.push_back(windowTriangle(centre, rayToEdge(angles[i], clockwise, window),
                                       rayToEdge(angles[i + 1], clockwise, window), window));
    }
    return quads;
}

// A rectangle of half size (hw, hh) about the window's centre; nothing when it is empty.
std::vector<Quad> centredRect(float hw, float hh, const Size& window) {
    if (!(hw > 0.0f && hh > 0.0f))
        return {};
    const float w = window.width, h = window.height;
    return {windowRect(w * 0.5f - hw, h * 0.5f - hh, w * 0.5f + hw, h * 0.5f + hh, window)};
}

// ---- the progress wipes: what is still shown of the upper scene at fraction f ----

// The outgoing scene is wiped away from the top down.
std::vector<Quad> wipeFromTop(float f, const Size& window) {
    if (f >= 1.0f)
        return {};
    return {windowRect(0, 0, window.width, window.height * (1.0f - f), window)};
}
// The incoming scene is uncovered from the left.
std::vector<Quad> wipeFromLeft(float f, const Size& window) {
    if (f >= 1.0f)
        return {};
    return {windowRect(window.width * f, 0, window.width, window.height, window)};
}
// The incoming scene is uncovered from the bottom.
std::vector<Quad> wipeFromBottom(float f, const Size& window) {
    if (f >= 1.0f)
        return {};
    return {windowRect(0, window.height * f, window.width, window.height, window)};
}
std::vector<Quad> wipeRadialCCW(float f, const Size& window) {
    return radialRemainder(f, false, window);
}
std::vector<Quad> wipeRadialCW(float f, const Size& window) {
    return radialRemainder(f, true, window);
}
// The outgoing scene shrinks to the centre, cut by a shrinking window.
std::vector<Quad> wipeOutIn(float f, const Size& window) {
    return centredRect(window.width * 0.5f * (1.0f - f), window.height * 0.5f * (1.0f - f), window);
}
// The incoming scene (on top) shows through a window growing from the centre.
std::vector<Quad> wipeInOut(float f, const Size& window) {
    return centredRect(window.width * 0.5f * f, window.height * 0.5f * f, window);
}

// ---- the orders of the tile fades over the tile centre (u, v) ----

float fromBottomLeft(float u, float v) {
    return (u + v) * 0.5f;
}
float fromTopRight(float u, float v) {
    return 1.0f - (u + v) * 0.5f;
}
float fromBottom(float, float v) {
    return v;
}
float fromTop(float, float v) {
    return 1.0f - v;
}

// ---- laying the scenes out ----

// Tiles, wipes and the page are drawn from the exposed state alone.
void applyNothing(const Kind&, TransitionStage&, float) {}

void applyCrossFade(const Kind&, TransitionStage& s, float t) {
    s.outOpacity = static_cast<std::uint8_t>(std::lround(255.0f * (1.0f - t)));
}

// Black comes up over the outgoing scene, then goes away over the incoming one.
void applyFadeThroughBlack(const Kind&, TransitionStage& s, float t) {
    const float alpha = t < 0.5f ? 2.0f * t : 2.0f * (1.0f - t);
    s.overlay = Color4B{0, 0, 0, static_cast<std::uint8_t>(std::lround(255.0f * alpha))};
    s.out.setVisible(s.outPlacement.visible && t < 0.5f);
    s.in.setVisible(s.inPlacement.visible && t >= 0.5f);
}

// First half: the outgoing scene turns edge-on; second half: the incoming scene turns from
// edge-on to face the viewer. The zoom kinds also shrink to half size and back.
void applyFlip(const Kind& kind, TransitionStage& s, float t) {
    const bool first = t < 0.5f;
    const float squash = std::fabs(std::cos(degreesToRadians(180.0f * t)));
    const float z = flipZoom(kind, t);
    float fx = z, fy = z;
    switch (kind.flipAxis) {
        case FlipAxis::Vertical:
            fx *= squash;
            break;
        case FlipAxis::Horizontal:
            fy *= squash;
            break;
        case FlipAxis::Diagonal:
            // Turning about a diagonal axis foreshortens both directions.
            fx *= squash;
            fy *= 0.5f * (1.0f + squash);
            break;
    }
    Scene& turning = first ? s.out : s.in;
    scaleBy(turning, first ? s.outPlacement : s.inPlacement, fx, fy);
    s.out.setVisible(s.outPlacement.visible && first);
    s.in.setVisible(s.inPlacement.visible && !first);
}

// Out: shrink to half (first quarter), jump away to the left (second quarter).
// In: waits at half size on the right, jumps in (third quarter), grows (last).
void applyJumpZoom(const Kind&, TransitionStage& s, float t) {
    const float w = s.window.width;
    const float height = w / 4.0f;
    const float outShrink = phase(t, 0.0f, 0.25f);
    const float outJump = phase(t, 0.25f, 0.5f);
    scaleBy(s.out, s.outPlacement, 1.0f - 0.5f * outShrink, 1.0f - 0.5f * outShrink);
    s.out.setPosition(s.outPlacement.position + Vec2(-w * outJump, hop(outJump, height, 2.0f)));
    const float inJump = phase(t, 0.5f, 0.75f);
    const float inGrow = phase(t, 0.75f, 1.0f);
    scaleBy(s.in, s.inPlacement, 0.5f + 0.5f * inGrow, 0.5f + 0.5f * inGrow);
    s.in.setPosition(s.inPlacement.position + Vec2(w - w * inJump, hop(inJump, height, 2.0f)));
}

// Where the incoming scene of a move or slide starts, in points from its place.
Vec2 startOffset(const Kind& kind, const Size& window) {
    return Vec2(kind.from.x * window.width, kind.from.y * window.height);
}

void applyMoveIn(const Kind& kind, TransitionStage& s, float t) {
    s.in.setPosition(s.inPlacement.position +
                     startOffset(kind, s.window) * (1.0f - easing::powerOut(t, 2.0f)));
}

// Both scenes move together by one window; the incoming one enters from the side.
void applySlideIn(const Kind& kind, TransitionStage& s, float t) {
    const Vec2 start = startOffset(kind, s.window);
    const float e = easing::powerOut(t, 2.0f);
    s.in.setPosition(s.inPlacement.position + start * (1.0f - e));
    s.out.setPosition(s.outPlacement.position - start * e);
}

// Out spins twice while shrinking to nothing in the first half; in does the reverse in the
// second half.
void applyRotoZoom(const Kind&, TransitionStage& s, float t) {
    const float outPart = phase(t, 0.0f, 0.5f);
    const float inPart = phase(t, 0.5f, 1.0f);
    const float outScale = 1.0f + (0.001f - 1.0f) * outPart;
    const float inScale = 0.001f + (1.0f - 0.001f) * inPart;
    scaleBy(s.out, s.outPlacement, outScale, outScale);
    s.out.setRotation(s.outPlacement.rotation + 720.0f * outPart);
    scaleBy(s.in, s.inPlacement, inScale, inScale);
    s.in.setRotation(s.inPlacement.rotation - 720.0f * inPart);
}

void applyShrinkGrow(const Kind&, TransitionStage& s, float t) {
    const float e = easing::powerOut(t, 2.0f);
    s.out.setAnchorPoint(Vec2(1.0f / 3.0f, 0.5f));
    s.in.setAnchorPoint(Vec2(2.0f / 3.0f, 0.5f));
    const float outScale = 1.0f + (0.01f - 1.0f) * e;
    const float inScale = 0.001f + (1.0f - 0.001f) * e;
    scaleBy(s.out, s.outPlacement, outScale, outScale);
    scaleBy(s.in, s.inPlacement, inScale, inScale);
}

// The strips of the outgoing scene part to the midpoint, then those of the incoming scene
// close; the easing is shared by both halves.
void applySplit(const Kind&, TransitionStage& s, float t) {
    const bool first = easing::powerInOut(t, 3.0f) < 0.5f;
    s.out.setVisible(s.outPlacement.visible && first);
    s.in.setVisible(s.inPlacement.visible && !first);
}

// ---- drawing ----

void drawCrossFade(const Kind&, TransitionCanvas& c) {
    const float w = c.window.width, h = c.window.height;
    auto drawFaded = [&](Scene& scene, std::uint8_t opacity) {
        if (opacity == 255) {
            scene.visit(c.renderer, c.nodeToWorld);
        } else if (opacity > 0) {
            c.drawPieces(scene, {windowRect(0, 0, w, h, c.window, opacity)});
        }
    };
    auto opacityOf = [&](const Scene& scene) {
        return &scene == &c.out ? c.transition.getOutSceneOpacity()
                                : c.transition.getInSceneOpacity();
    };
    drawFaded(c.below, opacityOf(c.below));
    drawFaded(c.above, opacityOf(c.above));
}

void drawFadeThroughBlack(const Kind&, TransitionCanvas& c) {
    const float w = c.window.width, h = c.window.height;
    c.below.visit(c.renderer, c.nodeToWorld);
    c.above.visit(c.renderer, c.nodeToWorld);
    const Color4B overlay = c.transition.getOverlayColor();
    if (overlay.a > 0) {
        Quad q;
        q.bl = QuadVertex{0, 0, overlay, 0, 0};
        q.br = QuadVertex{w, 0, overlay, 0, 0};
        q.tl = QuadVertex{0, h, overlay, 0, 0};
        q.tr = QuadVertex{w, h, overlay, 0, 0};
        c.renderer.drawQuads(nullptr, BlendFunc::alphaNonPremultiplied(), &q, 1);
    }
}

void drawTiles(const Kind&, TransitionCanvas& c) {
    const float w = c.window.width, h = c.window.height;
    c.below.visit(c.renderer, c.nodeToWorld);
    const int columns = std::max(1, c.transition.getTileColumns());
    const int rows = std::max(1, c.transition.getTileRows());
    const float tw = w / static_cast<float>(columns);
    const float th = h / static_cast<float>(rows);
    std::vector<Quad> tiles;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const float shown = std::clamp(c.transition.getTileVisibility(column, row), 0.0f, 1.0f);
            if (shown <= 0.0f)
                continue;
            // A fading tile shrinks about its centre, showing its whole picture.
            const float x0 = tw * static_cast<float>(column);
            const float y0 = th * static_cast<float>(row);
            const float cx = x0 + tw * 0.5f, cy = y0 + th * 0.5f;
            const float hw = tw * 0.5f * shown, hh = th * 0.5f * shown;
            tiles.push_back(windowPiece(cx - hw, cy - hh, cx + hw, cy + hh, x0 / w, y0 / h,
                                        (x0 + tw) / w, (y0 + th) / h, 255));
        }
    }
    c.drawPieces(c.above, tiles);
}

void drawWipe(const Kind& kind, TransitionCanvas& c) {
    const float f = std::clamp(c.transition.getWipeFraction(), 0.0f, 1.0f);
    c.below.visit(c.renderer, c.nodeToWorld);
    c.drawPieces(c.above, kind.wipePieces(f, c.window));
}

// The visible scene is cut into strips pushed apart alternately.
void drawSplit(const Kind& kind, TransitionCanvas& c) {
    const float w = c.window.width, h = c.window.height;
    Scene& shown = c.out.isVisible() ? c.out : c.in;
    if (!shown.isVisible())
        return;
    const float offset = c.transition.getSplitOffset();
    std::vector<Quad> strips;
    for (int i = 0; i < kSplitStrips; ++i) {
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        const float k0 = static_cast<float>(i) / kSplitStrips;
        const float k1 = static_cast<float>(i + 1) / kSplitStrips;
        if (kind.columns) {
            const float dy = sign * offset * h;
            strips.push_back(windowPiece(w * k0, dy, w * k1, h + dy, k0, 0, k1, 1, 255));
        } else {
            const float dx = sign * offset * w;
            strips.push_back(windowPiece(dx, h * k0, w + dx, h * k1, 0, k0, 1, k1, 255));
        }
    }
    c.drawPieces(shown, strips);
}

// The grid of `size` cells over the window in the canvas's slot, made anew when the window
// changed.
GridBase* windowGrid(TransitionCanvas& c, GridSize size) {
    if (!c.grid || !c.grid->matches(GridBase::Kind::Grid3D, size) ||
        !(c.grid->contentSize() == c.window))
        c.grid = GridBase::create(GridBase::Kind::Grid3D, size, c.window);
    return c.grid.get();
}

// The page (the upper scene) rolls up around a cylinder whose axis runs up the page and moves
// from the right edge past the left one: the flat part keeps its place, the part beyond the
// axis wraps around the cylinder, and what has gone all the way round lies face down on top,
// heading left.
void drawPageTurn(const Kind&, TransitionCanvas& c) {
    c.below.visit(c.renderer, c.nodeToWorld);
    Texture2D* page = c.capture(c.above);
    if (!page)
        return;
    if (GridBase* grid = windowGrid(c, kPageGrid)) {
        const float t = c.transition.getProgress();
        const float radius = c.window.width / 6.0f;
        const float axis =
            c.window.width - std::clamp(t, 0.0f, 1.0f) * (c.window.width + radius + 2.0f);
        for (int j = 0; j <= kPageGrid.y; ++j) {
            for (int i = 0; i <= kPageGrid.x; ++i) {
                GridVertex v = grid->originalVertex(i, j);
                const float s = v.x - axis;
                if (s > 0.0f) {
                    const float angle = s / radius;
                    if (angle <= kPi) {
                        v.x = axis + radius * std::sin(angle);
                        v.z = radius * (1.0f - std::cos(angle));
                    } else {
                        v.x = axis - (s - kPi * radius);
                        v.z = 2.0f * radius;
                    }
                }
                grid->setVertex(i, j, v);
            }
        }
        c.renderer.drawGrid(*page, *grid, AffineTransform::identity());
    }
    c.pool.release(page);
}

// The turning scene is captured facing the viewer (at its zoom, without the foreshortening
// it carries as a node property) and turned in perspective.
void drawFlip(const Kind& kind, TransitionCanvas& c) {
    Scene* turning = c.transition.getFlipScene();
    if (!turning || !turning->isVisible())
        return;
    const float carriedX = turning->getScaleX(), carriedY = turning->getScaleY();
    const Vec2 face = c.transition.getFlipFaceScale();
    turning->setScale(face.x, face.y);
    Texture2D* picture = c.capture(*turning);
    turning->setScale(carriedX, carriedY);
    if (!picture)
        return;
    // The outgoing scene turns from 0 to 90 degrees, the incoming one from -90 to 0.
    const float angle = c.transition.getFlipAngle();
    const float radians = degreesToRadians(turning == &c.out ? angle : angle - 180.0f);
    if (GridBase* grid = windowGrid(c, GridSize{1, 1})) {
        // Rotation of the window's corners about an axis through its centre (Rodrigues):
        // positive angles bring the right (or upper) side toward the viewer. A flat quad
        // seen in perspective needs no finer mesh.
        Vec2 axis(0.0f, 1.0f);
        if (kind.flipAxis == FlipAxis::Horizontal)
            axis = Vec2(-1.0f, 0.0f);
        else if (kind.flipAxis == FlipAxis::Diagonal)
            axis = Vec2(-0.70710678f, 0.70710678f);
        const float cs = std::cos(radians), sn = std::sin(radians);
        const Vec2 centre(c.window.width * 0.5f, c.window.height * 0.5f);
        for (int j = 0; j <= 1; ++j) {
            for (int i = 0; i <= 1; ++i) {
                const GridVertex flat = grid->originalVertex(i, j);
                const Vec2 d(flat.x - centre.x, flat.y - centre.y);
                const float along = axis.x * d.x + axis.y * d.y;
                GridVertex v;
                v.x = centre.x + d.x * cs + axis.x * along * (1.0f - cs);
                v.y = centre.y + d.y * cs + axis.y * along * (1.0f - cs);
                v.z = (axis.y * d.x - axis.x * d.y) * sn;
                grid->setVertex(i, j, v);
            }
        }
        c.renderer.drawGrid(*picture, *grid, AffineTransform::identity());
    }
    c.pool.release(picture);
}

// ---- the table, in the order of TransitionKind ----

constexpr bool kOutOnTop = false;
constexpr bool kInOnTop = true;

Kind tiles(const char* name, float (*order)(float, float)) {
    return {.name = name,
            .inSceneOnTop = kOutOnTop,
            .effect = Effect::Tiles,
            .apply = &applyNothing,
            .draw = &drawTiles,
            .tileOrder = order};
}
Kind flip(const char* name, FlipAxis axis, bool zoom) {
    return {.name = name,
            .inSceneOnTop = kInOnTop,
            .effect = Effect::Flip,
            .apply = &applyFlip,
            .draw = &drawFlip,
            .flipAxis = axis,
            .zoom = zoom};
}
Kind move(const char* name, bool inOnTop, void (*apply)(const Kind&, TransitionStage&, float),
          Vec2 from) {
    return {.name = name,
            .inSceneOnTop = inOnTop,
            .effect = Effect::None,
            .apply = apply,
            .draw = nullptr,
            .from = from};
}
Kind wipe(const char* name, bool inOnTop, std::vector<Quad> (*pieces)(float, const Size&)) {
    return {.name = name,
            .inSceneOnTop = inOnTop,
            .effect = Effect::Wipe,
            .apply = &applyNothing,
            .draw = &drawWipe,
            .wipePieces = pieces};
}
Kind zoom(const char* name, void (*apply)(const Kind&, TransitionStage&, float)) {
    return {.name = name,
            .inSceneOnTop = kInOnTop,
            .effect = Effect::None,
            .apply = apply,
            .draw = nullptr};
}
Kind split(const char* name, bool columns) {
    return {.name = name,
            .inSceneOnTop = kInOnTop,
            .effect = Effect::Split,
            .apply = &applySplit,
            .draw = &drawSplit,
            .columns = columns};
}

const Kind kKinds[] = {
    {.name = "CrossFade",
     .inSceneOnTop = kOutOnTop,
     .effect = Effect::CrossFade,
     .apply = &applyCrossFade,
     .draw = &drawCrossFade},
    {.name = "Fade",
     .inSceneOnTop = kOutOnTop,
     .effect = Effect::Fade,
     .apply = &applyFadeThroughBlack,
     .draw = &drawFadeThroughBlack},
    tiles("FadeBLTiles", &fromTopRight),
    tiles("FadeDownTiles", &fromTop),
    tiles("FadeTRTiles", &fromBottomLeft),
    tiles("FadeUpTiles", &fromBottom),
    flip("FlipAngular", FlipAxis::Diagonal, false),
    flip("FlipX", FlipAxis::Vertical, false),
    flip("FlipY", FlipAxis::Horizontal, false),
    zoom("JumpZoom", &applyJumpZoom),
    move("MoveInB", kInOnTop, &applyMoveIn, Vec2(0.0f, -1.0f)),
    move("MoveInL", kInOnTop, &applyMoveIn, Vec2(-1.0f, 0.0f)),
    move("MoveInR", kInOnTop, &applyMoveIn, Vec2(1.0f, 0.0f)),
    move("MoveInT", kInOnTop, &applyMoveIn, Vec2(0.0f, 1.0f)),
    {.name = "PageTurn",
     .inSceneOnTop = kOutOnTop,
     .effect = Effect::PageTurn,
     .apply = &applyNothing,
     .draw = &drawPageTurn},
    wipe("Progress", kOutOnTop, &wipeFromTop),
    wipe("ProgressHorizontal", kOutOnTop, &wipeFromLeft),
    wipe("ProgressInOut", kInOnTop, &wipeInOut),
    wipe("ProgressOutIn", kOutOnTop, &wipeOutIn),
    wipe("ProgressRadialCCW", kOutOnTop, &wipeRadialCCW),
    wipe("ProgressRadialCW", kOutOnTop, &wipeRadialCW),
    wipe("ProgressVertical", kOutOnTop, &wipeFromBottom),
    zoom("RotoZoom", &applyRotoZoom),
    zoom("ShrinkGrow", &applyShrinkGrow),
    move("SlideInB", kInOnTop, &applySlideIn, Vec2(0.0f, -1.0f)),
    move("SlideInL", kOutOnTop, &applySlideIn, Vec2(-1.0f, 0.0f)),
    move("SlideInR", kInOnTop, &applySlideIn, Vec2(1.0f, 0.0f)),
    move("SlideInT", kOutOnTop, &applySlideIn, Vec2(0.0f, 1.0f)),
    split("SplitCols", true),
    split("SplitRows", false),
    tiles("TurnOffTiles", nullptr),
    flip("ZoomFlipAngular", FlipAxis::Diagonal, true),
    flip("ZoomFlipX", FlipAxis::Vertical, true),
    flip("ZoomFlipY", FlipAxis::Horizontal, true),
};
static_assert(std::size(kKinds) == kTransitionKindCount, "one entry per transition kind");

}  // namespace

const TransitionKindInfo& transitionKindInfo(TransitionKind kind) {
    return kKinds[static_cast<int>(kind)];
}

Texture2D* TransitionCanvas::capture(Scene& scene) {
    const int width = static_cast<int>(std::ceil(window.width));
    const int height = static_cast<int>(std::ceil(window.height));
    Texture2D* texture = pool.acquire(width, height);
    if (!texture)
        return nullptr;
    const Color4F transparent{0, 0, 0, 0};
    renderer.beginTarget(*texture, &transparent);
    scene.visit(renderer, nodeToWorld);
    renderer.endTarget();
    return texture;
}

void TransitionCanvas::drawPieces(Scene& scene, const std::vector<Quad>& pieces) {
    if (pieces.empty())
        return;
    Texture2D* texture = capture(scene);
    if (!texture)
        return;
    renderer.drawQuads(texture, BlendFunc::alphaNonPremultiplied(), pieces.data(), pieces.size());
    renderer.flush();
    pool.release(texture);
}

// ---- the transition's exposed effect state ----

float TransitionScene::getFlipAngle() const {
    return kindInfo().effect == Effect::Flip ? 180.0f * m_progress : 0.0f;
}

Scene* TransitionScene::getFlipScene() const {
    if (kindInfo().effect != Effect::Flip)
        return nullptr;
    return m_progress < 0.5f ? m_outScene.get() : m_inScene.get();
}

Vec2 TransitionScene::getFlipFaceScale() const {
    const Kind& kind = kindInfo();
    if (kind.effect != Effect::Flip)
        return Vec2(1.0f, 1.0f);
    const ScenePlacement& placement = m_progress < 0.5f ? m_outPlacement : m_inPlacement;
    const float z = flipZoom(kind, m_progress);
    return Vec2(placement.scaleX * z, placement.scaleY * z);
}

float TransitionScene::getSplitOffset() const {
    if (kindInfo().effect != Effect::Split)
        return 0.0f;
    const float e = easing::powerInOut(m_progress, 3.0f);
    return e < 0.5f ? 2.0f * e : 2.0f * (1.0f - e);
}

float TransitionScene::getWipeFraction() const {
    return kindInfo().effect == Effect::Wipe ? m_progress : 0.0f;
}

float TransitionScene::getPageTurn() const {
    return kindInfo().effect == Effect::PageTurn ? m_progress : 0.0f;
}

int TransitionScene::getTileRows() const {
    return kindInfo().effect == Effect::Tiles ? kTileRows : 1;
}

int TransitionScene::getTileColumns() const {
    if (kindInfo().effect != Effect::Tiles)
        return 1;
    const Size win = Director::getInstance()->getWinSize();
    if (!(win.height > 0.0f))
        return kTileRows;
    return std::max(1, static_cast<int>(static_cast<float>(kTileRows) * win.width / win.height));
}

float TransitionScene::getTileVisibility(int column, int row) const {
    const Kind& kind = kindInfo();
    if (kind.effect != Effect::Tiles)
        return 1.0f;
    const int columns = getTileColumns();
    const int rows = getTileRows();
    column = std::clamp(column, 0, columns - 1);
    row = std::clamp(row, 0, rows - 1);
    const float t = m_progress;
    if (!kind.tileOrder) {
        // Tiles switch off one by one in a fixed scattered order: the tile's rank comes from
        // a multiplicative hash of its index, co-prime with the tile count so every rank is
        // used once.
        const int count = columns * rows;
        int stride = 37;
        while (std::gcd(stride, count) != 1)
            ++stride;
        const int index = row * columns + column;
        const int rank = (index * stride + 11) % count;
        return static_cast<float>(rank) >= t * static_cast<float>(count) ? 1.0f : 0.0f;
    }
    // The fades sweep across the grid; a tile shrinks away as the sweep front passes it.
    const float u = (static_cast<float>(column) + 0.5f) / static_cast<float>(columns);
    const float v = (static_cast<float>(row) + 0.5f) / static_cast<float>(rows);
    const float s = kind.tileOrder(u, v);
    return clamp01((s + kTileFadeBand - t * (1.0f + kTileFadeBand)) / kTileFadeBand);
}

}  // namespace kiln
