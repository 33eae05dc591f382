#include "bonus/LuckyChance.h"

namespace miru {

// The gauge and the board arrive with the lucky chance itself.
void LuckyChance::BallSet() {}

}  // namespace miru
