/*
 * Edits the shared playing record in place, one operation per value. Most operations go through
 * displayAndSave, which leaves the rest to the status bar when there is one and writes the store
 * itself otherwise; the buy and play counts skip it. Stone changes and gained stocks are also
 * flushed at once. Awake has to run before the first change, because it resets the whole record.
 */
#include "player/UseStatus.h"

#include <cmath>

#include "companion/NekoAnimationManager.h"
#include "items/Inventory.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/scene/Engine.h"
#include "player/SaveFlusher.h"
#include "player/ShowStatus.h"
#include "player/StatusStore.h"
#include "progression/TrophyManager.h"

namespace miru {

namespace {
constexpr float kBaseKickPower = 1.0f;
// StatusStore.cpp holds the same 1.5 for loading. Change both together, or a reset and a reload
// give different powers.
constexpr float kMikoshiKickPower = 1.5f;
constexpr int kBaseHP = 100;
constexpr int kGenkaiHP = 10;
constexpr int kHungryHP = 40;
}  // namespace

UseStatus::UseStatus() : playingStatus(&Status::playing()), defaultStatus(&Status::defaults()) {}

void UseStatus::Awake() {
    // The record is reset first, so that a scene without a store never
    // plays on with the previous scene's record.
    hpLevel = prefs ? prefs->GetInt(StatusKeys::hpLevel, 0) : 0;
    playingStatus->resetFrom(*defaultStatus, hpLevel);
    CHECK_OR_RETURN(prefs != nullptr, "UseStatus on " + gameObject().path() + ": no preference store wired");
    if (prefs->HasKey(StatusKeys::coinCount)) Load();
}

void UseStatus::Load() {
    if (prefs == nullptr) return;
    StatusStore::Load(*playingStatus, *prefs, itemCatalogue(), engine().device().now(), true);
}

void UseStatus::CoinChange(int add) {
    Status& s = *playingStatus;
    const int before = s.coinCount;
    s.coinCount = addSaturating(s.coinCount, add);
    const int after = s.coinCount;
    if (nekoAni) {
        // Reacts to crossing the limit, not to being on one side of it. With aseCoin at 50, going
        // from 45 to 55 stops, 55 to 45 starts, and 55 to 60 does nothing.
        if (before < aseCoin && after >= aseCoin) nekoAni->AseStop();
        if (before >= aseCoin && after < aseCoin) nekoAni->AseStart();
    }
    displayAndSave();
    if (tm) {
        tm->TrophyCheck(Trophy::KindOfValue::TotalCoin);
        tm->TrophyCheck(Trophy::KindOfValue::PlayTime);
    }
}

void UseStatus::StoneChange(int add) {
    Status& s = *playingStatus;
    s.stoneCount = addSaturating(s.stoneCount, add);
    // Spending leaves the lifetime total alone: +20 and then -5 moves the stock by 15 and the
    // total by 20.
    if (add > 0) s.totalStoneCount = addSaturating(s.totalStoneCount, add);
    displayAndSave();
    // Stones are bought, paid and won: none of that may wait for a flush.
    SaveFlusher::flushNow(engine());
    if (tm) tm->TrophyCheck(Trophy::KindOfValue::Stone);
}

void UseStatus::RoleCountChange(bool isReset) {
    playingStatus->roleCount = isReset ? 0 : addSaturating(playingStatus->roleCount, 1);
    displayAndSave();
}

void UseStatus::AtariCountChange(bool isReset) {
    playingStatus->atariCount = isReset ? 0 : addSaturating(playingStatus->atariCount, 1);
    displayAndSave();
}

void UseStatus::HPChange(int add, bool isReset) {
    Status& s = *playingStatus;
    const int before = s.HP;
    // A reset ignores add and fills HP to the level's maximum: level 5 gives 105.
    s.HP = isReset ? hpLevel + kBaseHP : addSaturating(s.HP, add);
    displayAndSave();
    if (nekoAni == nullptr) return;
    // Only the exact values react: a change that jumps over 10 or 40 says nothing.
    if (s.HP == kGenkaiHP) {
        nekoAni->Genkai();
    } else if (s.HP == kHungryHP) {
        nekoAni->Onakasuita(true);
    }
    // This one is a crossing, unlike the exact values above: 35 to 45 calls AseStop, 41 to 45 does
    // not.
    if (before <= kHungryHP && s.HP > kHungryHP) nekoAni->AseStop();
}

void UseStatus::KickEnergyChange(int add, bool isReset) {
    playingStatus->kickEnergy = isReset ? 0 : addSaturating(playingStatus->kickEnergy, add);
    displayAndSave();
}

void UseStatus::KickPowerChange(float value, bool isReset) {
    Status& s = *playingStatus;
    if (isReset) {
        // The trophy is judged on the power of the kick that just happened.
        if (tm) tm->TrophyCheck(Trophy::KindOfValue::KickPower);
        // Holding one mikoshi or five makes no difference: the reset gives 1.5, and 1.0 without
        // any. The value argument is not used.
        s.kickPower = Inventory::Count(s.itemNum, "mikoshi") > 0 ? kMikoshiKickPower : kBaseKickPower;
    } else {
        // A power that is not a finite number would be saved and kick nothing.
        const float sum = s.kickPower + value;
        // Tested on the sum, so a bad argument and an overflow are both dropped and the old power
        // stays.
        if (std::isfinite(sum)) s.kickPower = sum;
    }
    displayAndSave();
}

void UseStatus::BridgeStockChange(int add, bool isReset) {
    playingStatus->bridgeStock = isReset ? 0 : addSaturating(playingStatus->bridgeStock, add);
    displayAndSave();
    if (!isReset && add > 0) SaveFlusher::flushNow(engine());  // a stock gained is a reward
}

void UseStatus::PushStockChange(int add, bool isReset) {
    playingStatus->pushStock = isReset ? 0 : addSaturating(playingStatus->pushStock, add);
    displayAndSave();
    if (!isReset && add > 0) SaveFlusher::flushNow(engine());
}

void UseStatus::MaxComboChange(int value) {
    // Stored as given, without a comparison: the caller has to pass a true maximum, since 3 after
    // 8 leaves 3.
    playingStatus->maxCombo = value;
    displayAndSave();
}

void UseStatus::BuyCountChange() {
    playingStatus->buyCount = addSaturating(playingStatus->buyCount, 1);
    if (tm) tm->TrophyCheck(Trophy::KindOfValue::BuyCount);
}

void UseStatus::PlayCountChange() {
    playingStatus->playCount = addSaturating(playingStatus->playCount, 1);
    if (tm) tm->TrophyCheck(Trophy::KindOfValue::PlayCount);
}

void UseStatus::displayAndSave() {
    if (sStatus) {
        sStatus->UpdateStatus();
        return;
    }
    // A scene without a status bar still keeps every change saved.
    CHECK_OR_RETURN(prefs != nullptr, "UseStatus has no store: the change is kept but not saved");
    // Save keeps the record's own time once a stamp exists, so the record is updated first;
    // passing the time alone would leave the old stamp.
    playingStatus->nowTime = engine().device().now();
    StatusStore::Save(*playingStatus, *prefs, playingStatus->nowTime);
}

const ItemCatalogue& UseStatus::itemCatalogue() const { return catalogue ? *catalogue : ItemCatalogue::shared(); }

void UseStatus::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(prefs)});
}

}  // namespace miru
