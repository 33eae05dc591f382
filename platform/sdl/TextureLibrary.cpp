#include "platform/sdl/TextureLibrary.h"

#include <chrono>

#include "platform/core/Logger.h"
#include "platform/sdl/GlApi.h"
#include "platform/sdl/Picture.h"

namespace engine {

uint32_t TextureLibrary::upload(const Picture& picture, uint32_t reuse) {
    GLuint id = reuse;
    if (!id) gl_.GenTextures(1, &id);
    gl_.BindTexture(GL_TEXTURE_2D, id);
    // GL's rows run from the bottom: flip, so (0, 0) is the picture's bottom left.
    // The mip levels are made here: a software renderer's glGenerateMipmap
    // first compiles a drawing program of its own, which took a large share
    // of the start. Halving commutes with the flip.
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    Picture level = picture;
    level.flipVertically();
    for (GLint n = 0;; ++n) {
        gl_.TexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       level.rgba.data());
        if (level.width == 1 && level.height == 1) break;
        level = level.nextMipLevel();
    }
    // Smooth within the nearest level, not blended across two: a software
    // renderer then reads half the texels of a shrunk picture.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return id;
}

void TextureLibrary::add(const std::string& name, const Picture& picture) {
    if (picture.empty()) return;
    auto it = entries_.find(name);
    uint32_t reuse = it != entries_.end() ? it->second.texture : 0;
    entries_[name] = {upload(picture, reuse), picture.width, picture.height};
}

uint32_t TextureLibrary::find(std::string_view name, int* width, int* height) {
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        const auto started = std::chrono::steady_clock::now();
        Entry e;
        std::error_code ec;
        const std::filesystem::path file = folder_ / (std::string(name) + ".png");
        Picture made;
        if (provider_ && provider_(name, made) && !made.empty()) {
            e = {upload(made, 0), made.width, made.height};
        } else if (!folder_.empty() && std::filesystem::exists(file, ec)) {
            Picture p;
            std::string error;
            if (Picture::load(file, p, error)) e = {upload(p, 0), p.width, p.height};
            else LOG_WARN("texture '", name, "': ", error, "; drawn plain");
        } else {
            LOG_WARN("no texture named '", name, "'", folder_.empty() ? "" : " (nor " + file.string() + ")",
                     "; drawn plain");
        }
        it = entries_.emplace(std::string(name), e).first;  // a miss is remembered, and reported once
        makingSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ++made_;
    }
    if (width) *width = it->second.width;
    if (height) *height = it->second.height;
    return it->second.texture;
}

bool TextureLibrary::contains(std::string_view name) const {
    auto it = entries_.find(name);
    return it != entries_.end() && it->second.texture != 0;
}

uint32_t TextureLibrary::white() {
    if (!white_) white_ = upload(Picture(1, 1, Color::white()), 0);
    return white_;
}

bool TextureLibrary::sprite(const std::string& name, uint32_t& texture, int& width, int& height) {
    texture = find(name, &width, &height);
    return texture != 0;
}

void TextureLibrary::release() {
    for (auto& [name, e] : entries_)
        if (e.texture) gl_.DeleteTextures(1, &e.texture);
    entries_.clear();
    if (white_) gl_.DeleteTextures(1, &white_);
    white_ = 0;
}

}  // namespace engine
