/*
 * Keeps one process-wide pointer to the current renderer, not owned, which the destructor resets
 * if it points to the dying object; while it is null, current() falls back to a shared null
 * renderer.
 */
#include "render/Renderer.h"

#include "render/NullRenderer.h"
#include "storage/Texture2D.h"

namespace kiln {

namespace {
Renderer* g_current = nullptr;

NullRenderer& sharedNullRenderer() {
    static NullRenderer renderer;
    return renderer;
}
}  // namespace

Renderer::~Renderer() {
    if (g_current == this)
        g_current = nullptr;
}

Image Renderer::readTarget(Texture2D& texture) {
    // Image(width, height) starts transparent black.
    return Image(texture.pixelsWide(), texture.pixelsHigh());
}

Renderer& Renderer::current() {
    return g_current ? *g_current : sharedNullRenderer();
}

void Renderer::setCurrent(Renderer* renderer) {
    g_current = renderer;
}

}  // namespace kiln
