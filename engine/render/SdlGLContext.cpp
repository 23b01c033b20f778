/*
 * Opens an SDL window with a GLES 2 context and loads the GL entry points, in an order where each
 * step relies on the one before. Each resource is recorded in a member as soon as it exists, so a
 * failed start needs no cleanup of its own: create drops the object and the destructor releases
 * what was reached.
 */
#include "render/SdlGLContext.h"

#include <SDL.h>

#include "render/DynamicLibrary.h"

namespace kiln {

std::unique_ptr<SdlGLContext> SdlGLContext::create(int width, int height, const std::string& title,
                                                   std::string* why) {
    std::unique_ptr<SdlGLContext> context(new SdlGLContext());
    if (!context->init(width, height, title, why))
        return nullptr;
    return context;
}

bool SdlGLContext::init(int width, int height, const std::string& title, std::string* why) {
    // Reads SDL's error text at once, before the destructor's own SDL calls can replace it.
    auto fail = [why](const std::string& reason) {
        if (why)
            *why = reason + ": " + SDL_GetError();
        return false;
    };
    if (width <= 0 || height <= 0) {
        if (why)
            *why = "the window size must be positive";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail("SDL video cannot start");
    // Set only after success, because SDL counts subsystem starts and the destructor must undo
    // exactly one.
    m_videoStarted = true;

    // SDL applies these attributes when it creates the window and context, so they come first; the
    // reset discards values left by earlier GL windows.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_window)
        return fail("SDL cannot open a GL window");
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context)
        return fail("SDL cannot create a GLES 2 context");
    // The swap interval below applies to the current context, so this step precedes it.
    if (!makeCurrent())
        return fail("SDL cannot make the GL context current");
    // Synchronised swaps keep the player from spinning; not every driver offers them.
    SDL_GL_SetSwapInterval(1);

    // Entry points from SDL's loader; core functions also from the GLES library that is
    // linked in (some loaders only hand out extensions).
    DynamicLibrary* gles = DynamicLibrary::open("libGLESv2.so.2");
    std::string missing;
    const bool loaded = m_gl.load(
        [gles](const char* name) -> void* {
            // SDL's answer wins; the library is asked only for names SDL returns null for, and may
            // itself have failed to open.
            if (void* address = SDL_GL_GetProcAddress(name))
                return address;
            return gles ? gles->symbol(name) : nullptr;
        },
        &missing);
    if (!loaded) {
        if (why)
            *why = "GLES 2 lacks " + missing;
        return false;
    }
    return true;
}

SdlGLContext::~SdlGLContext() {
    // Reverse order of creation: the context goes before its window, and video stops last.
    if (m_context)
        SDL_GL_DeleteContext(m_context);
    if (m_window)
        SDL_DestroyWindow(m_window);
    if (m_videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // With nothing else of SDL in use, shut it down entirely: only that frees what video
        // started behind the scenes (its D-Bus connection on X11).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    }
}

int SdlGLContext::width() const {
    int w = 0, h = 0;
    // Drawable pixels, not screen units: an 800-unit window at scale two gives 1600 here and 800
    // from windowWidth().
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return w;
}

int SdlGLContext::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return h;
}

bool SdlGLContext::makeCurrent() {
    return m_window && m_context && SDL_GL_MakeCurrent(m_window, m_context) == 0;
}

void SdlGLContext::present() {
    SDL_GL_SwapWindow(m_window);
}

std::uint32_t SdlGLContext::windowId() const {
    return SDL_GetWindowID(m_window);
}

int SdlGLContext::windowWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return w;
}

int SdlGLContext::windowHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return h;
}

}  // namespace kiln
