#pragma once
// The home screen "HomeScene" as it stands until the full one is built: the
// game's title, the player's coins and stones, and a button to each table.
// Leaving flushes the save, then loads the chosen table in the background.

#include "app/TableScenes.h"
#include "platform/scene/Engine.h"

namespace app {

inline constexpr const char* kHomeScene = "HomeScene";

/// Registers "HomeScene" unless it already is. Its buttons open "GameMain"
/// and "GameMainHigh", which must be registered too (registerTableScenes).
/// Reads the item catalogue from the context's data folder (a malformed one
/// throws engine::DataError); the store must outlive the scene.
void registerHomeScene(engine::Engine& engine, const GameContext& context);

}  // namespace app
