/*
 * Each rarity is a ladder of inclusive upper bounds tested from low to high: NORMAL gives 2 for
 * roll 87, 3 for 88; unknown types use NORMAL's ladder.
 */
#include "bonus/CapsuleParameter.h"

namespace miru {

int CapsuleParameter::LevelFor(CupsuleType type, int e) {
    switch (type) {
        case CupsuleType::SUPER_RARE: return e <= 79 ? 3 : 4;
        case CupsuleType::RARE:
            if (e <= 19) return 1;
            if (e <= 59) return 2;
            if (e <= 87) return 3;
            return 4;
        case CupsuleType::NORMAL:
        default:
            if (e <= 49) return 1;
            if (e <= 87) return 2;
            if (e <= 96) return 3;
            return 4;
    }
}

}  // namespace miru
