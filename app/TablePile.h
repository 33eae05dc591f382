#pragma once
// A pile of coins on a loaded table ("GameMain" or "GameMainHigh"), for
// benchmarks and pictures of a crowded table: coins of the table's pool in
// staggered layers over the area its coins already cover.

#include <cstddef>

namespace engine {
class Engine;
}

namespace app {

/// Lays coins until the physics world will hold `bodies` bodies. Returns the
/// coins laid; 0 when the engine shows no table (no shooter or coin pool).
size_t layTablePile(engine::Engine& engine, size_t bodies);

/// Presses the close button of each welcome screen that is open, a frame for
/// each press; true when one was open.
bool closeWelcomeScreens(engine::Engine& engine);

}  // namespace app
