/*
 * Holds the scene's list of catalogue items and books item gains and losses on the status record.
 * Awake fills the list with pointers into the catalogue, so that catalogue must outlive the
 * component and stay unchanged. A change goes to the inventory first, then through the mikoshi
 * rule where the method applies it, and is saved after that, so the saved record holds both
 * results.
 */
#include "items/ItemManager.h"

#include "items/Inventory.h"
#include "items/KickPowerChanger.h"
#include "items/StatusDisplay.h"
#include "platform/core/Logger.h"
#include "platform/core/Random.h"
#include "platform/scene/Engine.h"
#include "player/Status.h"
#include "progression/TrophyManager.h"

namespace miru {

namespace {
constexpr const char* kMikoshi = "mikoshi";
constexpr float kMikoshiKickPower = 1.5f;
}  // namespace

ItemManager::ItemManager() : status(&Status::playing()) {
    // Scene controls (the item panel) reach these by name.
    bindOperation("AddItem", [this](const engine::OperationArg& arg) { AddItem(arg.integer); });
    bindOperation("MikoshiProc", [this] { MikoshiProc(); });
}

void ItemManager::Awake() {
    const ItemCatalogue& source = catalogue ? *catalogue : ItemCatalogue::shared();
    items.clear();
    items.reserve(source.size());
    for (const Item& item : source.items()) items.push_back(&item);
}

void ItemManager::AddItem(int index) {
    // The index follows the current order of items, so the same number can mean another item after
    // a sort.
    const Item* item = GetItemByNo(index);
    if (item == nullptr) {
        LOG_DEBUG("ItemManager: no item at ", index);
        return;
    }
    Inventory::Add(status->itemNum, item->itemCodeName, 1);
    saveStatus();
    checkItemTrophies();
}

void ItemManager::AddItemByItem(const Item& item, int count) {
    Inventory::Add(status->itemNum, item.itemCodeName, count);
    MikoshiProc();
    saveStatus();
    checkItemTrophies();
}

const Item* ItemManager::GetRandomItemAndAdd(int level) {
    if (items.empty()) return nullptr;
    const int n = static_cast<int>(items.size());
    // Draws from the whole list and rejects other levels. If a quarter of the items has the level,
    // one draw misses with 0.75, and 100 misses in a row are next to impossible. If none has it,
    // the first item of the current order is given, so the result can be of another level.
    for (int i = 0; i < kRandomTries; ++i) {
        const Item* item = items[static_cast<size_t>(engine::Random::Range(0, n))];
        if (item->level != level) continue;
        Inventory::Add(status->itemNum, item->itemCodeName, 1);
        if (sStatus) sStatus->UpdateStatus();
        MikoshiProc();
        saveStatus();  // an item gained reaches the disk at once
        return item;
    }
    const Item* first = items.front();
    LOG_DEBUG("ItemManager: no item of level ", level, " drawn, giving ", first->itemCodeName);
    Inventory::Add(status->itemNum, first->itemCodeName, 1);
    saveStatus();
    return first;
}

int ItemManager::GetItemNum(const Item& item) const { return Inventory::Count(status->itemNum, item.itemCodeName); }

const Item* ItemManager::GetItemByCodeName(std::string_view itemCodeName) const {
    for (const Item* item : items)
        if (item->itemCodeName == itemCodeName) return item;
    return nullptr;
}

const Item* ItemManager::GetItemByName(std::string_view name) const {
    // Read once, so all names are compared in one language.
    const bool japanese = engine().device().isJapanese();
    for (const Item* item : items)
        if (item->GetItemName(japanese) == name) return item;
    return nullptr;
}

const Item* ItemManager::GetItemByNo(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return nullptr;
    return items[static_cast<size_t>(index)];
}

void ItemManager::MikoshiProc() {
    // A kick power of 1.2 with one mikoshi held goes on; 1.5 or more, or a count of 0, ends here.
    if (status->kickPower >= kMikoshiKickPower || Inventory::Count(status->itemNum, kMikoshi) <= 0) return;
    if (useStatus) {
        useStatus->KickPowerChange(0, true);
    } else {
        // No status owner in this scene: apply the base directly; the caller saves.
        status->kickPower = kMikoshiKickPower;
    }
}

void ItemManager::saveStatus() {
    if (sStatus) sStatus->Save();
}

void ItemManager::checkItemTrophies() {
    if (tm) tm->TrophyCheck(Trophy::KindOfValue::ItemNum);
}

}  // namespace miru
