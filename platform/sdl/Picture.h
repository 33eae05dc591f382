#pragma once
// An RGBA picture in memory, 8 bits a channel, rows from the top. Textures
// are made from pictures, and screenshots are written as them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  ///< width * height * 4 bytes, top row first

    Picture() = default;
    Picture(int w, int h, Color fill = Color::clear());

    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    Color colorAt(int x, int y) const;
    /// Blends `c` over the pixel by `coverage` (0 to 1) times its alpha.
    void blend(int x, int y, Color c, float coverage = 1.0f);
    /// Every alpha to 255.
    void makeOpaque();
    void flipVertically();
    /// The next level of a mip chain (max(1, width / 2) x max(1, height / 2)),
    /// as GL's own generation makes it: each pixel is the bilinear sample of
    /// this picture at its centre, rounded, so an even side averages pairs of
    /// pixels and an odd one weighs three.
    Picture nextMipLevel() const;

    /// Reads a PNG (or any format the image reader knows) as RGBA.
    static bool load(const std::filesystem::path& file, Picture& out, std::string& error);
    /// The same for a file's bytes already read; `name` names it in the error.
    static bool decode(std::string_view bytes, const std::string& name, Picture& out, std::string& error);
    bool writePng(const std::filesystem::path& file, std::string& error) const;
};

}  // namespace engine
