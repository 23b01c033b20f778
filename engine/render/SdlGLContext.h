#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "render/GLContext.h"

struct SDL_Window;

namespace kiln {

// A desktop window with a GLES 2.0 context, made through SDL2 (library kiln_sdl, which links
// SDL2 and GLESv2; the engine itself links neither). The window's own framebuffer is the
// screen target. Where there is no display, SDL's "offscreen" video driver
// (SDL_VIDEODRIVER=offscreen) gives the same context without a visible window.
//
// Events stay with the caller: it polls SDL itself and tells the windows apart by windowId().
// Everything runs on the thread that created the context.
class SdlGLContext final : public GLContext {
public:
    // Opens a window of width x height screen units titled `title`, with an RGBA8, double
    // buffered GLES 2.0 context made current, swaps synchronised with the display when it can.
    // Starts SDL's video subsystem if needed (and stops it again with the last context, and
    // SDL itself when no other part of SDL is in use). Null
    // when that fails; `why` then says which step failed (SDL video, window, GL context, GL
    // entry points).
    static std::unique_ptr<SdlGLContext> create(int width, int height, const std::string& title,
                                                std::string* why);
    ~SdlGLContext() override;

    unsigned screenFramebuffer() const override { return 0; }
    // The size of the drawable in pixels (larger than the window on high-density screens).
    int width() const override;
    int height() const override;
    bool makeCurrent() override;
    // Swaps the window's buffers: the finished frame shows.
    void present() override;

    SDL_Window* window() const { return m_window; }
    // SDL's id of the window, as its events carry it.
    std::uint32_t windowId() const;
    // The window's size in screen units (the space of mouse events).
    int windowWidth() const;
    int windowHeight() const;

private:
    SdlGLContext() = default;
    bool init(int width, int height, const std::string& title, std::string* why);

    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;  // SDL_GLContext
    bool m_videoStarted = false;
};

}  // namespace kiln
