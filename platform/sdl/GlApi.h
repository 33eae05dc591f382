/*
 * One macro list pairs each GL function with its pointer type, and it is expanded in two places:
 * in the struct, to declare the pointers, and in load(), to fetch them. A new function therefore
 * takes one new entry in the list, and the two uses cannot drift apart. A caller makes a GlApi,
 * calls load() while a context is current, and goes on only if that returns true. From then on the
 * table is passed by const reference and called through, as in gl.Clear(mask). The es flag that
 * load() stores decides which version line the shaders get.
 */
#pragma once
// The OpenGL functions the renderer uses, loaded by name from the current
// context (desktop 3.3 core or ES 3: the functions used here exist under the
// same names in both). Internal to platform/sdl: the system header supplies
// the types and constants only, no prototypes, so every call goes through
// these pointers.

#include <GL/glcorearb.h>

#include <string>

namespace engine {

// X(type of the pointer, name without the "gl" prefix)
#define MIRU_GL_FUNCTIONS(X)                                                \
    X(PFNGLGETSTRINGPROC, GetString)                                        \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                    \
    X(PFNGLGETERRORPROC, GetError)                                          \
    X(PFNGLVIEWPORTPROC, Viewport)                                          \
    X(PFNGLSCISSORPROC, Scissor)                                            \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                      \
    X(PFNGLCLEARPROC, Clear)                                                \
    X(PFNGLENABLEPROC, Enable)                                              \
    X(PFNGLDISABLEPROC, Disable)                                            \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                        \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                        \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                        \
    X(PFNGLCULLFACEPROC, CullFace)                                          \
    X(PFNGLFRONTFACEPROC, FrontFace)                                        \
    X(PFNGLFINISHPROC, Finish)                                              \
    X(PFNGLFLUSHPROC, Flush)                                                \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                    \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                      \
    X(PFNGLCREATESHADERPROC, CreateShader)                                  \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                  \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                    \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                          \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                  \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                  \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                    \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                  \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                        \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                      \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                      \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                        \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                        \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                        \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                          \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                            \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                            \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                      \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                      \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                      \
    X(PFNGLBUFFERDATAPROC, BufferData)                                      \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)            \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                    \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                    \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                      \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced)                    \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                    \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                    \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                      \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                              \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                              \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                            \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                            \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                  \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)            \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)              \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                      \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                          \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                          \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                    \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                    \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)

// A plain table: it owns no GL object, so destroying it frees nothing in the context, and a copy
// holds the same pointers. Whoever keeps a reference to it, as the renderer does, needs it to stay
// alive for as long as they draw or release. A pointer that load() could not find is left null,
// and calling it would crash, so a false result means that nothing may be drawn with this table.
// On some platforms the addresses belong to the context they were asked from, so a new context
// calls for a new load().
struct GlApi {
// Turns one list entry into one member: X(PFNGLCLEARPROC, Clear) declares Clear with the type
// PFNGLCLEARPROC. The null default is what lets description() recognise a table that was not
// loaded. load() overwrites each member whether or not its lookup succeeds, so loading a second
// time leaves no pointer from the first.
#define MIRU_GL_DECLARE(type, name) type name = nullptr;
    // Members follow the order of the list and carry its names, to which load() adds the prefix:
    // Clear is looked up as "glClear". The type in an entry has to fit the real function, because
    // load() casts the address without being able to check it.
    MIRU_GL_FUNCTIONS(MIRU_GL_DECLARE)
#undef MIRU_GL_DECLARE

    /// The context is OpenGL ES (shaders take the ES version line).
    bool es = false;

    /// Loads every function through `getProcAddress` (SDL_GL_GetProcAddress
    /// with a current context). False when any is missing; `missing` then
    /// lists their names.
    bool load(void* (*getProcAddress)(const char*), bool isEs, std::string& missing);

    /// "renderer | version", for logs and reports.
    std::string description() const;
};

}  // namespace engine
