#pragma once
// The picture on screen from the moment the window opens until the first
// scene's first frame: a name and an emblem on a plain gradient. It is laid
// out on the processor and copied onto the window by a framebuffer blit, so
// no shader program is drawn with and the driver has nothing to compile for
// it: on a software renderer it shows within a few milliseconds of the
// window, while the renderer and the scene prepare behind it.

#include <string>

#include "platform/core/Math.h"
#include "platform/sdl/Picture.h"

namespace engine {

class FontLibrary;
class SdlWindow;
struct GlApi;

class LaunchCard {
public:
    struct Look {
        std::string title;
        /// Face of the title (see FontLibrary).
        std::string font = "Bold";
        Color top{0.04f, 0.04f, 0.14f, 1}, bottom{0.23f, 0.12f, 0.23f, 1};
        Color titleColor{1, 0.89f, 0.48f, 1};
        /// Drawn centred above the title, a third of the card's narrower side wide; none when empty.
        Picture emblem;
    };

    /// Lays the card out at width x height: the emblem a little above the
    /// middle, the title under it, one line, shrunk to fit the width. Without
    /// fonts (null or closed) the title is left out.
    static Picture Compose(const Look& look, FontLibrary* fonts, int width, int height);

    /// Shows `card` on the window, stretched over its drawable, and swaps;
    /// false (the window unchanged) when the context cannot copy it.
    static bool Show(SdlWindow& window, const Picture& card);
    /// Copies `card` stretched over width x height pixels of `framebuffer`
    /// (0: the window's); false when the context cannot.
    static bool Draw(const GlApi& gl, const Picture& card, unsigned framebuffer, int width, int height);
};

}  // namespace engine
