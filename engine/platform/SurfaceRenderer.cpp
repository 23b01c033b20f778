/*
 * Lets the engine draw through a GL context that the platform created and already made current on
 * the calling thread. Attaching loads the GL functions, wraps the context in a render device and
 * hands that device to the director. The device and a plain pointer to its context stay in one
 * process-wide state, through which later size changes and a recreated context reach the renderer.
 * Until an attach has found a usable context, those later calls do nothing.
 */
#include "platform/SurfaceRenderer.h"

#ifndef EGL_EGL_PROTOTYPES
// Must come before egl.h: it leaves out the prototypes of the core functions, so they are reached
// only through pointers looked up at run time and libEGL need not be linked.
#define EGL_EGL_PROTOTYPES 0
#endif
#define EGL_NO_X11
#include <EGL/egl.h>

#include <cstring>
#include <memory>
#include <string>

#include "base/Log.h"
#include "director/Director.h"
#include "director/RenderDeviceAttach.h"
#include "render/DynamicLibrary.h"
#include "render/GLContext.h"
#include "render/RenderDevice.h"

namespace kiln {

namespace {

#ifdef __ANDROID__
constexpr const char* kLibEgl = "libEGL.so";
constexpr const char* kLibGles = "libGLESv2.so";
#else
constexpr const char* kLibEgl = "libEGL.so.1";
constexpr const char* kLibGles = "libGLESv2.so.2";
#endif

template <class F>
F toFunction(void* symbol) {
    // The bytes are copied because a direct cast from an object pointer to a function pointer is
    // only conditionally supported in C++. A null symbol becomes a null function, which callers
    // can test.
    static_assert(sizeof(F) == sizeof(void*));
    F function = nullptr;
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}

// A context someone else created and keeps current; it is never made current, swapped or
// destroyed from here.
class CurrentGLContext final : public GLContext {
public:
    // On failure returns null with the reason in `why`, which must not be null.
    static std::unique_ptr<CurrentGLContext> take(int width, int height, std::string* why) {
        auto fail = [why](const std::string& reason) {
            *why = reason;
            return nullptr;
        };
        std::string error;
        DynamicLibrary* libEgl = DynamicLibrary::open(kLibEgl, &error);
        if (!libEgl)
            return fail(std::string(kLibEgl) + " cannot be loaded: " + error);
        DynamicLibrary* libGles = DynamicLibrary::open(kLibGles, &error);
        if (!libGles)
            return fail(std::string(kLibGles) + " cannot be loaded: " + error);
        const auto getCurrentContext =
            toFunction<PFNEGLGETCURRENTCONTEXTPROC>(libEgl->symbol("eglGetCurrentContext"));
        const auto getProcAddress =
            toFunction<PFNEGLGETPROCADDRESSPROC>(libEgl->symbol("eglGetProcAddress"));
        if (!getCurrentContext || !getProcAddress)
            return fail(std::string(kLibEgl) + " lacks core EGL functions");
        // Both the function lookup and the framebuffer query below depend on a context being
        // current on this very thread.
        if (getCurrentContext() == EGL_NO_CONTEXT)
            return fail("no GL context is current on this thread");

        std::unique_ptr<CurrentGLContext> context(new CurrentGLContext(width, height));
        std::string missing;
        const bool loaded = context->m_gl.load(
            [&](const char* name) {
                // The library's own exports come first; eglGetProcAddress is asked only for names
                // missing there.
                if (void* symbol = libGles->symbol(name))
                    return symbol;
                void* address = nullptr;
                const auto function = getProcAddress(name);
                static_assert(sizeof address == sizeof function);
                std::memcpy(&address, &function, sizeof address);
                return address;
            },
            &missing);
        if (!loaded)
            return fail("GLES 2 lacks " + missing);
        // Has to follow the load, since it already calls GL through m_gl.
        context->takeScreenFramebuffer();
        return context;
    }

    unsigned screenFramebuffer() const override { return m_framebuffer; }
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    bool makeCurrent() override { return true; }
    void present() override {}

    void takeScreenFramebuffer() {
        GLint bound = 0;
        // The platform's screen target need not be framebuffer 0, so whatever is bound now is
        // taken as the screen: a binding of 3 makes screenFramebuffer() return 3. Call this only
        // while the platform's own framebuffer is bound.
        m_gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        m_framebuffer = bound > 0 ? static_cast<unsigned>(bound) : 0u;
    }
    void setSize(int width, int height) {
        m_width = width;
        m_height = height;
    }

private:
    CurrentGLContext(int width, int height) : m_width(width), m_height(height) {}

    unsigned m_framebuffer = 0;
    int m_width = 0;
    int m_height = 0;
};

struct SurfaceState {
    std::unique_ptr<RenderDevice> device;
    CurrentGLContext* context = nullptr;  // owned by the device
};

SurfaceState& surface() {
    static SurfaceState state;
    return state;
}

}  // namespace

bool SurfaceRenderer::attach(Director& director, int width, int height) {
    // A director that already has a renderer keeps it, and the stored state is left untouched.
    if (director.getRenderer())
        return false;
    std::string why;
    std::unique_ptr<CurrentGLContext> context = CurrentGLContext::take(width, height, &why);
    // Taken before the move below, which leaves the unique_ptr empty.
    CurrentGLContext* raw = context.get();
    std::unique_ptr<RenderDevice> device = RenderDevice::createWithContext(std::move(context), why);
    SurfaceState& state = surface();
    // A later attach (a new director in the same process) replaces the earlier device.
    state.device = std::move(device);
    // The pointer is kept only if the device really runs on GL, so it never outlives a context the
    // device did not keep. It is null too when take() failed, though attach still returns true.
    state.context = state.device->hasGL() ? raw : nullptr;
    attachRenderDevice(*state.device, director);
    return true;
}

void SurfaceRenderer::contextRecreated() {
    // Only the framebuffer is read again; the size and the loaded functions stay as they were.
    if (CurrentGLContext* context = surface().context)
        context->takeScreenFramebuffer();
}

void SurfaceRenderer::resize(int width, int height) {
    if (CurrentGLContext* context = surface().context)
        context->setSize(width, height);
}

bool SurfaceRenderer::hasGL() {
    return surface().context != nullptr;
}

}  // namespace kiln
