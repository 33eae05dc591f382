#pragma once
// The table's controller and its dialogs: the kick, bridge, push, item, home
// and help buttons, the volume and shop panels, and the advertisement.

#include "app/TableParts.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace miru {
class AdProvider;
}

namespace app {

/// The process's advertisement provider (the house advertisement), made on
/// first use and kept beside the engine for every scene.
miru::AdProvider& adProvider(engine::Engine& engine);

void buildTableControls(engine::Scene& s, TableParts& parts);

}  // namespace app
