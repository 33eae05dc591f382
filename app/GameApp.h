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
    };

    GameApp();
    ~GameApp();

    /// Opens (or creates) the save. A save that cannot be read is left as it
    /// is and false comes back with the message written to `err`, unless the
    /// player agreed to discard it: then it is moved aside and a new one starts.
    bool openSave(const Options& options, std::ostream& err);

    engine::Engine& engine() { return *engine_; }
    engine::PreferenceStore& store() { return store_; }

    /// Tells the engine the application quits (which flushes the save).
    void quit();

private:
    engine::PreferenceStore store_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace app
