/*
 * Turns two shader sources into one linked program: compile() puts the context's version line in
 * front, and build() links the pair and reports a failure as text that begins with the program's
 * name.
 */
#include "platform/sdl/GlProgram.h"

namespace engine {
namespace {

// Returns 0 on failure, which is no valid shader name; the failed shader is already deleted then.
GLuint compile(const GlApi& gl, GLenum kind, std::string_view source, std::string& error) {
    const std::string header = gl.es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                     : "#version 330 core\n";
    const std::string text = header + std::string(source);
    const char* ptr = text.c_str();
    GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 1, &ptr, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool GlProgram::build(const GlApi& gl, std::string_view name, std::string_view vertexSource,
                      std::string_view fragmentSource, std::string& error) {
    GLuint vs = compile(gl, GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) {
        error = std::string(name) + ": " + error;
        return false;
    }
    GLuint fs = compile(gl, GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        gl.DeleteShader(vs);
        error = std::string(name) + ": " + error;
        return false;
    }
    id_ = gl.CreateProgram();
    gl.AttachShader(id_, vs);
    gl.AttachShader(id_, fs);
    gl.LinkProgram(id_);
    // An attached shader is only marked here and goes away with the program, so this fits both
    // outcomes of the link.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.GetProgramInfoLog(id_, sizeof log, nullptr, log);
        error = std::string(name) + ": link: " + log;
        gl.DeleteProgram(id_);
        id_ = 0;
        return false;
    }
    return true;
}

// No destructor does this, so the owner calls it while the context is current; the zeroed id makes
// a second call do nothing.
void GlProgram::destroy(const GlApi& gl) {
    if (id_) gl.DeleteProgram(id_);
    id_ = 0;
}

}  // namespace engine
