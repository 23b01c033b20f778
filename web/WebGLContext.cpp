/*
 * Makes a WebGL 1 context on the page's canvas and hands it over only once it is current and its
 * GL functions are loaded. A failure at any step gives null, with the reason written when the
 * caller passed a place for it. The size is asked of the browser on each call, so it follows a
 * resized canvas with nothing stored here.
 */
#include "WebGLContext.h"

namespace tuvrina::web {

std::unique_ptr<WebGLContext> WebGLContext::create(const char* canvasSelector, std::string* why) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_TRUE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_LOW_POWER;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE handle =
        emscripten_webgl_create_context(canvasSelector, &attributes);
    // A valid handle is positive; zero or a negative result code means failure, and that number
    // goes into the reason.
    if (handle <= 0) {
        if (why)
            *why = "the browser gives no WebGL context (" + std::to_string(handle) + ")";
        return nullptr;
    }
    // From here the object owns the handle, so the failing returns below also destroy the
    // browser's context, through the destructor.
    std::unique_ptr<WebGLContext> context(new WebGLContext(handle));
    if (!context->makeCurrent()) {
        if (why)
            *why = "the WebGL context cannot be made current";
        return nullptr;
    }
    std::string missing;
    if (!context->m_gl.load(
            [](const char* name) { return emscripten_webgl_get_proc_address(name); }, &missing)) {
        if (why)
            *why = "WebGL lacks " + missing;
        return nullptr;
    }
    return context;
}

WebGLContext::~WebGLContext() {
    emscripten_webgl_destroy_context(m_handle);
}

int WebGLContext::width() const {
    int w = 0, h = 0;
    emscripten_webgl_get_drawing_buffer_size(m_handle, &w, &h);
    return w;
}

int WebGLContext::height() const {
    int w = 0, h = 0;
    emscripten_webgl_get_drawing_buffer_size(m_handle, &w, &h);
    return h;
}

bool WebGLContext::makeCurrent() {
    return emscripten_webgl_make_context_current(m_handle) == EMSCRIPTEN_RESULT_SUCCESS;
}

bool WebGLContext::isLost() const {
    return emscripten_is_webgl_context_lost(m_handle) != EM_FALSE;
}

}  // namespace tuvrina::web
