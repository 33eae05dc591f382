#pragma once
// The two table scenes, "GameMain" (the normal table, one coin a shot) and
// "GameMainHigh" (the high-rate table, ten coins a shot), both with the
// roulette. Each is assembled from the real components: the status record and
// its display, the calendar with the offering box, the welcome check, the
// shooter, the pusher and the machine's fixtures, the collectors, the coin
// pool, the physics bodies, the camera (tagged "MainCamera") with a renderer
// for everything it should show, and the status bar.
//
// Choices of these scenes (the design leaves them to the table):
//   lane width 7 (the shooter's baseWidth), shot spin 5 (shotTorque);
//   the front drop pays `coinRate` times a coin's value, the two side gutters
//   pay nothing; the slot pocket is a hole at the front of the pusher plate's
//   top, in the middle of the lane (it pays nothing and feeds the slot); the
//   offering box hangs over the plate in the shots' way and pays like the
//   front drop;
//   the purse refills to 30 coins, one coin per 60 s;
//   the pool holds 300 coins of value 1, 60 of value 2, 20 of value 5 and
//   a few of every other piece before the table opens.

#include <filesystem>

#include "platform/scene/Engine.h"

namespace engine {
class AudioSystem;
class PreferenceStore;
}  // namespace engine

namespace app {

inline constexpr const char* kGameMainScene = "GameMain";
inline constexpr const char* kGameMainHighScene = "GameMainHigh";

/// What the application hands to the scenes it builds.
struct GameContext {
    /// The save; required.
    engine::PreferenceStore* store = nullptr;
    /// Plays the scenes' sounds; its clip library must hold the game's clips.
    /// None: the scenes are silent.
    engine::AudioSystem* audio = nullptr;
    /// The data folder; empty: engine::DataLoader::findRoot().
    std::filesystem::path dataRoot;
};

/// Adds what a table needs that the engine lacks: the physics world, the
/// pool manager, the tween manager and the interface system.
void addTableSubsystems(engine::Engine& engine);

/// Reads the tables' data (the item catalogue and the machine's animator
/// controllers) from the context's data folder and registers "GameMain" and
/// "GameMainHigh". A data file that is not well formed throws an
/// engine::DataError naming the file and the place. The store and the audio
/// system must outlive the scenes.
void registerTableScenes(engine::Engine& engine, const GameContext& context);

}  // namespace app
