#pragma once
// The scenes the front ends open by name. For now the demonstration table;
// the game's scenes join it as they are built.

#include <string>
#include <vector>

#include "app/DemoScene.h"
#include "platform/scene/Engine.h"

namespace app {

/// The names, in the order help texts list them.
const std::vector<std::string>& sceneNames();

/// Registers the scene `name` with `engine`; false when no scene has that name.
bool registerNamedScene(engine::Engine& engine, const std::string& name, const DemoOptions& demo = {});

}  // namespace app
