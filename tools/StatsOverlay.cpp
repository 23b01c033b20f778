/*
 * Turns frame statistics into a line of text and draws it as coloured rectangles. frame() counts
 * frames and time and rewrites the text once half a second has gathered; draw() can run at any
 * rate and lays out the latest text, one quad for the backdrop and one for each lit font pixel.
 */
#include "StatsOverlay.h"

#include <cstdio>
#include <vector>

namespace tuvrina::player {

namespace {

// 3 x 5 glyphs, one row per entry, high bit on the left.
struct Glyph {
    char c;
    unsigned char rows[5];
};
// Only the low three bits of a row are used: in '1', the second row is 6, binary 110, which lights
// the left and middle columns.
constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'.', {0, 0, 0, 0, 2}}, {'-', {0, 0, 7, 0, 0}},
    {'A', {2, 5, 7, 5, 5}}, {'D', {6, 5, 5, 5, 6}}, {'F', {7, 4, 6, 4, 4}}, {'M', {5, 7, 7, 5, 5}},
    {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}},
    {'U', {5, 5, 5, 5, 7}}, {'W', {5, 5, 7, 7, 5}},
};

// Null for a character without a glyph, such as the space.
const unsigned char* glyphFor(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c)
            return g.rows;
    return nullptr;
}

// (x, y) is the lower left corner, with y growing upwards.
void addBlock(std::vector<kiln::Quad>& quads, float x, float y, float w, float h,
              kiln::Color4B color) {
    kiln::Quad q;
    q.bl = {x, y, color, 0, 0};
    q.br = {x + w, y, color, 0, 0};
    q.tl = {x, y + h, color, 0, 0};
    q.tr = {x + w, y + h, color, 0, 0};
    quads.push_back(q);
}

}  // namespace

void StatsOverlay::frame(const kiln::FrameStats& stats, double seconds) {
    m_last = stats;
    m_elapsed += seconds;
    ++m_frames;
    // The rate is averaged over the interval, so 30 frames in 0.5 s show as 60, while the draw,
    // quad and millisecond figures come from the latest frame alone.
    if (m_elapsed < 0.5)
        return;
    char text[96];
    std::snprintf(text, sizeof text, "FPS %.0f DRAWS %u QUADS %u MS %.1f",
                  static_cast<double>(m_frames) / m_elapsed, m_last.drawCalls, m_last.quads,
                  m_last.frameMilliseconds);
    m_text = text;
    m_elapsed = 0.0;
    m_frames = 0;
}

void StatsOverlay::draw(kiln::Renderer& renderer, float /*designWidth*/, float designHeight) const {
    constexpr float kPixel = 4.0f;  // one font pixel, in design points
    constexpr float kMargin = 8.0f;
    std::vector<kiln::Quad> quads;
    // A character takes 4 font pixels, 3 lit and 1 gap, plus one for the left edge: "FPS --" is 6
    // * 16 + 4 = 100 points wide.
    const float width = static_cast<float>(m_text.size()) * 4.0f * kPixel + kPixel;
    const float top = designHeight - kMargin;
    addBlock(quads, kMargin, top - 7.0f * kPixel, width, 7.0f * kPixel,
             kiln::Color4B{0, 0, 0, 170});
    for (std::size_t k = 0; k < m_text.size(); ++k) {
        const unsigned char* rows = glyphFor(m_text[k]);
        // A skipped character still takes up its cell, because the position comes from k.
        if (!rows)
            continue;
        // Column 0 tests bit 4, the leftmost. Rows run downwards while y grows upwards, hence row
        // + 1: the first row's lower edge lies 8 points below the top, under one font pixel of
        // padding.
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (rows[row] & (4 >> col))
                    addBlock(quads,
                             kMargin + kPixel +
                                 (static_cast<float>(k) * 4.0f + static_cast<float>(col)) * kPixel,
                             top - kPixel - static_cast<float>(row + 1) * kPixel, kPixel, kPixel,
                             kiln::Color4B{255, 255, 120, 255});
    }
    renderer.drawQuads(nullptr, kiln::BlendFunc::alphaNonPremultiplied(), quads.data(),
                       quads.size());
    renderer.flush();
}

}  // namespace tuvrina::player
