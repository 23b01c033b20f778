#pragma once

#include "render/Renderer.h"

namespace kiln {

// The renderer where no GL can be had: drawing is counted and skipped, render targets read
// back as transparent images. The first use writes one log line saying so.
class NullRenderer final : public Renderer {
public:
    // `announce`: write the log line at first use (off when the caller has said it already).
    explicit NullRenderer(bool announce = true) : m_announced(!announce) {}

    void drawQuads(Texture2D* texture, const BlendFunc& blend, const Quad* quads,
                   std::size_t count) override;
    void setColorMask(bool red, bool green, bool blue, bool alpha) override;
    void flush() override {}
    void beginFrame() override;
    void endFrame() override;
    FrameStats lastFrameStats() const override { return m_last; }
    void beginTarget(Texture2D& texture, const Color4F* clearColor) override;
    Image readTarget(Texture2D& texture) override;
    bool drawsPixels() const override { return false; }

private:
    void noteUse();

    FrameStats m_current, m_last;
    bool m_announced = false;
};

}  // namespace kiln
