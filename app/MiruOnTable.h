#pragma once
// Miru's large model on top of the machine, with her reaction controller.

#include "app/TableParts.h"

namespace engine {
class Scene;
}

namespace app {

void buildMiruOnTable(engine::Scene& s, TableParts& parts);

}  // namespace app
