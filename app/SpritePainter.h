#pragma once
// The game's own pictures, painted by code: the interface's icons and plates,
// the slot's reel symbols and strip, the lanterns and the calendar's day
// pages. Every picture is made of anti-aliased shapes (circles, rings, stars,
// rounded rectangles, strokes, polygons) with no lettering, so the same
// program paints the same pixels on every machine. The front end hands them
// to the renderer by name when the window opens.

#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/Picture.h"

namespace app {

struct NamedPicture {
    std::string name;
    engine::Picture picture;
};

class SpritePainter {
public:
    /// Every name painted, in painting order.
    static const std::vector<std::string>& names();
    /// The picture of `name`; an empty picture for a name not painted here.
    static engine::Picture paint(std::string_view name);
    /// Every picture, in the order of names().
    static std::vector<NamedPicture> paintAll();
    /// The pictures of name families painted when first needed (item icons,
    /// "items/<code>"); false for any other name.
    static bool paintOnDemand(std::string_view name, engine::Picture& out);
};

}  // namespace app
