#pragma once

#include <string>

#include "render/GLApi.h"

namespace kiln {

// A current GLES 2.0 context with a screen target to draw into: the window's framebuffer,
// or an offscreen framebuffer for headless runs. One context is current at a time, on the
// thread that created it.
class GLContext {
public:
    GLContext() = default;
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;
    virtual ~GLContext() = default;

    // The entry points resolved for this context.
    const GLApi& gl() const { return m_gl; }
    // GL name of the framebuffer that shows on screen (0 for a window).
    virtual unsigned screenFramebuffer() const = 0;
    // Size of the screen target in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool makeCurrent() = 0;
    // Shows the finished frame: swaps a window's buffers; offscreen, waits until it is drawn.
    virtual void present() = 0;
    // A one-line description of the driver ("llvmpipe (LLVM 15.0.6, 256 bits)" and version).
    std::string describe() const;

protected:
    GLApi m_gl;
};

}  // namespace kiln
