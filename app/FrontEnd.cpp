#include "app/FrontEnd.h"

#include "app/DemoScene.h"
#include "app/SpritePainter.h"
#include "platform/core/Logger.h"
#include "platform/data/DataError.h"
#include "platform/data/DataLoader.h"
#include "platform/scene/Engine.h"
#include "platform/sdl/FontLibrary.h"
#include "platform/sdl/GlRenderer.h"
#include "platform/sdl/TextureLibrary.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/UISystem.h"

namespace app {

FrontEnd::FrontEnd() : fonts_(std::make_unique<engine::FontLibrary>()) {}

FrontEnd::~FrontEnd() { close(); }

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

bool FrontEnd::attach(engine::Engine& engine, std::string& error) {
    std::string fontError;
    if (fonts_->open(fontError)) engine::FontMetrics::setActive(fonts_.get());
    else LOG_ERROR("no text will be drawn: ", fontError);

    if (!engine.subsystem<engine::UISystem>()) engine.addSubsystem<engine::UISystem>();
    renderer_ = &engine.addSubsystem<engine::GlRenderer>(window_.gl(), fonts_.get());
    if (!renderer_->initialize(error)) return false;
    if (auto data = dataFolder(); !data.empty()) renderer_->textures().setFolder(data / "textures");
    addDemoTextures(renderer_->textures(), *fonts_);
    for (const NamedPicture& p : SpritePainter::paintAll()) renderer_->addPicture(p.name, p.picture);
    renderer_->setPictureProvider(&SpritePainter::paintOnDemand);
    matchScreenSize(engine);
    return true;
}

void FrontEnd::matchScreenSize(engine::Engine& engine) {
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    if (w > 0 && h > 0) engine.setScreenSize(w, h);
}

void FrontEnd::close() {
    if (renderer_) renderer_->release();
    renderer_ = nullptr;
    if (&engine::FontMetrics::active() == fonts_.get()) engine::FontMetrics::setActive(nullptr);
    window_.close();
}

}  // namespace app
