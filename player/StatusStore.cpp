/*
 * Copies the status record field by field between memory and the preference store and keeps no
 * state itself. Load and Save have to stay a matching pair: a field is read back under the key and
 * type it was written with, and a field in only one of them does not survive a round trip. Item
 * counts go through Inventory, and the time stamp travels as packed text.
 */
#include "player/StatusStore.h"

#include <optional>

#include "items/Inventory.h"
#include "platform/core/Logger.h"
#include "platform/core/PackedDate.h"

namespace miru {

namespace {
constexpr float kMikoshiKickPower = 1.5f;
}

void StatusStore::Load(Status& s, const engine::PreferenceStore& prefs, const ItemCatalogue& catalogue,
                       engine::DateTime now, bool mikoshiRule) {
    namespace K = StatusKeys;
    // Each read replaces what the record held, so callers that want to keep the defaults test for
    // a saved record first.
    s.roleCount = prefs.GetInt(K::roleCount, 0);
    s.atariCount = prefs.GetInt(K::atariCount, 0);
    s.playTime = prefs.GetInt(K::playTime, 0);
    s.coinCount = prefs.GetInt(K::coinCount, 0);
    s.stoneCount = prefs.GetInt(K::stoneCount, 0);
    s.kickEnergy = prefs.GetInt(K::kickEnergy, 0);
    s.kickPower = prefs.GetFloat(K::kickPower, 0.0f);
    s.bridgeStock = prefs.GetInt(K::bridgeStock, 0);
    s.pushStock = prefs.GetInt(K::pushStock, 0);
    s.maxCombo = prefs.GetInt(K::maxCombo, 0);
    s.buyCount = prefs.GetInt(K::buyCount, 0);
    s.miruTouch = prefs.GetInt(K::miruTouch, 0);
    s.playCount = prefs.GetInt(K::playCount, 0);
    s.totalStoneCount = prefs.GetInt(K::totalStoneCount, 0);

    // The store only ever holds what Save wrote; a text that does not parse
    // is treated like a missing stamp.
    std::optional<engine::DateTime> stamp;
    if (prefs.HasKey(K::nowTime)) stamp = engine::PackedDate::fromText(prefs.GetString(K::nowTime));
    if (stamp) {
        s.nowTime = stamp->toLocalTime();
        LOG_DEBUG("date loaded ", s.nowTime.toString());
    } else {
        s.nowTime = now;
        LOG_DEBUG("date initialized ", s.nowTime.toString());
    }

    // The counts have to be in the record before the kick power rule below asks for them.
    Inventory::LoadCounts(s.itemNum, prefs, catalogue);
    s.bringIntoRange();

    // Comes last, after the range step. With one mikoshi held, a power of 1.2 becomes 1.5 while
    // 2.0 stays, since the rule only raises.
    if (mikoshiRule && s.kickPower < kMikoshiKickPower && Inventory::Count(s.itemNum, "mikoshi") > 0)
        s.kickPower = kMikoshiKickPower;
    LOG_DEBUG("Loaded");
}

void StatusStore::Save(const Status& s, engine::PreferenceStore& prefs, engine::DateTime now) {
    namespace K = StatusKeys;
    prefs.SetInt(K::atariCount, s.atariCount);
    prefs.SetInt(K::bridgeStock, s.bridgeStock);
    prefs.SetInt(K::coinCount, s.coinCount);
    prefs.SetInt(K::kickEnergy, s.kickEnergy);
    prefs.SetFloat(K::kickPower, s.kickPower);
    prefs.SetInt(K::playTime, s.playTime);
    prefs.SetInt(K::pushStock, s.pushStock);
    prefs.SetInt(K::roleCount, s.roleCount);
    prefs.SetInt(K::stoneCount, s.stoneCount);
    prefs.SetInt(K::maxCombo, s.maxCombo);
    prefs.SetInt(K::buyCount, s.buyCount);
    prefs.SetInt(K::miruTouch, s.miruTouch);
    prefs.SetInt(K::playCount, s.playCount);
    prefs.SetInt(K::totalStoneCount, s.totalStoneCount);

    // The record's own time wins from the second save on, so a caller that wants a fresh stamp
    // sets nowTime before calling, as UseStatus does.
    const engine::DateTime stamp = prefs.HasKey(K::nowTime) ? s.nowTime : now;
    prefs.SetString(K::nowTime, engine::PackedDate::toText(stamp));

    Inventory::SaveCounts(s.itemNum, prefs);
}

}  // namespace miru
