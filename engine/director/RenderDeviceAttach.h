#pragma once

// Threads: the GL thread, as the director and the renderer.

#include "render/GLRenderer.h"

namespace kiln {

class Director;
class GLView;
class RenderDevice;

// Makes `director` draw through `device`: its renderer, following the director's view's
// design resolution, and recreating the GL objects when the director restores GL defaults
// after a context loss. The director's view must be set first: the renderer follows the view
// it finds here.
void attachRenderDevice(RenderDevice& device, Director& director);

// What a GL renderer follows of `view` (retained): its design resolution, frame size and
// viewport, read when asked. Empty for a null view.
GLRenderer::ViewSource followView(GLView* view);

}  // namespace kiln
