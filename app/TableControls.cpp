#include "app/TableControls.h"

namespace app {

void buildTableControls(engine::Scene&, TableParts&) {}

}  // namespace app
