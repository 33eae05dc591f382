/*
 * Builds, blends, halves, reads and writes pictures as one packed array of RGBA bytes. Filling and
 * blending take float colours and round them to bytes in one shared place, while the mip step
 * works on the bytes directly. Reading replaces the size and the bytes once decoding has
 * succeeded, so a failed read leaves the target as it was and fills the error text.
 */
#include "platform/sdl/Picture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Clamps before scaling, so a value past 1 can't wrap round as a byte; the added half rounds to
// nearest: 0.5 gives 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

Picture::Picture(int w, int h, Color fill) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4) {
    const uint8_t px[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    for (size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], px, 4);
}

Color Picture::colorAt(int x, int y) const {
    const uint8_t* p = pixel(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Colours are stored without alpha multiplied in, so the mix is divided by the resulting alpha; a
// fully transparent pixel thus takes the new colour with nothing of its hidden one. White at
// coverage 0.5 over opaque black gives outA 1 and grey 128. Positions outside the picture are
// ignored.
void Picture::blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    Color d = colorAt(x, y);
    float outA = a + d.a * (1 - a);
    auto mix = [&](float s, float t) { return outA > 0 ? (s * a + t * d.a * (1 - a)) / outA : 0.0f; };
    uint8_t* p = pixel(x, y);
    p[0] = toByte(mix(c.r, d.r));
    p[1] = toByte(mix(c.g, d.g));
    p[2] = toByte(mix(c.b, d.b));
    p[3] = toByte(outA);
}

void Picture::makeOpaque() {
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

void Picture::flipVertically() {
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &rgba[y * row];
        uint8_t* b = &rgba[(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

Picture Picture::nextMipLevel() const {
    Picture out(std::max(1, width / 2), std::max(1, height / 2));
    // The two pixels of one side a centre falls between, and its weight on the second.
    auto taps = [](int at, int from, int to, int& first, int& second, float& weight) {
        // Pixel centres lie at half positions, hence the two halves. From 4 to 2, pixel 0 gives f
        // = 0.5: pixels 0 and 1 in equal parts. From 5 to 2 it gives 0.75, so pixel 1 weighs three
        // quarters.
        const float f = (static_cast<float>(at) + 0.5f) * static_cast<float>(from) / static_cast<float>(to) - 0.5f;
        const float whole = std::floor(f);
        weight = f - whole;
        // A side already 1 long gives f = 0, and clamping keeps the second tap on pixel 0 instead
        // of past the end.
        first = std::clamp(static_cast<int>(whole), 0, from - 1);
        second = std::clamp(static_cast<int>(whole) + 1, 0, from - 1);
    };
    for (int y = 0; y < out.height; ++y) {
        int y0 = 0, y1 = 0;
        float ty = 0;
        taps(y, height, out.height, y0, y1, ty);
        for (int x = 0; x < out.width; ++x) {
            int x0 = 0, x1 = 0;
            float tx = 0;
            taps(x, width, out.width, x0, x1, tx);
            const uint8_t *a = pixel(x0, y0), *b = pixel(x1, y0), *c = pixel(x0, y1), *d = pixel(x1, y1);
            uint8_t* o = out.pixel(x, y);
            for (int k = 0; k < 4; ++k) {
                const float top = a[k] + (b[k] - a[k]) * tx, bottom = c[k] + (d[k] - c[k]) * tx;
                o[k] = static_cast<uint8_t>(std::clamp(top + (bottom - top) * ty + 0.5f, 0.0f, 255.0f));
            }
        }
    }
    return out;
}

bool Picture::load(const std::filesystem::path& file, Picture& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so the copy below counts 4
    // bytes a pixel and ignores `channels`.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = file.string() + ": " + (why ? why : "unreadable picture");
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

bool Picture::decode(std::string_view bytes, const std::string& name, Picture& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The decoder takes its length as an int, so larger input is turned away before the cast.
    unsigned char* data = bytes.empty() || bytes.size() > 0x7fffffff
                              ? nullptr
                              : stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                      static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        // Empty input never reached the decoder, whose last reason could belong to an earlier
        // picture.
        const char* why = bytes.empty() ? "no bytes" : stbi_failure_reason();
        error = name + ": " + (why ? why : "unreadable picture");
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

bool Picture::writePng(const std::filesystem::path& file, std::string& error) const {
    if (empty()) {
        error = file.string() + ": nothing to write";
        return false;
    }
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = file.string() + ": could not write the PNG file";
        return false;
    }
    return true;
}

}  // namespace engine
