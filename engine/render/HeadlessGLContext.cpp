/*
 * Brings up a GLES 2 context through EGL without a window or an EGL surface, and gives it a
 * texture-backed framebuffer to draw into. Initialisation runs in strict order: libraries, entry
 * points, display, config, context, GL functions, then the framebuffer, each step using what the
 * previous ones stored. A failure at any step leaves partial state that the destructor can take
 * down. The GL calls act on the current context, so this one has to be current when its target is
 * created, resized or destroyed.
 */
#include "render/HeadlessGLContext.h"

#ifndef EGL_EGL_PROTOTYPES
// Keeps the EGL headers from declaring the functions themselves, leaving the pointer types used to
// look them up at run time.
#define EGL_EGL_PROTOTYPES 0
#endif
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

#include "render/DynamicLibrary.h"

namespace kiln {

namespace {
// Copies the bytes of a data pointer into a function pointer, as C++ does not guarantee a cast
// between the two. The assertion stops the build where their sizes differ.
template <class F>
F toFunction(void* symbol) {
    F function = nullptr;
    static_assert(sizeof function == sizeof symbol);
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}

// Looks for a whole word in a space-separated list. A plain substring search would find
// "EGL_KHR_image" inside "EGL_KHR_image_base"; here the following '_' rejects that hit and the
// search goes on behind it. A null list, which EGL returns when a query fails, counts as having no
// extensions.
bool hasExtension(const char* list, const char* name) {
    if (!list)
        return false;
    const std::size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}
}  // namespace

// The EGL entry points and objects of one context.
struct HeadlessGLContext::Egl {
    PFNEGLGETPROCADDRESSPROC getProcAddress = nullptr;
    PFNEGLQUERYSTRINGPROC queryString = nullptr;
    PFNEGLGETERRORPROC getError = nullptr;
    PFNEGLINITIALIZEPROC initialize = nullptr;
    PFNEGLTERMINATEPROC terminate = nullptr;
    PFNEGLBINDAPIPROC bindApi = nullptr;
    PFNEGLCHOOSECONFIGPROC chooseConfig = nullptr;
    PFNEGLCREATECONTEXTPROC createContext = nullptr;
    PFNEGLDESTROYCONTEXTPROC destroyContext = nullptr;
    PFNEGLMAKECURRENTPROC makeCurrent = nullptr;

    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    // Set once eglInitialize succeeds; having a display handle alone does not mean there is
    // anything to terminate.
    bool initialized = false;
};

HeadlessGLContext::HeadlessGLContext() : m_egl(std::make_unique<Egl>()) {}

std::unique_ptr<HeadlessGLContext> HeadlessGLContext::create(int width, int height,
                                                             std::string* why) {
    // The constructor is private, so std::make_unique cannot be used. If init() fails, the
    // unique_ptr runs the destructor on whatever was set up so far.
    std::unique_ptr<HeadlessGLContext> context(new HeadlessGLContext());
    if (!context->init(width, height, why))
        return nullptr;
    return context;
}

bool HeadlessGLContext::init(int width, int height, std::string* why) {
    auto fail = [why](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (width <= 0 || height <= 0)
        return fail("the screen size must be positive");

    // Step 1: the libraries load at all.
    std::string error;
    DynamicLibrary* libEgl = DynamicLibrary::open("libEGL.so.1", &error);
    if (!libEgl)
        return fail("libEGL.so.1 cannot be loaded: " + error);
    DynamicLibrary* libGles = DynamicLibrary::open("libGLESv2.so.2", &error);
    if (!libGles)
        return fail("libGLESv2.so.2 cannot be loaded: " + error);

    Egl& egl = *m_egl;
    egl.getProcAddress = toFunction<PFNEGLGETPROCADDRESSPROC>(libEgl->symbol("eglGetProcAddress"));
    egl.queryString = toFunction<PFNEGLQUERYSTRINGPROC>(libEgl->symbol("eglQueryString"));
    egl.getError = toFunction<PFNEGLGETERRORPROC>(libEgl->symbol("eglGetError"));
    egl.initialize = toFunction<PFNEGLINITIALIZEPROC>(libEgl->symbol("eglInitialize"));
    egl.terminate = toFunction<PFNEGLTERMINATEPROC>(libEgl->symbol("eglTerminate"));
    egl.bindApi = toFunction<PFNEGLBINDAPIPROC>(libEgl->symbol("eglBindAPI"));
    egl.chooseConfig = toFunction<PFNEGLCHOOSECONFIGPROC>(libEgl->symbol("eglChooseConfig"));
    egl.createContext = toFunction<PFNEGLCREATECONTEXTPROC>(libEgl->symbol("eglCreateContext"));
    egl.destroyContext = toFunction<PFNEGLDESTROYCONTEXTPROC>(libEgl->symbol("eglDestroyContext"));
    egl.makeCurrent = toFunction<PFNEGLMAKECURRENTPROC>(libEgl->symbol("eglMakeCurrent"));
    if (!egl.getProcAddress || !egl.queryString || !egl.getError || !egl.initialize ||
        !egl.terminate || !egl.bindApi || !egl.chooseConfig || !egl.createContext ||
        !egl.destroyContext || !egl.makeCurrent)
        return fail("libEGL.so.1 lacks core EGL functions");

    // Step 2: the client extensions name Mesa's surfaceless platform. Where libEGL exists
    // without a driver the string is empty.
    const char* clientExtensions = egl.queryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
        return fail("EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
    // The extension is checked first because eglGetProcAddress may return a non-null address even
    // for a function the implementation does not support.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        egl.getProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return fail("EGL lacks eglGetPlatformDisplayEXT");

    // Step 3: the display initialises.
    egl.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
    if (egl.display == EGL_NO_DISPLAY)
        return fail("no surfaceless EGL display");
    EGLint major = 0, minor = 0;
    if (!egl.initialize(egl.display, &major, &minor)) {
        char code[32];
        // eglGetError reports on the most recent EGL call of this thread, so it is read before any
        // other. EGL_NOT_INITIALIZED, for instance, prints as 0x3001.
        std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(egl.getError()));
        return fail(std::string("eglInitialize failed (") + code + ")");
    }
    // Recorded before the remaining checks so that a failure in one of them still terminates the
    // display.
    egl.initialized = true;
    // Without this extension EGL refuses to make a context current with no surface, which is what
    // makeCurrent() does.
    if (!hasExtension(egl.queryString(egl.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
        return fail("EGL lacks EGL_KHR_surfaceless_context");

    // eglCreateContext makes a context for the API bound at that moment, so this has to come
    // first.
    if (!egl.bindApi(EGL_OPENGL_ES_API))
        return fail("EGL cannot bind the GLES API");
    // The surface type is named although no surface is created: left out, it defaults to window
    // support, which would filter out configs that have none. The colour sizes are minimums.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // eglChooseConfig also succeeds when nothing matches, hence the separate test of the count.
    if (!egl.chooseConfig(egl.display, configAttributes, &config, 1, &configCount) ||
        configCount < 1)
        return fail("no RGBA8 GLES 2 EGL config");
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    egl.context = egl.createContext(egl.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (egl.context == EGL_NO_CONTEXT)
        return fail("eglCreateContext failed");
    if (!makeCurrent())
        return fail("eglMakeCurrent failed");

    std::string missing;
    // Looks in the GLES library first and asks EGL only for names it does not export, since older
    // EGL versions need not return core functions from eglGetProcAddress.
    const bool loaded = m_gl.load(
        [&](const char* name) {
            if (void* symbol = libGles->symbol(name))
                return symbol;
            void* address = nullptr;
            const auto function = egl.getProcAddress(name);
            static_assert(sizeof address == sizeof function);
            std::memcpy(&address, &function, sizeof address);
            return address;
        },
        &missing);
    if (!loaded)
        return fail("GLES 2 lacks " + missing);
    if (!createScreenTarget(width, height))
        return fail("the offscreen screen target is incomplete");
    return true;
}

// Takes things down in reverse order: GL objects while their context is current, then the context,
// then the display.
HeadlessGLContext::~HeadlessGLContext() {
    Egl& egl = *m_egl;
    if (egl.context != EGL_NO_CONTEXT) {
        // Texture and framebuffer names belong to a context, so deleting them with another one
        // current would hit that one's objects.
        makeCurrent();
        destroyScreenTarget();
        // EGL postpones destroying a context that is still current, so it is released first.
        egl.makeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        egl.destroyContext(egl.display, egl.context);
    }
#ifndef KILN_SANITIZER_BUILD
    // Mesa's driver, unloaded by eglTerminate, leaves a few bytes that the leak checker reports
    // in frames no suppression can name; sanitizer builds keep the display alive instead.
    if (egl.initialized)
        egl.terminate(egl.display);
#endif
}

void HeadlessGLContext::present() {
    if (m_gl.Finish)
        m_gl.Finish();
}

bool HeadlessGLContext::makeCurrent() {
    const Egl& egl = *m_egl;
    if (egl.context == EGL_NO_CONTEXT)
        return false;
    return egl.makeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl.context) == EGL_TRUE;
}

// Asking for the present size succeeds at once and keeps the pixels; a real change replaces both
// the texture and the framebuffer.
bool HeadlessGLContext::resize(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    if (width == m_width && height == m_height)
        return true;
    destroyScreenTarget();
    return createScreenTarget(width, height);
}

bool HeadlessGLContext::createScreenTarget(int width, int height) {
    const GLApi& gl = m_gl;
    gl.GenTextures(1, &m_colorTexture);
    gl.BindTexture(GL_TEXTURE_2D, m_colorTexture);
    // The default minifying filter expects mipmaps, and this texture has only level 0. GLES 2 also
    // requires edge clamping for sizes that are not powers of two.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.GenFramebuffers(1, &m_framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colorTexture, 0);
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.Viewport(0, 0, width, height);
    gl.ClearColor(0, 0, 0, 0);
    // Storage allocated from a null pointer has undefined content, so it is cleared through the
    // framebuffer, which stays bound afterwards.
    gl.Clear(GL_COLOR_BUFFER_BIT);
    m_width = width;
    m_height = height;
    return complete;
}

void HeadlessGLContext::destroyScreenTarget() {
    const GLApi& gl = m_gl;
    // The function table is still empty when initialisation failed before loading it, and then no
    // GL objects exist either.
    if (!gl.DeleteFramebuffers)
        return;
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (m_framebuffer)
        gl.DeleteFramebuffers(1, &m_framebuffer);
    if (m_colorTexture)
        gl.DeleteTextures(1, &m_colorTexture);
    // Zero marks the names as gone, so another call deletes nothing twice.
    m_framebuffer = 0;
    m_colorTexture = 0;
}

}  // namespace kiln
