#pragma once
// The table's controller and its dialogs: the kick, bridge, push, item, home
// and help buttons, the volume and shop panels, and the advertisement.

#include "app/TableParts.h"

namespace engine {
class Scene;
}

namespace app {

void buildTableControls(engine::Scene& s, TableParts& parts);

}  // namespace app
