#pragma once
// A linked pair of shaders. Sources are written without a version line: the
// program adds the one of the context (GLSL 3.30 core or GLSL ES 3.00, with
// high float precision), so one source serves both.

#include <string>
#include <string_view>

#include "platform/sdl/GlApi.h"

namespace engine {

class GlProgram {
public:
    /// Compiles and links; false with the compiler's log in `error`.
    bool build(const GlApi& gl, std::string_view name, std::string_view vertexSource,
               std::string_view fragmentSource, std::string& error);
    void destroy(const GlApi& gl);

    GLuint id() const { return id_; }
    /// -1 when the program has no such uniform (the driver removed an unused one).
    GLint uniform(const GlApi& gl, const char* name) const { return gl.GetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

}  // namespace engine
