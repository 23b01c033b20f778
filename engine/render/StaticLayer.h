#pragma once

// Threads: the GL thread, as the renderer that owns it; the layer itself makes no GL call.

#include <array>
#include <cstddef>
#include <vector>

#include "render/Renderer.h"

namespace kiln {

class Texture2D;

// The bottom of the picture that stays the same from frame to frame, drawn once: the CPU part
// of the GL renderer's static layer (GLRenderer.h). Each frame, the quads the screen receives
// before anything else happens (a render target, a grid, a colour mask, a read-back) are
// recorded instead of drawn; the layer compares them with the previous frame's and says what
// becomes of them:
// - kDraw: drawn as they come (nothing kept, or what is kept changed);
// - kUse: the first `below` quads are what the layer keeps: the renderer copies its pixels to
//   the screen and draws only the quads after them;
// - kBuild: the first `below` quads have stayed the same long enough: the renderer draws them,
//   copies what the screen holds then into the layer (a screen-sized texture) and draws the
//   rest, then says whether it kept the layer (built()).
// Copying the layer back 1:1 gives the pixels the same quads drew, so the picture does not
// change.
//
// What keeps a quad the same: its vertices (positions, colours, texture coordinates, equal
// values), its texture (the same object, GL name and version: an image swapped, reloaded or
// refiltered is another) and blend function, and the frame around it (Key: the screen's size,
// viewport, projection and clear colour). A quad of a render target ends what can be kept: its
// pixels change without a new version. A texture destroyed (forgetTexture) or a lost context
// (invalidate) drops what is kept.
//
// Its vectors grow to the largest frame and stay: a frame allocates nothing after the first.
class StaticLayer {
public:
    // The frame around the quads: the framebuffer's size, the screen target's viewport and
    // world-to-clip map, and the clear colour.
    struct Key {
        float values[17] = {};
        bool operator==(const Key& other) const;
    };
    // Consecutive recorded quads of one texture and blend function.
    struct Run {
        Texture2D* texture = nullptr;
        unsigned name = 0;
        unsigned version = 0;
        bool renderTarget = false;
        BlendFunc blend;
        std::size_t first = 0, count = 0;
    };
    enum class Action { kDraw, kUse, kBuild };
    struct Decision {
        Action action = Action::kDraw;
        // Quads [0, below) come from the layer.
        std::size_t below = 0;
    };
    // Frames the first quads must have stayed the same before the layer is built; more after
    // a layer was soon dropped again (up to kMostStableFrames), so that a bottom that keeps
    // changing is not drawn twice over and over.
    static constexpr int kStableFrames = 2;
    static constexpr int kMostStableFrames = 64;
    // Frames the first quads must have grown and stayed so before a layer is built again
    // larger.
    static constexpr int kGrowFrames = 30;

    // Starts recording a frame (when `enabled`; otherwise nothing is recorded and what is kept
    // is dropped). A key unlike the last one drops what is kept.
    void beginFrame(const Key& key, bool enabled);
    bool recording() const { return m_recording; }
    std::size_t size() const { return m_current.quads.size(); }
    void record(Texture2D* texture, unsigned name, const BlendFunc& blend, const Quad* quads,
                std::size_t count);
    // Ends the recording and decides what becomes of the quads (see above).
    Decision decide();
    // After a kBuild: whether the renderer kept the layer (false: the quads below were not
    // worth a layer; the same ones are not tried again while they stay).
    void built(bool kept);
    // The frame's recorded quads, for the renderer to draw.
    const std::vector<Quad>& quads() const { return m_current.quads; }
    const std::vector<Run>& runs() const { return m_current.runs; }
    // The frame is over: its record is what the next frame is compared with.
    void endFrame();
    // Drops what is kept (and the record it is compared with).
    void invalidate();
    // A texture is destroyed: what is kept or recorded with it is dropped.
    void forgetTexture(const Texture2D& texture);
    // Quads the layer holds (0: none).
    std::size_t kept() const { return m_valid ? m_below : 0; }

private:
    struct Record {
        std::vector<Quad> quads;
        std::vector<Run> runs;
        void clear() {
            quads.clear();
            runs.clear();
        }
        bool uses(const Texture2D& texture) const;
    };
    // How many first quads of the current record are the same as the previous record's.
    std::size_t matchingQuads() const;
    void dropKept();

    Record m_current, m_previous;
    Key m_key;
    bool m_recording = false;
    bool m_havePrevious = false;
    // The current record is not compared with the next frame's (a texture in it died).
    bool m_dropCurrent = false;
    // The layer: valid, holding quads [0, m_below), and the frames it has served.
    bool m_valid = false;
    std::size_t m_below = 0;
    int m_served = 0;
    // How many first quads stayed the same in each of the last frames (a ring, m_frames of
    // them, the latest at m_head), since the layer was last dropped.
    std::array<std::size_t, kMostStableFrames> m_same{};
    int m_frames = 0, m_head = 0;
    int m_required = kStableFrames;
    // A length not worth a layer (0: none).
    std::size_t m_declined = 0;
    // The decision of the frame (kBuild: waiting for built()).
    Decision m_pending;
};

}  // namespace kiln
