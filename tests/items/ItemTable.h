#pragma once
// The real table scene ("GameMain" or "GameMainHigh") opened headlessly in
// Japanese, with the item user and the item list as the game builds them.
// `use` does what a player does: give the item when needed, open the list,
// press the item's slot, press the use button.

#include <string>

#include "items/CreateSlot.h"
#include "items/HyotanTouch.h"
#include "items/ItemManager.h"
#include "items/ItemUseManager.h"
#include "items/ProcessingSlot.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "table/PlayEvents.h"
#include "tests/table/TableTestScene.h"

namespace items_test {

class ItemTable {
public:
    table_test::TableTestScene t;
    miru::ItemUseManager* iu = nullptr;
    miru::CreateSlot* list = nullptr;
    miru::PlayEvents* pe = nullptr;
    miru::ItemManager* items = nullptr;

    explicit ItemTable(bool highRate = false, bool japanese = true) : t(highRate) {
        reset();
        t.game.setLanguage(japanese ? engine::SystemLanguage::Japanese : engine::SystemLanguage::English);
        t.open();
        iu = t.find<miru::ItemUseManager>();
        list = t.find<miru::CreateSlot>();
        pe = t.find<miru::PlayEvents>();
        items = t.find<miru::ItemManager>();
    }
    ~ItemTable() { reset(); }
    ItemTable(const ItemTable&) = delete;
    ItemTable& operator=(const ItemTable&) = delete;

    static void reset() {
        miru::ItemUseManager::resetForTests();
        miru::PlayEvents::resetForTests();
    }

    miru::Status& status() { return t.status(); }
    miru::SlotController& slot() { return *t.slot; }
    const miru::Item& item(const char* code) { return *items->GetItemByCodeName(code); }
    int held(const char* code) { return items->GetItemNum(item(code)); }
    void give(const char* code, int n = 1) { status().itemNum[code] = n; }

    engine::GameObject& object(const char* name) { return *t.scene->findIncludingInactive(name); }
    std::string text(const char* name) { return object(name).getComponent<engine::Text>()->text(); }
    engine::Button& useButton() { return *object(miru::ProcessingSlot::useButtonName).getComponent<engine::Button>(); }
    bool listShown() { return object("ItemListCanvas").activeInHierarchy(); }

    /// The list's slot of an item, or null.
    miru::ProcessingSlot* slotOf(const char* code) {
        for (miru::ProcessingSlot* s : list->slots())
            if (s->myItemData->itemCodeName == code) return s;
        return nullptr;
    }
    /// Opens the list (one frame, so the slots start) and presses the item's slot.
    miru::ProcessingSlot* pick(const char* code) {
        pe->ItemListShow();
        t.game.step();
        miru::ProcessingSlot* s = slotOf(code);
        if (s) s->gameObject().getComponent<engine::Button>()->onClick.Invoke();
        return s;
    }
    /// Gives one if none is held, picks it and presses the use button; false
    /// when the button refused.
    bool use(const char* code) {
        if (held(code) <= 0) give(code);
        pick(code);
        if (!useButton().interactable) {
            iu->OnClickReturnButton();
            return false;
        }
        useButton().onClick.Invoke();
        return true;
    }
    /// Past the four seconds a special item takes to act.
    void untilEffect() { t.game.stepSeconds(4.05); }
    void seconds(double s) { t.game.stepSeconds(s); }

    int badges() { return iu->BadgeCount(); }
    std::string badgeText() {
        for (const auto& c : object(miru::ProcessingSlot::badgeHolderName).children())
            if (!c->destroyPending())
                return c->find(miru::SpecialItemEffect::durationTextName)->getComponent<engine::Text>()->text();
        return "";
    }
};

}  // namespace items_test
