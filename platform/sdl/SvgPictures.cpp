/*
 * Draws SVG documents with librsvg and cairo into RGBA pictures, and keeps those asked for by
 * name, one for each name and asked size. picture() answers from the cache, or checks the name and
 * goes through renderFile(). That and render() differ in how they load the document and meet in
 * renderHandle(), which settles the size, draws, converts the pixels and bleeds the edges.
 * Failures return false or null with a message in `error`; picture() stores nothing then, so the
 * next call tries again.
 */
#include "platform/sdl/SvgPictures.h"

#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine {
namespace {

// These deleters let unique_ptr release the C objects on early returns; it does not call them for
// null.
struct GObjectUnref {
    void operator()(void* p) const { g_object_unref(p); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDestroy {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Takes ownership of the error: its text is copied before g_error_free() destroys it, so an error
// may be passed here once. A null error, or one without text, gives the fallback.
std::string takeMessage(GError* e, const char* fallback) {
    std::string m = e && e->message ? e->message : fallback;
    if (e) g_error_free(e);
    return m;
}

// Transparent pixels next to drawn ones take their colour (alpha stays 0),
// a few pixels deep.
void bleedEdges(Picture& p, int passes) {
    const int w = p.width, h = p.height;
    std::vector<uint8_t> known(static_cast<size_t>(w) * h), next;
    for (size_t i = 0; i < known.size(); ++i) known[i] = p.rgba[i * 4 + 3] > 0;
    for (int pass = 0; pass < passes; ++pass) {
        // Filled pixels are marked in a copy, so they feed their neighbours from the next pass on.
        // Each pass thus grows the rim by one pixel, whatever the scan order.
        next = known;
        bool grew = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (known[static_cast<size_t>(y) * w + x]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !known[static_cast<size_t>(ny) * w + nx]) continue;
                        const uint8_t* c = p.pixel(nx, ny);
                        sum[0] += c[0], sum[1] += c[1], sum[2] += c[2];
                        ++n;
                    }
                if (n == 0) continue;
                uint8_t* c = p.pixel(x, y);
                // n is 1 to 8, as the pixel itself is not known. The mean rounds down: neighbours
                // of 10 and 13 give 23 / 2 = 11.
                for (int k = 0; k < 3; ++k) c[k] = static_cast<uint8_t>(sum[k] / n);
                next[static_cast<size_t>(y) * w + x] = 1;
                grew = true;
            }
        known.swap(next);
        // Nothing grows once no gap is left, or when the picture is wholly transparent.
        if (!grew) break;
    }
}

}  // namespace

void SvgPictures::setFolder(std::filesystem::path folder) {
    folder_ = std::move(folder);
    // The keys hold no folder, so old pictures would answer for the new one. Pointers handed out
    // by picture() end here.
    cache_.clear();
}

std::vector<std::string> SvgPictures::names() const {
    std::vector<std::string> out;
    std::error_code ec;
    if (folder_.empty() || !std::filesystem::is_directory(folder_, ec)) return out;
    // With the error code, a folder that can't be opened gives an empty loop. The extension is
    // matched exactly, so "a.SVG" is left out.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".svg") out.push_back(entry.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

namespace {
// A name is a file's stem: nothing that leaves the folder.
bool plainName(std::string_view name) {
    // Refuses "", "a/b", ".." and ".x"; "a.b" passes.
    return !name.empty() && name.find_first_of("/\\") == std::string_view::npos && !name.starts_with(".");
}
}  // namespace

bool SvgPictures::has(std::string_view name) const {
    std::error_code ec;
    return !folder_.empty() && plainName(name) &&
           std::filesystem::is_regular_file(folder_ / (std::string(name) + ".svg"), ec);
}

const Picture* SvgPictures::picture(std::string_view name, int width, int height, std::string& error) {
    // The key is the size asked, not the size drawn: 0x0 and the file's own size spelled out are
    // two entries. std::less<> compares the string_view directly, so a hit builds no string.
    if (auto it = cache_.find(std::make_tuple(name, width, height)); it != cache_.end()) return &it->second;
    if (!plainName(name)) {
        error = "bad picture name '" + std::string(name) + "'";
        return nullptr;
    }
    Picture p;
    if (!renderFile(folder_ / (std::string(name) + ".svg"), width, height, p, error)) return nullptr;
    // A std::map does not move its entries, so the pointer holds until clear() or setFolder(),
    // however many pictures are added.
    return &cache_.emplace(std::make_tuple(std::string(name), width, height), std::move(p)).first->second;
}

namespace {
bool renderHandle(RsvgHandle* handle, const std::string& origin, int width, int height, Picture& out,
                  std::string& error);
}  // namespace

bool SvgPictures::renderFile(const std::filesystem::path& file, int width, int height, Picture& out,
                             std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = file.string() + ": no such file";
        return false;
    }
    // Read from the file itself, so pictures it refers to are found beside it.
    GError* gerror = nullptr;
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(rsvg_handle_new_from_file(file.c_str(), &gerror));
    if (!handle) {
        error = file.string() + ": not a readable SVG picture (" + takeMessage(gerror, "no reason given") + ")";
        return false;
    }
    return renderHandle(handle.get(), file.string(), width, height, out, error);
}

bool SvgPictures::render(std::string_view svg, const std::string& origin, int width, int height, Picture& out,
                         std::string& error) {
    GError* gerror = nullptr;
    // Read from memory, the document has no base file against which relative references could be
    // resolved.
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerror));
    if (!handle) {
        error = origin + ": not a readable SVG picture (" + takeMessage(gerror, "no reason given") + ")";
        return false;
    }
    return renderHandle(handle.get(), origin, width, height, out, error);
}

namespace {

// `out` is assigned after the drawing has succeeded, so a failure leaves it as it was. The handle
// stays the caller's.
bool renderHandle(RsvgHandle* handle, const std::string& origin, int width, int height, Picture& out,
                  std::string& error) {
    GError* gerror = nullptr;
    if (width < 0 || height < 0 || width > SvgPictures::kMaxSide || height > SvgPictures::kMaxSide) {
        error = origin + ": bad size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    double ownW = 0, ownH = 0;
    // Both sides are divisors below, so they must be above zero.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &ownW, &ownH) || ownW <= 0 || ownH <= 0) {
        error = origin + ": the picture gives no size in pixels (set width and height on its <svg>)";
        return false;
    }
    if (width == 0 && height == 0) {
        width = static_cast<int>(std::lround(ownW));
        height = static_cast<int>(std::lround(ownH));
    } else if (width == 0) {
        // A 200x100 picture asked at height 50 becomes 200 * 50 / 100 = 100 wide. A very narrow
        // one would round to 0 and is held at one pixel.
        width = std::max(1, static_cast<int>(std::lround(ownW * height / ownH)));
    } else if (height == 0) {
        height = std::max(1, static_cast<int>(std::lround(ownH * width / ownW)));
    }
    // Checked again because derived sides can leave the range: a 1000x10 picture asked at height
    // 100 would be 10000 wide.
    if (width < 1 || height < 1 || width > SvgPictures::kMaxSide || height > SvgPictures::kMaxSide) {
        error = origin + ": bad size " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }

    // Cairo reports failure through the surface's status, not by a null pointer.
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = origin + ": no memory for a " + std::to_string(width) + "x" + std::to_string(height) + " picture";
        return false;
    }
    {
        // The block ends the context before the pixels are read.
        std::unique_ptr<cairo_t, ContextDestroy> cr(cairo_create(surface.get()));
        const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
        if (!rsvg_handle_render_document(handle, cr.get(), &viewport, &gerror)) {
            error = origin + ": cannot be drawn (" + takeMessage(gerror, "no reason given") + ")";
            return false;
        }
    }
    cairo_surface_flush(surface.get());

    // Cairo's pixels are premultiplied 32-bit words 0xAARRGGBB.
    out = Picture(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    // A row may be padded, so rows are stepped by the stride in bytes, not by width * 4.
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t v = row[x];
            const uint32_t a = v >> 24;
            uint8_t* px = out.pixel(x, y);
            px[3] = static_cast<uint8_t>(a);
            // Avoids dividing by zero; bleedEdges() supplies the colour later.
            if (a == 0) continue;
            for (int k = 0; k < 3; ++k) {
                const uint32_t c = (v >> (16 - 8 * k)) & 0xff;
                // Undoes the premultiplying, rounded to nearest: c = 64 at a = 128 gives (16320 +
                // 64) / 128 = 128.
                px[k] = static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a));
            }
        }
    }
    // Must follow the conversion, since it averages straight colours and finds gaps by their zero
    // alpha.
    bleedEdges(out, 4);
    return true;
}

}  // namespace

}  // namespace engine
