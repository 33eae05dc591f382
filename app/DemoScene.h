#pragma once
// A demonstration table, shown until the game's table exists: a pusher
// plate sliding 0.03 units per frame between 1.4 before and behind its start,
// coins (flat cylinders coloured and numbered by value), the machine with its
// two lanterns, the title and a button. Tapping the table drops a coin there;
// the button drops ten; space drops one in the middle; Escape quits.
//
// The coins are physics bodies from the pool "CoinPool"; the plate is a
// kinematic body; triggers under the front edge and the side gutters take the
// coins that fall in back to the pool (the front one counts them as won).
// Registering the scene adds a physics world and a pool manager to an engine
// that has none.

#include <functional>
#include <string>
#include <string_view>

#include "platform/scene/Engine.h"

namespace engine {
class PreferenceStore;
}  // namespace engine

namespace app {

inline constexpr const char* kDemoSceneName = "Demo";

struct DemoOptions {
    /// Coins on the table when the scene starts (30 make the starting grid;
    /// more are piled in layers).
    int coins = 30;
    /// Seconds between coins dropped on their own; 0 drops none.
    double dropInterval = 0;
    bool showTitle = true;
    /// Plays a sound effect by clip name ("coinInSE", ...); empty: silent.
    std::function<void(std::string_view)> playSound;
    /// Where the player's volumes are stored; they apply to the engine's
    /// mixer from the first frame (the defaults when none is set).
    engine::PreferenceStore* prefs = nullptr;
};

/// Registers the demonstration table as the scene "Demo".
void registerDemoScene(engine::Engine& engine, DemoOptions options = {});

struct DemoStats {
    int dropped = 0;
    int won = 0;      ///< fallen off the front
    int lost = 0;     ///< fallen into the side gutters
    int onTable = 0;  ///< spawned and not yet collected
};
/// The figures of the demo table loaded in `engine` (all zero without one).
DemoStats demoStats(const engine::Engine& engine);

struct DemoReport {
    std::string text;
    unsigned long frames = 0;
    unsigned long physicsSteps = 0;
};

/// Runs `seconds` of simulated time of the demo at 60 frames per second,
/// headlessly, dropping a coin every half second.
DemoReport runDemo(engine::Engine& engine, double seconds);

}  // namespace app
