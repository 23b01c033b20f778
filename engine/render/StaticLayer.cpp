/*
 * Finds how many of a frame's first quads have stopped changing, so that they can be drawn once
 * into a layer and reused. A frame runs through beginFrame, record for each batch, decide, built
 * when decide asked for a build, and endFrame, which turns this frame's record into the one the
 * next is compared with. Layers that fail early make the next wait longer.
 */
#include "render/StaticLayer.h"

#include <algorithm>

#include "storage/Texture2D.h"

namespace kiln {

namespace {

// A layer dropped again within this many frames of being built was built too soon.
constexpr int kShortLived = 8;
// A layer that served this long lets the next one be built as soon as usual again.
constexpr int kLongLived = 120;

// Compares exactly, without tolerance: the smallest movement counts as a change, and a NaN
// coordinate never matches.
bool sameVertex(const QuadVertex& a, const QuadVertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.color == b.color;
}

bool sameQuad(const Quad& a, const Quad& b) {
    return sameVertex(a.bl, b.bl) && sameVertex(a.br, b.br) && sameVertex(a.tl, b.tl) &&
           sameVertex(a.tr, b.tr);
}

}  // namespace

bool StaticLayer::Key::operator==(const Key& other) const {
    return std::equal(std::begin(values), std::end(values), std::begin(other.values));
}

bool StaticLayer::Record::uses(const Texture2D& texture) const {
    return std::any_of(runs.begin(), runs.end(),
                       [&texture](const Run& run) { return run.texture == &texture; });
}

void StaticLayer::beginFrame(const Key& key, bool enabled) {
    m_current.clear();
    if (!enabled || !(key == m_key)) {
        dropKept();
        m_key = key;
    }
    m_recording = enabled;
}

void StaticLayer::record(Texture2D* texture, unsigned name, const BlendFunc& blend,
                         const Quad* quads, std::size_t count) {
    const unsigned version = texture ? texture->version() : 0;
    const bool renderTarget = texture && texture->ownedByRenderTarget;
    std::vector<Run>& runs = m_current.runs;
    if (runs.empty() || runs.back().texture != texture || runs.back().name != name ||
        runs.back().version != version || !(runs.back().blend == blend))
        runs.push_back(Run{texture, name, version, renderTarget, blend, m_current.quads.size(), 0});
    runs.back().count += count;
    m_current.quads.insert(m_current.quads.end(), quads, quads + count);
}

std::size_t StaticLayer::matchingQuads() const {
    const Record& now = m_current;
    const Record& before = m_previous;
    std::size_t i = 0, a = 0, b = 0;
    // Walks both run lists with one shared quad index, moving on in whichever list has its run end
    // there. If this frame has 6 quads of one texture where the last had 4 and then 2 of another,
    // the first 4 match and the next pass stops at the differing texture.
    while (a < now.runs.size() && b < before.runs.size()) {
        const Run& x = now.runs[a];
        const Run& y = before.runs[b];
        if (x.renderTarget || x.texture != y.texture || x.name != y.name ||
            x.version != y.version || !(x.blend == y.blend))
            return i;
        const std::size_t endX = x.first + x.count;
        const std::size_t endY = y.first + y.count;
        for (const std::size_t end = std::min(endX, endY); i < end; ++i)
            if (!sameQuad(now.quads[i], before.quads[i]))
                return i;
        if (i == endX)
            ++a;
        if (i == endY)
            ++b;
    }
    return i;
}

StaticLayer::Decision StaticLayer::decide() {
    m_recording = false;
    m_pending = Decision{};
    const std::size_t same = m_havePrevious ? matchingQuads() : 0;
    // A refused size is not offered again while it stays the same; once fewer quads match, the
    // refusal no longer applies.
    if (m_declined && same < m_declined)
        m_declined = 0;
    if (m_valid && same < m_below) {
        // What the layer holds changed. The frames from the next on tell what stays now.
        if (m_served < kShortLived)
            m_required = std::min(kMostStableFrames, m_required * 2);
        m_valid = false;
        m_frames = 0;
        return Decision{};
    }
    if (m_valid && m_served >= kLongLived)
        m_required = kStableFrames;
    m_head = (m_head + 1) % kMostStableFrames;
    m_same[static_cast<std::size_t>(m_head)] = same;
    m_frames = std::min(m_frames + 1, kMostStableFrames);
    // The first quads that stayed the same in each of the last frames needed.
    const int needed = m_valid ? kGrowFrames : m_required;
    if (m_frames >= needed) {
        std::size_t stayed = same;
        // The smallest count in the window is what held throughout: 50, 42 and 47 give 42. Adding
        // the ring's size before the modulo keeps the index from going negative when m_head is
        // near 0.
        for (int k = 1; k < needed; ++k)
            stayed = std::min(stayed, m_same[static_cast<std::size_t>(
                                          (m_head - k + kMostStableFrames) % kMostStableFrames)]);
        // A valid layer is rebuilt only to hold more quads than it does now.
        if (stayed > (m_valid ? m_below : 0) && stayed != m_declined) {
            m_frames = 0;
            m_pending = Decision{Action::kBuild, stayed};
            return m_pending;
        }
    }
    if (m_valid) {
        ++m_served;
        return Decision{Action::kUse, m_below};
    }
    return Decision{};
}

// Answers the last kBuild; without one pending it does nothing. A refusal also ends the layer that
// was valid until then.
void StaticLayer::built(bool kept) {
    if (m_pending.action != Action::kBuild)
        return;
    m_valid = kept;
    if (kept) {
        m_below = m_pending.below;
        m_served = 0;
    } else {
        m_declined = m_pending.below;
    }
    m_pending = Decision{};
}

void StaticLayer::endFrame() {
    m_recording = false;
    std::swap(m_current, m_previous);
    m_current.clear();
    m_havePrevious = !m_dropCurrent;
    m_dropCurrent = false;
}

// m_required is kept, so a wait lengthened by short-lived layers outlasts the drop.
void StaticLayer::dropKept() {
    m_valid = false;
    m_havePrevious = false;
    m_previous.clear();
    m_frames = 0;
    m_declined = 0;
}

void StaticLayer::invalidate() {
    dropKept();
    // The frame recorded so far may hold what made the layer stale: not compared either.
    m_dropCurrent = true;
}

// Runs know textures by address, which a later texture may get again. Checking the two records
// also covers a valid layer, since its quads matched in the last frame compared.
void StaticLayer::forgetTexture(const Texture2D& texture) {
    if (m_current.uses(texture) || m_previous.uses(texture))
        invalidate();
}

}  // namespace kiln
