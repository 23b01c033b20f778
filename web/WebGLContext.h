#pragma once

#include <emscripten/html5_webgl.h>

#include <memory>
#include <string>

#include "render/GLContext.h"

namespace tuvrina::web {

// The page's canvas as the engine's screen: a WebGL 1 context (GLES 2.0 in the browser)
// drawing into the canvas's own framebuffer, which the browser shows after each animation
// frame. Its size is the canvas's drawing buffer in device pixels.
class WebGLContext final : public kiln::GLContext {
public:
    // Null (with the reason) when the browser gives no WebGL.
    static std::unique_ptr<WebGLContext> create(const char* canvasSelector, std::string* why);
    ~WebGLContext() override;

    unsigned screenFramebuffer() const override { return 0; }
    int width() const override;
    int height() const override;
    bool makeCurrent() override;
    void present() override {}
    bool isLost() const;

private:
    explicit WebGLContext(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle) : m_handle(handle) {}
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE m_handle;
};

}  // namespace tuvrina::web
