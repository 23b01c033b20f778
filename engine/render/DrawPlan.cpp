#include "render/DrawPlan.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {

// Covering rectangles kept while quads are sorted out, and the least area worth keeping.
constexpr std::size_t kMaxCovers = 16;
constexpr long long kMinCoverArea = 64;
// Opaque quads at least this large (pixels) are drawn with blending off; smaller ones stay in
// their batch.
constexpr long long kUnblendedArea = 4096;
// A quad partly covered is drawn in the pieces left uncovered, cut around each covering
// rectangle that hides at least this many of its pixels; in this many pieces at most.
constexpr long long kMinSplitArea = 4096;
constexpr int kMaxPieces = 16;

bool uniformColor(const Quad& q) {
    return q.bl.color == q.br.color && q.bl.color == q.tl.color && q.bl.color == q.tr.color;
}

bool opaqueColor(const Quad& q) {
    return q.bl.color.a == 255 && q.br.color.a == 255 && q.tl.color.a == 255 && q.tr.color.a == 255;
}

// A transparent (all zero, premultiplied) source leaves the destination as it is.
bool keepsBelowTransparent(const BlendFunc& blend) {
    return blend.dst == blend::kOne || blend.dst == blend::kOneMinusSrcAlpha;
}

// An opaque source replaces the destination ("over", straight or premultiplied).
bool replacesBelowOpaque(const BlendFunc& blend) {
    return (blend.src == blend::kSrcAlpha || blend.src == blend::kOne) &&
           blend.dst == blend::kOneMinusSrcAlpha;
}

bool writesAll(const bool mask[4]) {
    return mask[0] && mask[1] && mask[2] && mask[3];
}

PixelBox intersect(const PixelBox& a, const PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

PixelBox unite(const PixelBox& a, const PixelBox& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

}  // namespace

DrawPlan::Textures::~Textures() = default;

DrawPlan::DrawPlan(const Textures& textures) : m_textures(textures) {
    m_pending.reserve(kMaxQuads);
    m_fates.reserve(kMaxQuads);
    m_runs.reserve(256);
    m_draws.reserve(256);
    m_covers.reserve(kMaxCovers);
    m_windows.reserve(kMaxCovers);
    m_pieceSpans.reserve(kMaxQuads);
    m_pieces.reserve(kMaxQuads);
    m_out.reserve(kMaxQuads);
}

void DrawPlan::clear() {
    m_pending.clear();
    m_runs.clear();
    m_fates.clear();
    m_draws.clear();
    m_veil.reset();
}

std::size_t DrawPlan::pieceCount(std::size_t index) const {
    return m_fates[index] == kSplit ? m_pieceSpans[index].count : 0;
}

const Quad& DrawPlan::piece(std::size_t index, std::size_t k) const {
    return m_pieces[m_pieceSpans[index].first + k];
}

void DrawPlan::add(Texture2D* texture, unsigned name, const BlendFunc& blend, const Quad* quads,
                   std::size_t count, const Target& target, bool trim) {
    if (m_runs.empty() || m_runs.back().name != name || m_runs.back().texture != texture ||
        !(m_runs.back().blend == blend))
        m_runs.push_back(Run{name, texture, blend, m_pending.size(), 0});
    m_runs.back().count += count;

    // Trimming to the texels that show: their bounds with one texel of margin, so that
    // filtering at the new edges reads only transparent texels, as it did there before; only
    // quads along the pixel axes, trimmed along pixel borders so the texture stays where GL
    // put it (trimAlongPixels).
    trim = trim && texture && keepsBelowTransparent(blend);
    const TexelRect visible = trim ? showingTexels(*texture) : TexelRect{};
    const auto width = static_cast<float>(trim ? texture->pixelsWide() : 0);
    const auto height = static_cast<float>(trim ? texture->pixelsHigh() : 0);
    for (std::size_t i = 0; i < count; ++i) {
        m_pending.push_back(quads[i]);
        m_fates.push_back(kBlended);
        if (!trim || !uniformColor(quads[i]) || !isRegularQuad(quads[i]))
            continue;
        QuadRange range;
        if (visible.empty() ||
            !rangeShowing(quads[i], width, height, static_cast<float>(visible.x - 1),
                          static_cast<float>(visible.y - 1),
                          static_cast<float>(visible.x + visible.width + 1),
                          static_cast<float>(visible.y + visible.height + 1), range))
            m_fates.back() = kHidden;
        else if (!range.whole())
            trimAlongPixels(quads[i], target.mapping, range, m_pending.back());
    }
}

TexelRect DrawPlan::showingTexels(const Texture2D& texture) const {
    if (!texture.ownedByRenderTarget)
        return texture.visibleBounds();
    // A render target shows only what was drawn into it since its last clear.
    const TargetPixels* pixels = m_textures.targetPixels(texture);
    if (!pixels || pixels->drawn.empty())
        return {};
    const PixelBox& d = pixels->drawn;
    return TexelRect{d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0};
}

bool DrawPlan::reachedPixels(const Quad& quad, const Texture2D* texture, const BlendFunc& blend,
                             const PixelMapping& mapping, const TexelRect& showing,
                             PixelBox& out) const {
    // A source factor of zero adds nothing where the target is transparent.
    if (blend.src == blend::kZero)
        return false;
    Vec2 corners[4];
    quadPixels(quad, mapping, corners);
    if (texture && keepsBelowTransparent(blend) && uniformColor(quad) && isRegularQuad(quad)) {
        // Only the part showing texels that are not transparent (and a texel around it).
        QuadRange range;
        if (showing.empty() ||
            !rangeShowing(quad, static_cast<float>(texture->pixelsWide()),
                          static_cast<float>(texture->pixelsHigh()),
                          static_cast<float>(showing.x - 1), static_cast<float>(showing.y - 1),
                          static_cast<float>(showing.x + showing.width + 1),
                          static_cast<float>(showing.y + showing.height + 1), range))
            return false;
        if (!range.whole())
            quadPixels(subQuad(quad, range), mapping, corners);
    }
    out = outerPixels(corners);
    return true;
}

TexelRect DrawPlan::opaqueTexels(const Texture2D& texture, TexelRect& hole) const {
    hole = TexelRect{};
    if (!texture.ownedByRenderTarget)
        return texture.opaqueRect();
    const TargetPixels* pixels = m_textures.targetPixels(texture);
    if (!pixels || pixels->opaque.empty())
        return {};
    const auto texels = [](const PixelBox& b) {
        return b.empty() ? TexelRect{} : TexelRect{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
    };
    hole = texels(pixels->hole);
    return texels(pixels->opaque);
}
bool DrawPlan::coveredPixels(const Quad& quad, const Texture2D* texture, const TexelRect& opaque,
                             const PixelMapping& mapping, const PixelBox& view, PixelBox& inner,
                             bool& whole) {
    if (opaque.empty() || !opaqueColor(quad) || !isRegularQuad(quad))
        return false;
    // The texels whose filtered samples read opaque texels only: half a texel in, but where
    // the opaque texels reach the edge of an image: samples beyond it read the edge texels
    // again (clamped, or their copies around it on an atlas page).
    QuadRange range;
    if (texture) {
        const int width = texture->pixelsWide(), height = texture->pixelsHigh();
        const bool image = !texture->ownedByRenderTarget;
        const auto edge = [image](int at, int border, float inward, float beyond) {
            return static_cast<float>(at) + (image && at == border ? beyond : inward);
        };
        if (!rangeShowing(quad, static_cast<float>(width), static_cast<float>(height),
                          edge(opaque.x, 0, 0.5f, -1.0f), edge(opaque.y, 0, 0.5f, -1.0f),
                          edge(opaque.x + opaque.width, width, -0.5f, 1.0f),
                          edge(opaque.y + opaque.height, height, -0.5f, 1.0f), range))
            return false;
    }
    whole = range.whole();
    Vec2 part[4];
    quadPixels(whole ? quad : subQuad(quad, range), mapping, part);
    inner = intersect(innerPixels(part), view);
    return inner.area() >= kMinCoverArea;
}

void DrawPlan::trackOpaque(TargetPixels& into, const Quad& quad, const Texture2D* texture,
                           const BlendFunc& blend, const Target& target) const {
    const PixelMapping& mapping = target.mapping;
    const PixelBox& view = target.view;
    // Alpha that is 1 stays 1 under these blends: "over" with any source, or adding.
    const bool keepsOpaque =
        blend.dst == blend::kOne || (blend.dst == blend::kOneMinusSrcAlpha &&
                                     (blend.src == blend::kOne || blend.src == blend::kSrcAlpha ||
                                      blend.src == blend::kDstAlpha));
    if (!keepsOpaque && target.colorMask[3]) {
        // Where it may lower alpha, the opaque pixels get a hole (the box around all of it).
        const TexelRect showing = texture ? showingTexels(*texture) : TexelRect{};
        PixelBox reach;
        if (texture && keepsBelowTransparent(blend)) {
            if (!reachedPixels(quad, texture, BlendFunc{blend::kOne, blend.dst}, mapping, showing,
                               reach))
                return;
        } else {
            Vec2 corners[4];
            quadPixels(quad, mapping, corners);
            reach = outerPixels(corners);
        }
        reach = intersect(intersect(reach, view), into.opaque);
        if (!reach.empty())
            into.hole = unite(into.hole, reach);
        return;
    }
    if (!writesAll(target.colorMask) || !replacesBelowOpaque(blend))
        return;
    TexelRect sourceHole;
    const TexelRect opaque = texture ? opaqueTexels(*texture, sourceHole) : TexelRect{0, 0, 1, 1};
    PixelBox inner;
    bool whole = false;
    if (!sourceHole.empty() || !coveredPixels(quad, texture, opaque, mapping, view, inner, whole))
        return;
    if (!into.opaque.empty() && into.opaque.contains(inner)) {
        // Inside what is opaque already: it may fill the hole.
        if (inner.contains(into.hole))
            into.hole = PixelBox{};
    } else if (into.opaque.empty() || inner.contains(into.opaque) ||
               inner.area() > into.opaque.area()) {
        into.opaque = inner;
        into.hole = PixelBox{};
    }
}

void DrawPlan::decide(const Target& target, double shadedSoFar, double fillBudget) {
    // From the last quad back to the first: a quad whose every pixel lies under a covering
    // rectangle of a later quad is hidden; a quad that replaces what is below it adds the
    // pixels of its opaque part to the covering rectangles.
    const PixelMapping& mapping = target.mapping;
    const PixelBox& view = target.view;
    const bool allChannels = writesAll(target.colorMask);
    m_covers.clear();
    m_windows.clear();
    m_pieces.clear();
    m_pieceSpans.resize(m_pending.size());
    // Splitting, like trimming, only on the screen.
    const bool splitting = target.screen;
    // The last veil of the collection that is not hidden, if any (the screen only: met first,
    // going back to front), and whether what lies below it lets it be folded: every quad drawn
    // there drawn "over", and an opaque one covering the screen (so that neither the clear
    // colour nor what was drawn before this collection shows through).
    m_veil.reset();
    std::optional<Veil> veil;
    const bool veilsFold = splitting && allChannels;
    bool screenCoveredBelowVeil = false;
    bool overBelowVeil = true;
    for (auto run = m_runs.rbegin(); run != m_runs.rend(); ++run) {
        Texture2D* texture = run->texture;
        const bool covering = allChannels && replacesBelowOpaque(run->blend);
        TexelRect opaque{0, 0, 1, 1};
        TexelRect hole;
        if (covering && texture)
            opaque = opaqueTexels(*texture, hole);
        for (std::size_t i = run->first + run->count; i-- > run->first;) {
            if (m_fates[i] == kHidden)
                continue;
            const Quad& quad = m_pending[i];
            Vec2 corners[4];
            quadPixels(quad, mapping, corners);
            const PixelBox outer = intersect(outerPixels(corners), view);
            const bool covered = outer.empty() || std::any_of(m_covers.begin(), m_covers.end(),
                                                              [&outer](const PixelBox& c) {
                                                                  return c.contains(outer);
                                                              });
            if (covered) {
                m_fates[i] = kHidden;
                continue;
            }
            const bool pieceable = splitting && uniformColor(quad) && isRegularQuad(quad) &&
                                   m_pending.size() + m_pieces.size() + kMaxPieces + 1 <= kMaxQuads;
            // Under a window: hidden inside it but for its hole; drawn as the pieces outside it
            // and the piece in the hole.
            for (const Window& w : m_windows) {
                if (intersect(outer, w.outer).area() < kMinSplitArea && !w.outer.contains(outer))
                    continue;
                const bool inHole = !intersect(outer, w.hole).empty();
                if (w.outer.contains(outer) && !inHole) {
                    m_fates[i] = kHidden;
                    break;
                }
                if (!pieceable)
                    break;
                Quad pieces[4];
                const int around = piecesAround(quad, mapping, w.outer, pieces);
                Quad within;
                Quad unused[4];
                const bool holePart =
                    inHole && piecesAround(quad, mapping, w.hole, unused, &within) >= 0;
                if (around < 0)
                    break;
                m_pieceSpans[i] = PieceSpan{static_cast<std::uint32_t>(m_pieces.size()), 0};
                for (int k = 0; k < around; ++k)
                    m_pieces.push_back(pieces[k]);
                if (holePart)
                    m_pieces.push_back(within);
                m_pieceSpans[i].count = static_cast<std::uint32_t>(around + (holePart ? 1 : 0));
                m_fates[i] = kSplit;
                break;
            }
            if (m_fates[i] == kHidden)
                continue;
            if (!veil && veilsFold)
                veil = veilOf(quad, texture, run->blend, mapping, view, i);
            else if (veil && !replacesBelowOpaque(run->blend))
                overBelowVeil = false;
            if (pieceable && m_fates[i] != kSplit && !m_covers.empty())
                splitAroundCovers(i, outer, mapping);
            if (!covering)
                continue;
            // The texture's other opaque rectangles (images only) cover what is below too.
            if (texture && !texture->ownedByRenderTarget) {
                const std::vector<TexelRect>& rects = texture->opaqueRects();
                for (std::size_t k = 1; k < rects.size(); ++k) {
                    PixelBox more;
                    bool unused = false;
                    if (coveredPixels(quad, texture, rects[k], mapping, view, more, unused))
                        addCover(more);
                }
            }
            PixelBox inner;
            bool whole = false;
            if (!coveredPixels(quad, texture, opaque, mapping, view, inner, whole))
                continue;
            if (!hole.empty()) {
                // A render target with a hole covers what is below it but for the hole.
                QuadRange range;
                if (rangeShowing(quad, static_cast<float>(texture->pixelsWide()),
                                 static_cast<float>(texture->pixelsHigh()),
                                 static_cast<float>(hole.x - 1), static_cast<float>(hole.y - 1),
                                 static_cast<float>(hole.x + hole.width + 1),
                                 static_cast<float>(hole.y + hole.height + 1), range)) {
                    Vec2 part[4];
                    quadPixels(range.whole() ? quad : subQuad(quad, range), mapping, part);
                    if (m_windows.size() < kMaxCovers)
                        m_windows.push_back(Window{inner, intersect(outerPixels(part), view)});
                    continue;
                }
            }
            if (whole && outer.area() >= kUnblendedArea && m_fates[i] == kBlended)
                m_fates[i] = kOpaque;
            if (veil && i < veil->index && inner.contains(view))
                screenCoveredBelowVeil = true;
            addCover(inner);
        }
    }
    if (veil && screenCoveredBelowVeil && overBelowVeil &&
        shadedSoFar + pendingArea(mapping) > fillBudget * static_cast<double>(view.area())) {
        // Whatever became of the veil (it may have been cut around what covers it), it is
        // not drawn now.
        m_fates[veil->index] = kHidden;
        m_veil = veil;
    }
}

double DrawPlan::pendingArea(const PixelMapping& mapping) const {
    double area = 0;
    const auto add = [&](const Quad& quad) {
        Vec2 corners[4];
        quadPixels(quad, mapping, corners);
        area += clippedArea(corners, mapping.viewport);
    };
    for (std::size_t i = 0; i < m_pending.size(); ++i) {
        if (m_fates[i] == kSplit) {
            const PieceSpan& span = m_pieceSpans[i];
            for (std::uint32_t k = 0; k < span.count; ++k)
                add(m_pieces[span.first + k]);
        } else if (m_fates[i] != kHidden) {
            add(m_pending[i]);
        }
    }
    return area;
}

std::optional<DrawPlan::Veil> DrawPlan::veilOf(const Quad& quad, const Texture2D* texture,
                                               const BlendFunc& blend, const PixelMapping& mapping,
                                               const PixelBox& view, std::size_t index) {
    if (!replacesBelowOpaque(blend) || !uniformColor(quad) || !isRegularQuad(quad))
        return std::nullopt;
    Color4B texel{255, 255, 255, 255};
    if (texture) {
        const std::optional<Color4B> one = texture->uniformColor();
        if (!one)
            return std::nullopt;
        texel = *one;
    }
    Vec2 corners[4];
    quadPixels(quad, mapping, corners);
    if (!innerPixels(corners).contains(view))
        return std::nullopt;
    // The colour the fragment shader gives there (the texel premultiplied as uploaded, times
    // the vertex colour premultiplied as the vertex shader does it), as the screen stores it:
    // what drawing the veil would blend.
    const Color4B& v = quad.bl.color;
    const double vertexAlpha = v.a / 255.0;
    const auto stored = [](double value) { return std::round(value * 255.0) / 255.0; };
    const std::uint8_t texelRGB[3] = {texel.r, texel.g, texel.b};
    const std::uint8_t vertexRGB[3] = {v.r, v.g, v.b};
    const double alpha = stored(texel.a / 255.0 * vertexAlpha);
    if (alpha <= 0.0 || alpha >= 1.0)
        return std::nullopt;
    Veil veil;
    veil.index = index;
    for (int c = 0; c < 3; ++c)
        veil.color[c] = static_cast<float>(stored(premultiply(texelRGB[c], texel.a) / 255.0 *
                                                  (vertexRGB[c] / 255.0 * vertexAlpha)));
    veil.keep = static_cast<float>(1.0 - alpha);
    return veil;
}

void DrawPlan::addCover(const PixelBox& cover) {
    if (m_covers.size() < kMaxCovers) {
        m_covers.push_back(cover);
        return;
    }
    auto smallest =
        std::min_element(m_covers.begin(), m_covers.end(),
                         [](const PixelBox& a, const PixelBox& b) { return a.area() < b.area(); });
    if (smallest->area() < cover.area())
        *smallest = cover;
}

void DrawPlan::splitAroundCovers(std::size_t index, const PixelBox& outer,
                                 const PixelMapping& mapping) {
    // The covering rectangles that hide enough of the quad, the one hiding the most first.
    PixelBox holes[kMaxCovers];
    long long hidden[kMaxCovers];
    int count = 0;
    for (const PixelBox& cover : m_covers) {
        const long long area = intersect(cover, outer).area();
        if (area < kMinSplitArea)
            continue;
        int at = count++;
        for (; at > 0 && hidden[at - 1] < area; --at) {
            holes[at] = holes[at - 1];
            hidden[at] = hidden[at - 1];
        }
        holes[at] = cover;
        hidden[at] = area;
    }
    if (count == 0)
        return;
    Quad pieces[kMaxPieces];
    const int made = piecesOutside(m_pending[index], mapping, holes, count, pieces, kMaxPieces);
    if (made < 0)
        return;
    PieceSpan& span = m_pieceSpans[index];
    span.first = static_cast<std::uint32_t>(m_pieces.size());
    span.count = 0;
    for (int k = 0; k < made; ++k) {
        Vec2 corners[4];
        quadPixels(pieces[k], mapping, corners);
        const PixelBox box = outerPixels(corners);
        if (std::none_of(m_covers.begin(), m_covers.end(),
                         [&box](const PixelBox& c) { return c.contains(box); })) {
            m_pieces.push_back(pieces[k]);
            ++span.count;
        }
    }
    m_fates[index] = span.count == 0 ? kHidden : kSplit;
}

void DrawPlan::build(const Target& target, TargetPixels* into, FrameStats& stats) {
    // The quads that are drawn move to the front, in order, grouped into draw calls.
    m_draws.clear();
    m_out.clear();
    for (const Run& run : m_runs) {
        const TexelRect showing = into && run.texture ? showingTexels(*run.texture) : TexelRect{};
        // Images on an atlas page: their texture coordinates into the page. Quads of no
        // texture: the white corner of the page drawn just before, if any.
        unsigned name = run.name;
        const Texture2D* placed = run.texture && run.texture->inAtlas ? run.texture : nullptr;
        float whiteU = 0, whiteV = 0;
        const bool white = !run.texture && !m_draws.empty() &&
                           m_textures.whiteCorner(m_draws.back().name, whiteU, whiteV);
        if (white)
            name = m_draws.back().name;
        const auto send = [&](const Quad& quad, bool opaque, std::size_t index) {
            const bool veiled = m_veil && index < m_veil->index;
            if (m_draws.empty() || m_draws.back().name != name ||
                !(m_draws.back().blend == run.blend) || m_draws.back().opaque != opaque ||
                m_draws.back().veiled != veiled)
                m_draws.push_back(
                    Run{name, run.texture, run.blend, m_out.size(), 0, opaque, veiled});
            ++m_draws.back().count;
            if (!target.discard) {
                Vec2 corners[4];
                quadPixels(quad, target.mapping, corners);
                stats.shadedPixels += clippedArea(corners, target.mapping.viewport);
                PixelBox reached;
                if (into &&
                    reachedPixels(quad, run.texture, run.blend, target.mapping, showing, reached))
                    into->drawn = unite(into->drawn, intersect(reached, target.view));
                if (into)
                    trackOpaque(*into, quad, run.texture, run.blend, target);
            }
            m_out.push_back(quad);
            if (placed) {
                for (QuadVertex* v :
                     {&m_out.back().bl, &m_out.back().br, &m_out.back().tl, &m_out.back().tr}) {
                    v->u = placed->uvOffsetU + v->u * placed->uvScaleU;
                    v->v = placed->uvOffsetV + v->v * placed->uvScaleV;
                }
            } else if (white) {
                for (QuadVertex* v :
                     {&m_out.back().bl, &m_out.back().br, &m_out.back().tl, &m_out.back().tr}) {
                    v->u = whiteU;
                    v->v = whiteV;
                }
            }
        };
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
            switch (m_fates[i]) {
                case kHidden:
                    ++stats.quadsSkipped;
                    break;
                case kSplit: {
                    const PieceSpan& span = m_pieceSpans[i];
                    for (std::uint32_t k = 0; k < span.count; ++k)
                        send(m_pieces[span.first + k], false, i);
                    break;
                }
                default:
                    send(m_pending[i], m_fates[i] == kOpaque, i);
                    break;
            }
        }
    }
}

}  // namespace kiln
