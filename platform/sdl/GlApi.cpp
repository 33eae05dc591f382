/*
 * Looks up each listed GL function by name and reports the ones not found; load() has to succeed
 * before any of the pointers is called.
 */
#include "platform/sdl/GlApi.h"

namespace engine {

bool GlApi::load(void* (*getProcAddress)(const char*), bool isEs, std::string& missing) {
    es = isEs;
    missing.clear();
#define MIRU_GL_LOAD(type, name)                                                 \
    name = reinterpret_cast<type>(getProcAddress("gl" #name));                  \
    if (!name) missing += (missing.empty() ? "" : ", ") + std::string("gl" #name);
    MIRU_GL_FUNCTIONS(MIRU_GL_LOAD)
#undef MIRU_GL_LOAD
    return missing.empty();
}

std::string GlApi::description() const {
    // GetString is null until load() finds it, so this works before loading too.
    if (!GetString) return "no context";
    auto text = [this](GLenum what) {
        const GLubyte* s = GetString(what);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_RENDERER) + " | " + text(GL_VERSION);
}

}  // namespace engine
