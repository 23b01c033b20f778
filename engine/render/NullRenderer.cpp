/*
 * Counts quads and draws nothing, warning once at the first quad call, target or read-back unless
 * the warning was switched off at construction. Frame counts build up in m_current and move to
 * m_last at endFrame.
 */
#include "render/NullRenderer.h"

#include "base/Log.h"

namespace kiln {

void NullRenderer::noteUse() {
    if (m_announced)
        return;
    m_announced = true;
    logWarn("Renderer: no GL, drawing is skipped and render textures read back transparent");
}

void NullRenderer::drawQuads(Texture2D* /*texture*/, const BlendFunc& /*blend*/,
                             const Quad* /*quads*/, std::size_t count) {
    noteUse();
    m_current.quads += static_cast<unsigned>(count);
}

void NullRenderer::setColorMask(bool /*red*/, bool /*green*/, bool /*blue*/, bool /*alpha*/) {}

// Quads counted since the last endFrame are dropped here.
void NullRenderer::beginFrame() {
    m_current = FrameStats{};
}

void NullRenderer::endFrame() {
    m_last = m_current;
    m_current = FrameStats{};
}

void NullRenderer::beginTarget(Texture2D& /*texture*/, const Color4F* /*clearColor*/) {
    noteUse();
}

Image NullRenderer::readTarget(Texture2D& texture) {
    noteUse();
    return Renderer::readTarget(texture);
}

}  // namespace kiln
