/*
 * Chooses once, at creation, whether drawing goes to GL or to a null renderer, and owns the
 * outcome. Both ways in that want GL end in createWithContext, which turns a missing context or a
 * failed renderer into fallBack, so the caller gets a working device either way. From then on
 * exactly one of the two renderers is set, and renderer() relies on that.
 */
#include "render/RenderDevice.h"

#include "base/Log.h"
#include "render/GLRenderer.h"
#include "render/HeadlessGLContext.h"
#include "render/NullRenderer.h"

namespace kiln {

std::unique_ptr<RenderDevice> RenderDevice::createHeadless(int width, int height) {
    std::string why;
    std::unique_ptr<GLContext> context = HeadlessGLContext::create(width, height, &why);
    return createWithContext(std::move(context), why);
}

std::unique_ptr<RenderDevice> RenderDevice::createWithContext(std::unique_ptr<GLContext> context,
                                                              const std::string& whyNoContext) {
    std::unique_ptr<RenderDevice> device(new RenderDevice());
    if (!context) {
        device->fallBack(whyNoContext.empty() ? "no GL context" : whyNoContext);
        return device;
    }
    device->m_glRenderer = GLRenderer::create(*context);
    if (!device->m_glRenderer) {
        device->fallBack("the GL renderer cannot be made");
        return device;
    }
    // The context moves in only once its renderer exists, so after a failure context() and
    // glRenderer() are both null. The move passes on ownership and leaves the object at the same
    // address.
    device->m_context = std::move(context);
    logInfo("Renderer: %s", device->m_context->describe().c_str());
    return device;
}

std::unique_ptr<RenderDevice> RenderDevice::createWithoutGL() {
    std::unique_ptr<RenderDevice> device(new RenderDevice());
    device->m_failure = "GL not wanted";
    device->m_nullRenderer = std::make_unique<NullRenderer>(false);
    Renderer::setCurrent(device->m_nullRenderer.get());
    return device;
}

void RenderDevice::fallBack(const std::string& reason) {
    m_failure = reason;
    logWarn("Renderer: no GL (%s); drawing is skipped and render textures read back transparent",
            reason.c_str());
    m_nullRenderer = std::make_unique<NullRenderer>(false);
    Renderer::setCurrent(m_nullRenderer.get());
}

RenderDevice::~RenderDevice() {
    // The renderer needs its context while it frees its GL objects.
    m_glRenderer.reset();
    m_context.reset();
}

Renderer& RenderDevice::renderer() {
    if (m_glRenderer)
        return *m_glRenderer;
    return *m_nullRenderer;
}

}  // namespace kiln
