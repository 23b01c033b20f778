/*
 * Connects a render device to the director and supplies the GL renderer with the view's current
 * fit. A device without a GL renderer gets only the renderer hookup.
 */
#include "director/RenderDeviceAttach.h"

#include "base/RefPtr.h"
#include "director/Director.h"
#include "director/GLView.h"
#include "render/RenderDevice.h"

namespace kiln {

void attachRenderDevice(RenderDevice& device, Director& director) {
    director.setRenderer(&device.renderer());
    Renderer::setCurrent(&device.renderer());
    GLRenderer* renderer = device.glRenderer();
    if (!renderer)
        return;
    renderer->setView(followView(director.getOpenGLView()));
    // The handler captures a plain pointer, so the GL renderer must outlive every use of it.
    director.setGLDefaultsHandler([renderer] { renderer->recreateGLObjects(); });
}

GLRenderer::ViewSource followView(GLView* view) {
    if (!view)
        return {};
    // The closure keeps the view alive and reads its sizes on each call, so later resizes and
    // policy changes are picked up without attaching again.
    return [kept = RefPtr<GLView>(view)] {
        if (kept->getResolutionPolicy() == ResolutionPolicy::ShowAllSurround) {
            // The whole frame is drawn: the viewport covers it, from the surround's corner.
            const Rect points = kept->getFrameRectInPoints();
            const Size& frame = kept->getFrameSize();
            return GLRenderer::ViewFit{points.size, frame, Rect(0, 0, frame.width, frame.height),
                                       points.origin};
        }
        return GLRenderer::ViewFit{kept->getDesignResolutionSize(), kept->getFrameSize(),
                                   kept->getViewportRect(), Vec2()};
    };
}

}  // namespace kiln
