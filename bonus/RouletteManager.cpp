#include "bonus/RouletteManager.h"

namespace miru {

void RouletteManager::ChangeRouletteMat() {}

// Until the wheel exists a roulette is over as soon as it starts.
void RouletteManager::StartRoulette() { rouletteStatus = RouletteStatus::END; }

}  // namespace miru
