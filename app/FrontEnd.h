#pragma once
// What draws the engine's scenes on this machine: an SDL window with its
// OpenGL context (shown, or hidden for offscreen pictures), the fonts (which
// become the interface's font metrics), the interface system and the
// renderer, with the pictures the scenes' materials name.
//
// The engine's screen size is the number of pixels drawn: the window's
// drawable size (more than its size in points on a HiDPI screen), or the
// offscreen picture's size. The interface scales its 720 x 1280 reference
// layout to it, and pointer positions are given in the same pixels.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sdl/SdlWindow.h"

namespace engine {
class Engine;
class FontLibrary;
class GlRenderer;
class SvgPictures;
}  // namespace engine

namespace app {

class FrontEnd {
public:
    FrontEnd();
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    /// Opens the window (nothing is attached to an engine yet).
    bool openWindow(const engine::SdlWindow::Options& options, std::string& error);
    /// Shows the launch card at once: `title` under the picture `emblem` of
    /// the art folder, on the window until the next frame is swapped in. It
    /// opens the fonts (attach then keeps them); without fonts the title is
    /// left out, without the picture the emblem, and a context that cannot
    /// show the card shows a plain frame. Returns whether the card shows.
    bool showLaunchCard(const std::string& title, std::string_view emblem);
    /// Adds the interface system (if the engine has none) and the renderer to
    /// `engine`, opens the fonts and makes the scenes' pictures. A missing
    /// Japanese font is logged and leaves text out; a renderer that cannot
    /// start is an error.
    bool attach(engine::Engine& engine, std::string& error);
    /// Releases the renderer's GL objects and closes the window. The renderer
    /// stays in the engine, drawing nothing.
    void close();

    engine::SdlWindow& window() { return window_; }
    engine::GlRenderer& renderer() { return *renderer_; }
    engine::FontLibrary& fonts() { return *fonts_; }
    /// The engine's screen size becomes the window's drawable size.
    void matchScreenSize(engine::Engine& engine);

    /// The data folder (MIRU_DATA_DIR, else the one built in); empty when there is none.
    static std::filesystem::path dataFolder();
    /// The picture file (its stem under the data folder's art/) that a scene's
    /// picture name is drawn from: an item's icon "items/onigiri" is
    /// "item_onigiri"; every other name is its own file's stem.
    static std::string artName(std::string_view pictureName);

private:
    /// Opens the fonts once and makes them the interface's metrics.
    void openFonts();

    engine::SdlWindow window_;
    std::unique_ptr<engine::FontLibrary> fonts_;
    std::unique_ptr<engine::SvgPictures> art_;
    engine::GlRenderer* renderer_ = nullptr;
    bool fontsTried_ = false;
};

}  // namespace app
