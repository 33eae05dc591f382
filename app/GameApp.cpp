/*
 * Joins the engine to the player's save and sees that the save is written at the right moments.
 * The constructor hooks saving to the engine's pause and quit events; openSave must succeed before
 * those hooks have anything to write. quit() only tells the engine, whose quit handler then does
 * the saving.
 */
#include "app/GameApp.h"

#include "platform/core/Logger.h"
#include "platform/store/SaveLocation.h"
#include "player/SaveFlusher.h"

namespace app {

GameApp::GameApp() : engine_(std::make_unique<engine::Engine>()) {
    engine_->addSubsystem<miru::SaveFlusher>(store_);
    engine_->onApplicationPause([this](bool paused) {
        // Coming back from a pause writes nothing, nor does a pause before a save is open.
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
    // Quitting comes first, so the handlers can still save; the engine then goes before store_,
    // which its SaveFlusher was given.
    quit();
    engine_.reset();
}

namespace {

// What the player can do about a save that was refused for `problem`.
const char* adviceFor(engine::StoreProblem problem) {
    // None and Other have no advice of their own and take the general sentence at the end.
    switch (problem) {
        case engine::StoreProblem::BadSave:
            return "The save was left untouched. Move it somewhere safe, or run again with\n"
                   "--discard-bad-save to keep it under a new name beside the old one and start afresh.\n";
        case engine::StoreProblem::InUse:
            return "Another miru-pusher is playing on this save; close it first, or give this one\n"
                   "a --save-dir of its own.\n";
        case engine::StoreProblem::NoSpace: return "The disk is full: free some space and start again; the save is kept.\n";
        case engine::StoreProblem::Permission:
            return "Check that you may read and write the save and its folder; the save is kept.\n";
        case engine::StoreProblem::Newer: return "Use the newer miru-pusher that wrote it; the save is kept.\n";
        case engine::StoreProblem::None:
        case engine::StoreProblem::Other: break;
    }
    return "Mend the cause above and start again; the save is kept.\n";
}

}  // namespace

bool GameApp::openSave(const Options& options, std::ostream& err) {
    // A given folder wins over the throwaway flag: the game then plays on a real file.
    if (options.throwawayUnlessDir && options.saveDir.empty()) {
        store_.openInMemory();
        LOG_INFO("playing on a throwaway save in memory");
        return true;
    }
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
    // Consent covers a bad save only: one in use by another game is refused even with
    // discardBadSave set.
    if (!options.discardBadSave || r.problem != engine::StoreProblem::BadSave) {
        err << "miru-pusher: " << r.message << "\n" << adviceFor(r.problem);
        return false;
    }
    engine::StoreResult q = store_.quarantineAndReset(engine_->device().now());
    if (!q.ok()) {
        err << "miru-pusher: " << q.message << "\n" << adviceFor(q.problem);
        return false;
    }
    err << "miru-pusher: the unreadable save was kept as " << store_.quarantinedTo().string()
        << "; starting afresh.\n";
    return true;
}

void GameApp::quit() {
    // May be called early, as the gallery does; the destructor then calls it again.
    if (engine_) engine_->quit();
}

}  // namespace app
