/*
 * Shows the player's owned items as a grid of slots and lets the player reorder them. Each showing
 * and each sort rebuilds the whole grid from itemManager->items and the counts in status, so a
 * count that changes while the list is up appears only at the next build. Update separately
 * follows the pointer and tells a slot when it is entered.
 */
#include "items/CreateSlot.h"

#include <algorithm>

#include "items/Inventory.h"
#include "items/ItemManager.h"
#include "items/ProcessingSlot.h"
#include "platform/audio/SoundReference.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/UISystem.h"
#include "player/Status.h"

namespace miru {

CreateSlot::CreateSlot() : status(&Status::playing()) {
    bindOperation("ListSortStar", [this] { ListSortStar(); });
    bindOperation("ListSortType", [this] { ListSortType(); });
    bindOperation("ListSortPower", [this] { ListSortPower(); });
    bindOperation("ListSortAmount", [this] { ListSortAmount(); });
}

void CreateSlot::OnEnable() { build(); }

// The slots go with the next showing: while the list is hidden they are
// hidden with it, and destroying objects here could reach a scene that is
// being torn down.
void CreateSlot::OnDisable() { hovered_ = nullptr; }

void CreateSlot::clear() {
    for (ProcessingSlot* s : slots_) engine().destroy(s->gameObject());
    slots_.clear();
    // The remembered slot was just destroyed; forgetting it also lets the new slot under the
    // pointer get its MouseOver.
    hovered_ = nullptr;
}

void CreateSlot::build() {
    clear();
    if (slot == nullptr || container == nullptr || itemManager == nullptr) return;
    const bool ja = engine().device().isJapanese();
    int n = 0;
    for (const Item* item : itemManager->items) {
        const int count = Inventory::Count(status->itemNum, item->itemCodeName);
        if (count <= 0) continue;
        engine::GameObject& o = engine().instantiate(*slot, container);
        o.setName("ItemSlot_" + item->GetItemName(ja));
        // n counts only the slots made, so items not owned leave no gaps. With 5 columns, the
        // eighth slot (n = 7) lands in row 1, column 2.
        const int row = n / columns, column = n % columns;
        o.transform().setLocalPosition(
            {first.x + cell.x * static_cast<float>(column), first.y - cell.y * static_cast<float>(row), 0});
        o.transform().setLocalScale({1, 1, 1});
        o.setActive(true);
        auto& ps = o.addComponent<ProcessingSlot>();
        ps.clickSE = clickSE;
        ps.SetItemData(*item, count, true);
        if (auto* b = o.getComponent<engine::Button>()) b->onClick.AddListener([&ps] { ps.ClickItem(); });
        slots_.push_back(&ps);
        ++n;
    }
}

void CreateSlot::Update() {
    // The list is up while the game stands still; the pointer is followed
    // on every frame all the same.
    const auto* ui = engine().subsystem<engine::UISystem>();
    // The pointer may rest on a child of a slot, so the search climbs the parents until it meets a
    // ProcessingSlot or runs out of objects.
    ProcessingSlot* over = nullptr;
    for (engine::GameObject* o = ui ? ui->hovered() : nullptr; o && over == nullptr; o = o->parent())
        over = o->getComponent<ProcessingSlot>();
    // Fires on entry only, not on every frame; leaving all slots resets hovered_, so coming back
    // counts as a new entry.
    if (over != hovered_ && over) over->MouseOver();
    hovered_ = over;
}

template <typename Key>
void CreateSlot::sortBy(Key key) {
    if (itemManager == nullptr) return;
    // Sorts the item manager's own list in place, so the order outlasts this screen and is seen by
    // other users of that list.
    std::vector<const Item*>& list = itemManager->items;
    const bool descending = upSort;
    // Being stable, it keeps the previous order among equal keys: sorting by type and then by star
    // leaves items of the same level grouped by type. The comparisons must stay strict, as the
    // algorithm requires.
    std::stable_sort(list.begin(), list.end(), [&](const Item* a, const Item* b) {
        return descending ? key(*a) > key(*b) : key(*a) < key(*b);
    });
    // One flag serves all four orders, so each sort runs in the opposite direction to the one
    // before, whichever key that used.
    upSort = !upSort;
    build();
}

void CreateSlot::ListSortStar() {
    sortBy([](const Item& i) { return i.level; });
}

void CreateSlot::ListSortType() {
    sortBy([](const Item& i) { return static_cast<int>(i.kindOfItem); });
}

void CreateSlot::ListSortPower() {
    sortBy([](const Item& i) { return i.power; });
}

void CreateSlot::ListSortAmount() {
    // An item never obtained holds 0.
    const Status* s = status;
    sortBy([s](const Item& i) { return Inventory::Count(s->itemNum, i.itemCodeName); });
}

void CreateSlot::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_SOUND(clickSE)});
}

}  // namespace miru
