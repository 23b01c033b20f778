#pragma once

#include <string>

#include "render/Renderer.h"

namespace tuvrina::player {

// A strip of frame statistics drawn over the game in the window's top-left corner ("FPS 60
// DRAWS 12 QUADS 340 MS 1.2"), in untextured quads of a small block font, so it needs no
// font file and no texture.
class StatsOverlay {
public:
    // Feeds one frame: its statistics and its wall-clock duration in seconds.
    void frame(const kiln::FrameStats& stats, double seconds);
    // The text shown now (updated twice a second).
    const std::string& text() const { return m_text; }
    // Draws the text at the top-left of a design area of `designWidth` x `designHeight`.
    void draw(kiln::Renderer& renderer, float designWidth, float designHeight) const;

private:
    std::string m_text = "FPS --";
    double m_elapsed = 0.0;
    int m_frames = 0;
    kiln::FrameStats m_last;
};

}  // namespace tuvrina::player
