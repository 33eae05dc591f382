#pragma once
// The scenes the front ends open by name: the two tables and the
// demonstration table; the game's other scenes join them as they are built.

#include <string>
#include <vector>

#include "app/DemoScene.h"
#include "app/TableScenes.h"
#include "platform/scene/Engine.h"

namespace app {

/// The names, in the order help texts list them.
const std::vector<std::string>& sceneNames();

/// The scene the game opens on.
inline constexpr const char* kFirstSceneName = "GameMain";

/// Registers the scene `name` with `engine`; false when no scene has that
/// name, or when it is a game scene and no context (the save) is given.
/// A malformed data table throws engine::DataError naming the file and place.
bool registerNamedScene(engine::Engine& engine, const std::string& name, const DemoOptions& demo = {},
                        const GameContext* context = nullptr);

}  // namespace app
