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
    director.setGLDefaultsHandler([renderer] { renderer->recreateGLObjects(); });
}

GLRenderer::ViewSource followView(GLView* view) {
    if (!view)
        return {};
    return [kept = RefPtr<GLView>(view)] {
        return GLRenderer::ViewFit{kept->getDesignResolutionSize(), kept->getFrameSize(),
                                   kept->getViewportRect()};
    };
}

}  // namespace kiln
