#pragma once

#include <memory>
#include <string>

#include "render/Renderer.h"

namespace kiln {

class GLContext;
class GLRenderer;
class NullRenderer;

// The drawing backend of a program: a GL context with its renderer, or, where no GL can be
// had, the null renderer (drawing skipped, render textures transparent), chosen once with one
// log line giving the reason. The device's renderer is made current.
class RenderDevice {
public:
    // Headless GL (EGL, Mesa's surfaceless platform) with a screen target of width x height
    // pixels; the null renderer when that is not available. Never null.
    static std::unique_ptr<RenderDevice> createHeadless(int width, int height);
    // A renderer for a context made elsewhere (a window); the null renderer when `context`
    // is null or the renderer cannot be made. Never null.
    static std::unique_ptr<RenderDevice> createWithContext(std::unique_ptr<GLContext> context,
                                                           const std::string& whyNoContext = {});
    // The null renderer only (tools that want no GL at all).
    static std::unique_ptr<RenderDevice> createWithoutGL();
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    Renderer& renderer();
    // Null without GL.
    GLRenderer* glRenderer() const { return m_glRenderer.get(); }
    GLContext* context() const { return m_context.get(); }
    bool hasGL() const { return m_glRenderer != nullptr; }
    // Why there is no GL (empty when there is).
    const std::string& failureReason() const { return m_failure; }

private:
    RenderDevice() = default;
    void fallBack(const std::string& reason);

    std::unique_ptr<GLContext> m_context;
    std::unique_ptr<GLRenderer> m_glRenderer;
    std::unique_ptr<NullRenderer> m_nullRenderer;
    std::string m_failure;
};

}  // namespace kiln
