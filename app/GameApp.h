#pragma once
// Composition of the real back ends: the engine, the save and the device.
// The save is flushed when the application is paused and when it quits.

#include <filesystem>
#include <memory>
#include <ostream>

#include "platform/scene/Engine.h"
#include "platform/store/PreferenceStore.h"

namespace app {

class GameApp {
public:
    struct Options {
        std::filesystem::path saveDir;   ///< --save-dir; empty: the default place
        bool discardBadSave = false;     ///< the player agreed to start afresh
        /// With no saveDir: play on a store in memory that is never written
        /// (a run that must not touch the player's save).
        bool throwawayUnlessDir = false;
    };

    GameApp();
    ~GameApp();

    /// Opens (or creates) the save and holds it for the life of the process.
    /// A save that cannot be opened is left as it is and false comes back with
    /// the message and what to do written to `err`. Only a bad save (not a
    /// save, damaged, a bad entry) is discarded when the player agreed: then a
    /// new one starts and the old one is kept aside.
    bool openSave(const Options& options, std::ostream& err);

    engine::Engine& engine() { return *engine_; }
    engine::PreferenceStore& store() { return store_; }
    /// The save file played on; empty for a throwaway store.
    std::filesystem::path savePath() const { return store_.inMemory() ? std::filesystem::path() : store_.path(); }

    /// Tells the engine the application quits (which flushes the save).
    void quit();

private:
    engine::PreferenceStore store_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace app
