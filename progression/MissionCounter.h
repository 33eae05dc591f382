#pragma once
// The values the missions test, reported by the table parts; in memory only.

#include <string>

namespace miru {

struct MissionCounter {
    int dailyCoinComboCount = 0;
    int coinComboCount = 0;
    float dailyKickPower = 0;
    float kickPower = 0;
    std::string dailyItemName;
    std::string itemName;
    int ranking = 10000;
    /// Raised by a reporter right after it writes a counter.
    bool isStateChanged = false;
};

}  // namespace miru
