#include "render/TransitionDrawer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "actions/GridBase.h"
#include "director/Director.h"
#include "render/RenderTargetPool.h"
#include "render/Renderer.h"
#include "scene/Transition.h"

namespace kiln {

namespace {

// Strips of the split kinds.
constexpr int kSplitStrips = 3;
// Mesh of the page turn, in cells across and up.
constexpr GridSize kPageGrid{24, 32};

using Kind = TransitionKind;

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

}  // namespace

TransitionDrawer::TransitionDrawer() = default;
TransitionDrawer::~TransitionDrawer() = default;

Texture2D* TransitionDrawer::capture(Renderer& renderer, RenderTargetPool& pool, Scene& scene,
                                     const AffineTransform& nodeToWorld, const Size& window) {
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

bool TransitionDrawer::draw(Renderer& renderer, RenderTargetPool& pool, TransitionScene& transition,
                            const AffineTransform& nodeToWorld) {
    if (transition.isFinished())
        return false;
    Scene* inScene = transition.getInScene();
    Scene* outScene = transition.getOutScene();
    if (!inScene || !outScene)
        return false;
    const Size window = Director::getInstance()->getWinSize();
    if (!(window.width > 0.0f) || !(window.height > 0.0f))
        return false;

    const Kind kind = transition.getKind();
    const BlendFunc over = BlendFunc::alphaNonPremultiplied();
    const float w = window.width, h = window.height;
    Scene& below = transition.isInSceneOnTop() ? *outScene : *inScene;
    Scene& above = transition.isInSceneOnTop() ? *inScene : *outScene;

    // Draws `scene` through a buffer, piece by piece.
    auto drawPieces = [&](Scene& scene, const std::vector<Quad>& pieces) {
        if (pieces.empty())
            return;
        Texture2D* texture = capture(renderer, pool, scene, nodeToWorld, window);
        if (!texture)
            return;
        renderer.drawQuads(texture, over, pieces.data(), pieces.size());
        renderer.flush();
        pool.release(texture);
    };

    switch (kind) {
        case Kind::CrossFade: {
            auto drawFaded = [&](Scene& scene, std::uint8_t opacity) {
                if (opacity == 255) {
                    scene.visit(renderer, nodeToWorld);
                } else if (opacity > 0) {
                    drawPieces(scene, {windowRect(0, 0, w, h, window, opacity)});
                }
            };
            const std::uint8_t belowOpacity = &below == outScene ? transition.getOutSceneOpacity()
                                                                 : transition.getInSceneOpacity();
            const std::uint8_t aboveOpacity = &above == outScene ? transition.getOutSceneOpacity()
                                                                 : transition.getInSceneOpacity();
            drawFaded(below, belowOpacity);
            drawFaded(above, aboveOpacity);
            return true;
        }

        case Kind::Fade: {
            below.visit(renderer, nodeToWorld);
            above.visit(renderer, nodeToWorld);
            const Color4B overlay = transition.getOverlayColor();
            if (overlay.a > 0) {
                Quad q;
                q.bl = QuadVertex{0, 0, overlay, 0, 0};
                q.br = QuadVertex{w, 0, overlay, 0, 0};
                q.tl = QuadVertex{0, h, overlay, 0, 0};
                q.tr = QuadVertex{w, h, overlay, 0, 0};
                renderer.drawQuads(nullptr, over, &q, 1);
            }
            return true;
        }

        case Kind::FadeBLTiles:
        case Kind::FadeDownTiles:
        case Kind::FadeTRTiles:
        case Kind::FadeUpTiles:
        case Kind::TurnOffTiles: {
            below.visit(renderer, nodeToWorld);
            const int columns = std::max(1, transition.getTileColumns());
            const int rows = std::max(1, transition.getTileRows());
            const float tw = w / static_cast<float>(columns);
            const float th = h / static_cast<float>(rows);
            std::vector<Quad> tiles;
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < columns; ++column) {
                    const float shown =
                        std::clamp(transition.getTileVisibility(column, row), 0.0f, 1.0f);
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
            drawPieces(above, tiles);
            return true;
        }

        case Kind::Progress:
        case Kind::ProgressHorizontal:
        case Kind::ProgressVertical:
        case Kind::ProgressRadialCCW:
        case Kind::ProgressRadialCW:
        case Kind::ProgressOutIn:
        case Kind::ProgressInOut: {
            const float f = std::clamp(transition.getWipeFraction(), 0.0f, 1.0f);
            below.visit(renderer, nodeToWorld);
            std::vector<Quad> pieces;
            switch (kind) {
                case Kind::Progress:
                    // The outgoing scene is wiped away from the top down.
                    if (f < 1.0f)
                        pieces.push_back(windowRect(0, 0, w, h * (1.0f - f), window));
                    break;
                case Kind::ProgressHorizontal:
                    // The incoming scene is uncovered from the left.
                    if (f < 1.0f)
                        pieces.push_back(windowRect(w * f, 0, w, h, window));
                    break;
                case Kind::ProgressVertical:
                    // The incoming scene is uncovered from the bottom.
                    if (f < 1.0f)
                        pieces.push_back(windowRect(0, h * f, w, h, window));
                    break;
                case Kind::ProgressRadialCCW:
                case Kind::ProgressRadialCW:
                    pieces = radialRemainder(f, kind == Kind::ProgressRadialCW, window);
                    break;
                case Kind::ProgressOutIn: {
                    // The outgoing scene shrinks to the centre, cut by a shrinking window.
                    const float hw = w * 0.5f * (1.0f - f), hh = h * 0.5f * (1.0f - f);
                    if (hw > 0.0f && hh > 0.0f)
                        pieces.push_back(windowRect(w * 0.5f - hw, h * 0.5f - hh, w * 0.5f + hw,
                                                    h * 0.5f + hh, window));
                    break;
                }
                default: {
                    // In-out: the incoming scene (on top) shows through a window growing from
                    // the centre.
                    const float hw = w * 0.5f * f, hh = h * 0.5f * f;
                    if (hw > 0.0f && hh > 0.0f)
                        pieces.push_back(windowRect(w * 0.5f - hw, h * 0.5f - hh, w * 0.5f + hw,
                                                    h * 0.5f + hh, window));
                    break;
                }
            }
            drawPieces(above, pieces);
            return true;
        }

        case Kind::SplitCols:
        case Kind::SplitRows: {
            // The visible scene is cut into strips pushed apart alternately.
            Scene& shown = outScene->isVisible() ? *outScene : *inScene;
            if (!shown.isVisible())
                return true;
            const float offset = transition.getSplitOffset();
            std::vector<Quad> strips;
            for (int i = 0; i < kSplitStrips; ++i) {
                const float sign = i % 2 == 0 ? 1.0f : -1.0f;
                const float k0 = static_cast<float>(i) / kSplitStrips;
                const float k1 = static_cast<float>(i + 1) / kSplitStrips;
                if (kind == Kind::SplitCols) {
                    const float dy = sign * offset * h;
                    strips.push_back(windowPiece(w * k0, dy, w * k1, h + dy, k0, 0, k1, 1, 255));
                } else {
                    const float dx = sign * offset * w;
                    strips.push_back(windowPiece(dx, h * k0, w + dx, h * k1, 0, k0, 1, k1, 255));
                }
            }
            drawPieces(shown, strips);
            return true;
        }

        case Kind::PageTurn: {
            below.visit(renderer, nodeToWorld);
            Texture2D* page = capture(renderer, pool, above, nodeToWorld, window);
            if (!page)
                return true;
            drawPageTurn(renderer, *page, transition.getProgress(), window);
            pool.release(page);
            return true;
        }

        case Kind::FlipAngular:
        case Kind::FlipX:
        case Kind::FlipY:
        case Kind::ZoomFlipAngular:
        case Kind::ZoomFlipX:
        case Kind::ZoomFlipY: {
            // The turning scene is captured facing the viewer (at its zoom, without the
            // foreshortening it carries as a node property) and turned in perspective.
            Scene* turning = transition.getFlipScene();
            if (!turning || !turning->isVisible())
                return true;
            const float carriedX = turning->getScaleX(), carriedY = turning->getScaleY();
            const Vec2 face = transition.getFlipFaceScale();
            turning->setScale(face.x, face.y);
            Texture2D* picture = capture(renderer, pool, *turning, nodeToWorld, window);
            turning->setScale(carriedX, carriedY);
            if (!picture)
                return true;
            // The outgoing scene turns from 0 to 90 degrees, the incoming one from -90 to 0.
            const float angle = transition.getFlipAngle();
            const float turn = turning == outScene ? angle : angle - 180.0f;
            drawFlip(renderer, *picture, kind, degreesToRadians(turn), window);
            pool.release(picture);
            return true;
        }

        default:
            // Moves, slides, jump-zoom, roto-zoom and shrink-grow: node properties the scenes
            // already carry.
            return false;
    }
}

void TransitionDrawer::drawFlip(Renderer& renderer, Texture2D& picture, TransitionKind kind,
                                float radians, const Size& window) {
    if (!m_flipGrid || !(m_flipGrid->contentSize() == window))
        m_flipGrid = GridBase::create(GridBase::Kind::Grid3D, GridSize{1, 1}, window);
    if (!m_flipGrid)
        return;
    GridBase& grid = *m_flipGrid;

    // Rotation of the window's corners about an axis through its centre (Rodrigues): the
    // vertical axis (flip horizontally), the horizontal one (flip vertically) or the
    // diagonal at 45 degrees (angular). Positive angles bring the right (or upper) side
    // toward the viewer. A flat quad seen in perspective needs no finer mesh.
    Vec2 axis(0.0f, 1.0f);
    if (kind == Kind::FlipY || kind == Kind::ZoomFlipY)
        axis = Vec2(-1.0f, 0.0f);
    else if (kind == Kind::FlipAngular || kind == Kind::ZoomFlipAngular)
        axis = Vec2(-0.70710678f, 0.70710678f);
    const float c = std::cos(radians), s = std::sin(radians);
    const Vec2 centre(window.width * 0.5f, window.height * 0.5f);
    for (int j = 0; j <= 1; ++j) {
        for (int i = 0; i <= 1; ++i) {
            const GridVertex flat = grid.originalVertex(i, j);
            const Vec2 d(flat.x - centre.x, flat.y - centre.y);
            const float along = axis.x * d.x + axis.y * d.y;
            GridVertex v;
            v.x = centre.x + d.x * c + axis.x * along * (1.0f - c);
            v.y = centre.y + d.y * c + axis.y * along * (1.0f - c);
            v.z = (axis.y * d.x - axis.x * d.y) * s;
            grid.setVertex(i, j, v);
        }
    }
    renderer.drawGrid(picture, grid, AffineTransform::identity());
}

void TransitionDrawer::drawPageTurn(Renderer& renderer, Texture2D& page, float t,
                                    const Size& window) {
    if (!m_pageGrid || !(m_pageGrid->contentSize() == window))
        m_pageGrid = GridBase::create(GridBase::Kind::Grid3D, kPageGrid, window);
    if (!m_pageGrid)
        return;
    GridBase& grid = *m_pageGrid;

    // The page rolls up around a cylinder whose axis runs up the page and moves from the
    // right edge past the left one: the flat part keeps its place, the part beyond the axis
    // wraps around the cylinder, and what has gone all the way round lies face down on top,
    // heading left.
    const float radius = window.width / 6.0f;
    const float axis = window.width - std::clamp(t, 0.0f, 1.0f) * (window.width + radius + 2.0f);
    for (int j = 0; j <= kPageGrid.y; ++j) {
        for (int i = 0; i <= kPageGrid.x; ++i) {
            GridVertex v = grid.originalVertex(i, j);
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
            grid.setVertex(i, j, v);
        }
    }
    renderer.drawGrid(page, grid, AffineTransform::identity());
}

}  // namespace kiln
