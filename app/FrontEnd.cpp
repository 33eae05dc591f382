/*
 * Sets up what a scene needs to be seen: a window with its GL context, fonts, a renderer and
 * pictures made from SVG files. openWindow comes first, since the launch card and attach both work
 * on the open window. The card is optional; whichever of the two runs first opens the fonts for
 * both. The engine holds the renderer and this class keeps only a pointer to it, so close() must
 * run while that engine still exists.
 */
#include "app/FrontEnd.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Logger.h"
#include "platform/data/DataError.h"
#include "platform/data/DataLoader.h"
#include "platform/scene/Engine.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/LaunchCard.h"
#include "platform/sdl/SvgPictures.h"
#include "platform/sdl/TextureLibrary.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/UISystem.h"

namespace app {

// Defined here and not in the header, which only forward-declares the two types that the
// unique_ptr members own.
FrontEnd::FrontEnd()
    : fonts_(std::make_unique<engine::FontLibrary>()), art_(std::make_unique<engine::SvgPictures>()) {}

// close() runs before the members are destroyed, so the fonts still exist while they are taken out
// of use as the active metrics.
FrontEnd::~FrontEnd() { close(); }

// Turns the DataError of a failed search into an empty path, which callers test with empty().
std::filesystem::path FrontEnd::dataFolder() {
    try {
        return engine::DataLoader::findRoot();
    } catch (const engine::DataError& e) {
        LOG_WARN("no data folder: ", e.what());
        return {};
    }
}

bool FrontEnd::openWindow(const engine::SdlWindow::Options& options, std::string& error) {
    return window_.open(options, error);
}

void FrontEnd::openFonts() {
    if (fonts_->isOpen() || fontsTried_) return;
    // Set before the attempt, so a failure is logged once and not tried again by attach after the
    // launch card.
    fontsTried_ = true;
    std::string fontError;
    if (fonts_->open(fontError)) engine::FontMetrics::setActive(fonts_.get());
    else LOG_ERROR("no text will be drawn: ", fontError);
}

bool FrontEnd::showLaunchCard(const std::string& title, std::string_view emblem) {
    const auto started = std::chrono::steady_clock::now();
    // Gives the time since `from`; each stage's own time is found by subtracting the stages before
    // it. With fonts at 0.20 s and the picture done at 0.25 s, the picture took 0.05 s.
    auto seconds = [](auto from) { return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count(); };
    int width = 0, height = 0;
    window_.drawableSize(width, height);
    openFonts();
    const double fonts = seconds(started);
    engine::LaunchCard::Look look;
    look.title = title;
    if (const auto data = dataFolder(); !data.empty()) {
        // Small, so librsvg's part stays a few milliseconds.
        const auto file = data / "art" / (std::string(emblem) + ".svg");
        std::string why;
        // The emblem is sized to a third of the shorter side: 240 for a 720 x 1280 window.
        if (!engine::SvgPictures::renderFile(file, std::min(width, height) / 3, 0, look.emblem, why))
            LOG_WARN("launch card without its picture: ", why);
    }
    const double picture = seconds(started) - fonts;
    const engine::Picture card = engine::LaunchCard::Compose(look, fonts_.get(), width, height);
    const double composed = seconds(started) - fonts - picture;
    const bool shown = engine::LaunchCard::Show(window_, card);
    LOG_DEBUG("launch card: fonts ", fonts, " s, its picture ", picture, " s, laid out in ", composed, " s, shown in ",
              seconds(started) - fonts - picture - composed, " s");
    if (shown) return true;
    LOG_WARN("the launch card cannot be shown: a plain frame instead");
    window_.showPlainFrame(look.top.r, look.top.g, look.top.b);
    return false;
}

bool FrontEnd::attach(engine::Engine& engine, std::string& error) {
    const auto started = std::chrono::steady_clock::now();
    auto seconds = [](auto from) { return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count(); };
    openFonts();
    const double fonts = seconds(started);

    if (!engine.subsystem<engine::UISystem>()) engine.addSubsystem<engine::UISystem>();
    // Kept before initialize() is tried, so that close() also releases a renderer that failed to
    // start.
    renderer_ = &engine.addSubsystem<engine::GlRenderer>(window_.gl(), fonts_.get());
    if (!renderer_->initialize(error)) return false;
    LOG_DEBUG("front end: fonts found and opened in ", fonts, " s, the renderer's programs and meshes made in ",
              seconds(started) - fonts, " s");
    // Mesa's software renderers pay for every pixel on the processor: there the 3D pass may draw smaller.
    const std::string gl = window_.glDescription();
    renderer_->scaler().setAdaptive(gl.find("llvmpipe") != std::string::npos ||
                                    gl.find("softpipe") != std::string::npos ||
                                    gl.find("Software Rasterizer") != std::string::npos);
    if (auto data = dataFolder(); !data.empty()) {
        renderer_->textures().setFolder(data / "textures");
        art_->setFolder(data / "art");
    }
    // Pictures are rendered from their SVG files when a scene first names
    // them; the texture keeps them, so the rendered copy is not kept here.
    renderer_->setPictureProvider([art = art_.get()](std::string_view name, engine::Picture& out) {
        // The provider holds a bare pointer to art_, so this object must outlive the renderer's
        // requests for pictures. A name without a file is refused silently; only a file that fails
        // to render is logged.
        const std::string file = artName(name);
        if (!art->has(file)) return false;
        std::string why;
        if (!engine::SvgPictures::renderFile(art->folder() / (file + ".svg"), 0, 0, out, why)) {
            LOG_ERROR("picture '", name, "': ", why);
            return false;
        }
        return true;
    });
    matchScreenSize(engine);
    return true;
}

std::string FrontEnd::artName(std::string_view pictureName) {
    constexpr std::string_view items = "items/";
    // Only a leading "items/" is replaced; the same text further inside a name is kept.
    if (pictureName.starts_with(items)) return "item_" + std::string(pictureName.substr(items.size()));
    return std::string(pictureName);
}

void FrontEnd::matchScreenSize(engine::Engine& engine) {
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    // A size of zero is ignored and the engine keeps the one it had.
    if (w > 0 && h > 0) engine.setScreenSize(w, h);
}

void FrontEnd::close() {
    // The GL objects go first, because releasing them needs the context that closing the window
    // takes away.
    if (renderer_) renderer_->release();
    renderer_ = nullptr;
    // Metrics that something else has made active since are left alone.
    if (&engine::FontMetrics::active() == fonts_.get()) engine::FontMetrics::setActive(nullptr);
    window_.close();
}

}  // namespace app
