#include "player/Status.h"

#include <algorithm>
#include <cmath>

namespace miru {

namespace {

// The shipped starting values of a new player. These are ours, not the
// record's initial values: a new player gets 100 coins so the table can be
// played at once, and the 10 stones of a newly made record. Everything else
// starts as a newly made record does.
Status makeDefaults() {
    Status s;
    s.coinCount = 100;
    s.stoneCount = 10;
    return s;
}

Status& playingRecord() {
    static Status record;
    return record;
}

}  // namespace

Status& Status::playing() { return playingRecord(); }

const Status& Status::defaults() {
    static const Status record = makeDefaults();
    return record;
}

void Status::resetForTests() { playingRecord() = Status{}; }

void Status::resetFrom(const Status& from, int hpLevel) {
    roleCount = from.roleCount;
    atariCount = from.atariCount;
    playTime = from.playTime;
    coinCount = from.coinCount;
    stoneCount = from.stoneCount;
    HP = from.HP + hpLevel;
    kickEnergy = from.kickEnergy;
    kickPower = from.kickPower;
    bridgeStock = from.bridgeStock;
    pushStock = from.pushStock;
    maxCombo = from.maxCombo;
    buyCount = from.buyCount;
    miruTouch = from.miruTouch;
    playCount = from.playCount;
    totalStoneCount = from.totalStoneCount;
}

}  // namespace miru

namespace miru {

void Status::bringIntoRange() {
    for (int* count : {&roleCount, &atariCount, &playTime, &coinCount, &stoneCount, &bridgeStock, &pushStock, &maxCombo,
                       &buyCount, &miruTouch, &playCount, &totalStoneCount})
        *count = std::max(*count, 0);
    kickEnergy = std::clamp(kickEnergy, 0, kFullKickEnergy);
    kickPower = std::isfinite(kickPower) ? std::clamp(kickPower, 0.0f, kMaxKickPower) : 1.0f;
    for (auto& [code, count] : itemNum) count = std::max(count, 0);
}

}  // namespace miru
