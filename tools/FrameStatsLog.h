#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "render/Renderer.h"

namespace tuvrina::player {

// The player's --stats: one JSON line per frame into a file, and a summary per scene.
//
//   {"frame":12,"scene":"TitleScene","draw_calls":9,"binds":9,"quads":40,"skipped":3,
//    "shaded_screens":1.42,"engine_ms":0.8,"frame_ms":6.1}
//
// draw_calls, binds, quads and skipped (quads not drawn because they could not show) are the
// renderer's counts; shaded_screens is the area of every quad drawn divided by the window's
// area; engine_ms is the engine's part of the frame (update and drawing up to the GL commands
// sent), frame_ms the whole frame with the driver's drawing finished.
class FrameStatsLog {
public:
    FrameStatsLog() = default;
    ~FrameStatsLog();
    FrameStatsLog(const FrameStatsLog&) = delete;
    FrameStatsLog& operator=(const FrameStatsLog&) = delete;

    // Opens (truncates) `path`; false when it cannot be written.
    bool open(const std::string& path);
    void frame(const std::string& scene, const kiln::FrameStats& stats, double engineMilliseconds,
               double frameMilliseconds);
    // One line per scene in the order first seen: frames, median and 95th percentile of the
    // frame and engine times, median and largest draw calls, binds and shaded screens.
    std::vector<std::string> summary() const;

private:
    struct Scene {
        std::vector<double> frameMs, engineMs, drawCalls, binds, shaded;
    };
    std::FILE* m_file = nullptr;
    unsigned long m_frames = 0;
    std::vector<std::string> m_order;
    std::map<std::string, Scene> m_scenes;
};

}  // namespace tuvrina::player
