/*
 * Works on the record that Status::playing() hands out, so what is credited here is seen by other
 * holders of that record. Awake rebuilds the record and has to run before a reward is credited, or
 * its reset would wipe the credit from memory. A credit changes the record first and the store
 * last, and writes only the values it concerns instead of the whole record.
 */
#include "player/StatusManager.h"

#include "platform/core/Check.h"

#include "items/Inventory.h"
#include "platform/core/Logger.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"
#include "player/StatusStore.h"

namespace miru {

StatusManager::StatusManager() : playingStatus(&Status::playing()), defaultStatus(&Status::defaults()) {}

void StatusManager::Awake() {
    // The record is reset first, so that a scene without a store never
    // shows the previous scene's record.
    hpLevel = prefs ? prefs->GetInt(StatusKeys::hpLevel, 0) : 0;
    playingStatus->resetFrom(*defaultStatus, hpLevel);
    CHECK_OR_RETURN(prefs != nullptr, "StatusManager on " + gameObject().path() + ": no preference store wired");
    const ItemCatalogue& source = catalogue ? *catalogue : ItemCatalogue::shared();
    // The coin key stands for a saved record. Load turns absent keys into 0, so calling it without
    // one would replace the default values with zeros.
    if (prefs->HasKey(StatusKeys::coinCount))
        StatusStore::Load(*playingStatus, *prefs, source, engine().device().now(), false);
    show();

    items.clear();
    items.reserve(source.size());
    // Borrowed pointers: the catalogue has to outlive this component and keep its items where they
    // are.
    for (const Item& item : source.items()) items.push_back(&item);
    // The presence rule once more, so the counts follow the store even when
    // no record was saved yet.
    Inventory::LoadCounts(playingStatus->itemNum, *prefs, source);
}

void StatusManager::CoinAdd(int num) {
    playingStatus->coinCount = addSaturating(playingStatus->coinCount, num);
    // Shown before the store check, so a scene without a store still displays the new total.
    show();
    CHECK_OR_RETURN(prefs != nullptr, "StatusManager has no store: the coins are kept but not saved");
    prefs->SetInt(StatusKeys::coinCount, playingStatus->coinCount);
}

void StatusManager::StoneAdd(int num) {
    playingStatus->stoneCount = addSaturating(playingStatus->stoneCount, num);
    show();
    CHECK_OR_RETURN(prefs != nullptr, "StatusManager has no store: the stones are kept but not saved");
    prefs->SetInt(StatusKeys::stoneCount, playingStatus->stoneCount);
}

void StatusManager::ItemAdd(const std::string& itemCodeName, int num) {
    LOG_DEBUG(itemCodeName, ",", num);
    Inventory::Add(playingStatus->itemNum, itemCodeName, num);
    CHECK_OR_RETURN(prefs != nullptr, "StatusManager has no store: the item is kept but not saved");
    Inventory::SaveCounts(playingStatus->itemNum, *prefs);
}

void StatusManager::show() {
    if (coinText) coinText->setText(std::to_string(playingStatus->coinCount));
    if (stoneText) stoneText->setText(std::to_string(playingStatus->stoneCount));
}

void StatusManager::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(prefs)});
}

}  // namespace miru
