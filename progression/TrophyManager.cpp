#include "progression/TrophyManager.h"

namespace miru {

void TrophyManager::TrophyCheck(Trophy::KindOfValue /*kof*/) {}

}  // namespace miru
