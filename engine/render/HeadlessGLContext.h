#pragma once

#include <memory>
#include <string>

#include "render/GLContext.h"

namespace kiln {

// A GLES 2.0 context without any window: EGL on Mesa's surfaceless platform, drawing into an
// offscreen framebuffer (RGBA8) that stands in for the screen. Used by the tests, the
// scripted player and screenshots. Pixels are the same from run to run.
class HeadlessGLContext final : public GLContext {
public:
    // Null when no headless GL can be had; `why` then says which step failed (libEGL or
    // libGLESv2 missing, no surfaceless platform, EGL initialisation, context creation).
    static std::unique_ptr<HeadlessGLContext> create(int width, int height, std::string* why);
    ~HeadlessGLContext() override;

    unsigned screenFramebuffer() const override { return m_framebuffer; }
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    bool makeCurrent() override;
    // Finishes the frame: waits until the driver has drawn everything queued. Without a
    // swap nothing else bounds how many frames the driver queues (memory grows with them, and
    // frame times would say nothing about drawing).
    void present() override;
    // Reallocates the offscreen screen target; its content becomes transparent black.
    bool resize(int width, int height);

private:
    struct Egl;
    HeadlessGLContext();
    bool init(int width, int height, std::string* why);
    bool createScreenTarget(int width, int height);
    void destroyScreenTarget();

    std::unique_ptr<Egl> m_egl;
    unsigned m_framebuffer = 0;
    unsigned m_colorTexture = 0;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace kiln
