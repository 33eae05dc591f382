#pragma once
// Pictures drawn as SVG files, rendered with librsvg into RGBA pictures of
// the size asked and kept, so each file is read and rendered once per size.
// A picture is named by its file's stem: "reel_seven" is <folder>/reel_seven.svg.
// Main thread only.

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/sdl/Picture.h"

namespace engine {

class SvgPictures {
public:
    /// The largest side rendered, in pixels.
    static constexpr int kMaxSide = 4096;

    explicit SvgPictures(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}

    void setFolder(std::filesystem::path folder);
    const std::filesystem::path& folder() const { return folder_; }

    /// The name of every .svg file of the folder, sorted.
    std::vector<std::string> names() const;
    /// Whether <folder>/<name>.svg exists.
    bool has(std::string_view name) const;

    /// The picture `name` at width x height pixels. With both 0 the file's own
    /// size is used; with one 0 it follows from the other and the file's
    /// shape. Rendered on first use and then kept; null with the reason,
    /// naming the file, in `error`.
    const Picture* picture(std::string_view name, int width, int height, std::string& error);
    std::size_t cached() const { return cache_.size(); }
    void clear() { cache_.clear(); }

    /// Renders an SVG document (its text) filling width x height (0 as for
    /// picture()). Straight, not premultiplied, alpha; transparent pixels
    /// next to drawn ones take the drawn colour, so a filtered texture fades
    /// to its edge colour rather than to black. `origin` names the document
    /// in errors.
    static bool render(std::string_view svg, const std::string& origin, int width, int height, Picture& out,
                       std::string& error);
    /// The same for a file.
    static bool renderFile(const std::filesystem::path& file, int width, int height, Picture& out, std::string& error);

private:
    std::filesystem::path folder_;
    std::map<std::tuple<std::string, int, int>, Picture, std::less<>> cache_;
};

}  // namespace engine
