/*
 * Writes each frame's counts and times as one JSON line and keeps the same figures in memory per
 * scene, from which summary() works out medians, 95th percentiles and maxima. frame() does both
 * jobs, but just the writing depends on an open file, so a summary is available even if open()
 * failed or was not called. The samples stay for the object's lifetime, so memory grows with the
 * number of frames.
 */
#include "FrameStatsLog.h"

#include <algorithm>
#include <cmath>

#include "Json.h"

namespace tuvrina::player {

namespace {

// The value below which `fraction` of the values lie (nearest rank).
double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0.0;
    // Sorts the by-value copy, so the caller's samples stay in frame order.
    std::sort(values.begin(), values.end());
    // With 10 values, 0.5 gives rank 5 (index 4) and 0.95 gives ceil(9.5) = 10 (index 9). Below 20
    // values the 95th percentile is therefore simply the largest.
    const auto rank =
        static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    // A fraction of 0 gives rank 0, and subtracting 1 from that unsigned value would wrap around.
    return values[std::min(values.size() - 1, rank > 0 ? rank - 1 : 0)];
}

double largest(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

std::string fixed(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", digits, value);
    return text;
}

}  // namespace

FrameStatsLog::~FrameStatsLog() {
    if (m_file)
        std::fclose(m_file);
}

bool FrameStatsLog::open(const std::string& path) {
    // Opening again closes the previous file first; the frame number and the scene samples carry
    // on.
    if (m_file)
        std::fclose(m_file);
    m_file = std::fopen(path.c_str(), "wb");
    return m_file != nullptr;
}

void FrameStatsLog::frame(const std::string& scene, const kiln::FrameStats& stats,
                          double engineMilliseconds, double frameMilliseconds) {
    ++m_frames;
    const double shaded = stats.shadedScreens();
    if (m_file) {
        JsonObject line;
        line.add("frame", static_cast<double>(m_frames))
            .add("scene", scene)
            .add("draw_calls", stats.drawCalls)
            .add("binds", stats.textureBinds)
            .add("quads", stats.quads)
            .add("skipped", stats.quadsSkipped)
            .add("shaded_screens", std::round(shaded * 1000.0) / 1000.0)
            .add("engine_ms", std::round(engineMilliseconds * 1000.0) / 1000.0)
            .add("frame_ms", std::round(frameMilliseconds * 1000.0) / 1000.0);
        const std::string text = line.str();
        std::fputs(text.c_str(), m_file);
        std::fputc('\n', m_file);
    }
    auto found = m_scenes.find(scene);
    if (found == m_scenes.end()) {
        // The map sorts by name, so the order of first appearance is recorded separately for
        // summary().
        m_order.push_back(scene);
        found = m_scenes.emplace(scene, Scene{}).first;
    }
    Scene& s = found->second;
    s.frameMs.push_back(frameMilliseconds);
    s.engineMs.push_back(engineMilliseconds);
    s.drawCalls.push_back(stats.drawCalls);
    s.binds.push_back(stats.textureBinds);
    s.shaded.push_back(shaded);
}

std::vector<std::string> FrameStatsLog::summary() const {
    std::vector<std::string> lines;
    for (const std::string& name : m_order) {
        const Scene& s = m_scenes.at(name);
        lines.push_back(name + ": " + std::to_string(s.frameMs.size()) + " frames, frame ms " +
                        fixed(percentile(s.frameMs, 0.5), 2) + " median, " +
                        fixed(percentile(s.frameMs, 0.95), 2) + " p95; engine ms " +
                        fixed(percentile(s.engineMs, 0.5), 2) + " median, " +
                        fixed(percentile(s.engineMs, 0.95), 2) + " p95; draw calls " +
                        fixed(percentile(s.drawCalls, 0.5), 0) + " median, " +
                        fixed(largest(s.drawCalls), 0) + " most; binds " +
                        fixed(percentile(s.binds, 0.5), 0) + " median, " +
                        fixed(largest(s.binds), 0) + " most; shaded screens " +
                        fixed(percentile(s.shaded, 0.5), 2) + " median, " +
                        fixed(largest(s.shaded), 2) + " most");
    }
    return lines;
}

}  // namespace tuvrina::player
