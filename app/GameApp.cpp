#include "app/GameApp.h"

#include "platform/core/Logger.h"
#include "platform/store/SaveLocation.h"

namespace app {

GameApp::GameApp() : engine_(std::make_unique<engine::Engine>()) {
    engine_->onApplicationPause([this](bool paused) {
        if (!paused || !store_.isOpen()) return;
        engine::StoreResult r = store_.Save();
        if (!r.ok()) LOG_ERROR("could not save: ", r.message);
    });
    engine_->onQuit([this] {
        if (!store_.isOpen()) return;
        engine::StoreResult r = store_.Save();
        if (!r.ok()) LOG_ERROR("could not save: ", r.message);
    });
}

GameApp::~GameApp() {
    quit();
    engine_.reset();
}

bool GameApp::openSave(const Options& options, std::ostream& err) {
    engine::SaveLocation where = engine::SaveLocation::resolve(options.saveDir);
    if (!where.ok()) {
        err << "miru-pusher: " << where.error << "\n";
        return false;
    }
    engine::StoreResult r = store_.open(where.file);
    if (r.ok()) {
        if (r.status == engine::StoreStatus::Created) LOG_INFO("new save at ", where.file.string());
        return true;
    }
    if (!options.discardBadSave) {
        err << "miru-pusher: " << r.message << "\n"
            << "The save was left untouched. Move it somewhere safe, or run again with\n"
            << "--discard-bad-save to keep it under a new name beside the old one and start afresh.\n";
        return false;
    }
    engine::StoreResult q = store_.quarantineAndReset(engine_->device().now());
    if (!q.ok()) {
        err << "miru-pusher: " << q.message << "\n";
        return false;
    }
    err << "miru-pusher: the unreadable save was kept as " << store_.quarantinedTo().string()
        << "; starting afresh.\n";
    return true;
}

void GameApp::quit() {
    if (engine_) engine_->quit();
}

}  // namespace app
