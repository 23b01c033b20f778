/*
 * Turns one list of GLES 2.0 functions into a table of function pointers that is filled at run
 * time. The list macro is expanded twice: here it declares one null pointer for each entry, and in
 * load() (GLApi.cpp) it looks up the same entries in the same order, so the declarations and the
 * lookups cannot drift apart. load() has to return true before the members are called; in a fresh
 * table that failed to load, the missing function and those after it in the list are still null.
 * Unless the build has set GL_GLES_PROTOTYPES already, the GL headers are included for their types
 * and constants only.
 */
#pragma once

// The GLES 2.0 entry points the renderer uses, resolved at run time. Nothing in the engine
// links against libGLESv2: a binary that uses kiln starts where GL is missing and falls back
// to the null renderer.

#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <functional>
#include <string>

namespace kiln {

// Each entry pairs a pointer type from the GL headers with a GL name without its prefix.
// X(PFNGLCLEARPROC, Clear) becomes the member "PFNGLCLEARPROC Clear = nullptr;" in the struct and
// the lookup of "glClear" in load(). An entry added here is required at once: load() fails on a
// driver that lacks it, so an optional extension function does not belong in the list.
#define KILN_GLES2_FUNCTIONS(X)                                    \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                       \
    X(PFNGLATTACHSHADERPROC, AttachShader)                         \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)             \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                             \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                   \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                           \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                               \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)               \
    X(PFNGLBUFFERDATAPROC, BufferData)                             \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                       \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)     \
    X(PFNGLCLEARPROC, Clear)                                       \
    X(PFNGLCLEARCOLORPROC, ClearColor)                             \
    X(PFNGLCOLORMASKPROC, ColorMask)                               \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                       \
    X(PFNGLCOPYTEXSUBIMAGE2DPROC, CopyTexSubImage2D)               \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                       \
    X(PFNGLCREATESHADERPROC, CreateShader)                         \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                       \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)             \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                       \
    X(PFNGLDELETESHADERPROC, DeleteShader)                         \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                     \
    X(PFNGLDISABLEPROC, Disable)                                   \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray) \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                             \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                         \
    X(PFNGLENABLEPROC, Enable)                                     \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)   \
    X(PFNGLFINISHPROC, Finish)                                     \
    X(PFNGLFLUSHPROC, Flush)                                       \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)         \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                             \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                   \
    X(PFNGLGENTEXTURESPROC, GenTextures)                           \
    X(PFNGLGETERRORPROC, GetError)                                 \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                           \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)               \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                         \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                 \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                           \
    X(PFNGLGETSTRINGPROC, GetString)                               \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)             \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                           \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                           \
    X(PFNGLREADPIXELSPROC, ReadPixels)                             \
    X(PFNGLSCISSORPROC, Scissor)                                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                         \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                             \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                       \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                       \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                               \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                               \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                               \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                               \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                               \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                             \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)           \
    X(PFNGLVIEWPORTPROC, Viewport)

// Function table of GLES 2.0. Members carry the GL names without the "gl" prefix
// (gl.BindTexture(...)). Only valid while the context they were resolved for exists.
struct GLApi {
// Defined for the next line alone and undefined right after it, so that including files do not see
// it. KILN_GLES2_FUNCTIONS itself stays defined, because GLApi.cpp expands it again.
#define KILN_GL_DECLARE(type, name) type name = nullptr;
    // Inside the struct the member BlendFunc, the GL call, hides the renderer's type of the same
    // name. Calling a member that is still null is undefined behaviour, which is why the result of
    // load() is checked once instead of each pointer at its use.
    KILN_GLES2_FUNCTIONS(KILN_GL_DECLARE)
#undef KILN_GL_DECLARE

    // Resolves every entry point through `resolve` (given names like "glBindTexture").
    // Returns false and names the first missing function in `missing` when one is absent.
    [[nodiscard]] bool load(const std::function<void*(const char* name)>& resolve,
                            std::string* missing);
};

}  // namespace kiln
