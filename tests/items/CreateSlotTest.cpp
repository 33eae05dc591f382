/*
 * Checks the item list: which slots appear, how they look and sort, and what the use button says
 * and does for the picked item. The tests set the held counts and the state of the slot machine
 * first, then pick an item, which opens the list, and read the texts and buttons. The list is
 * filled when it opens, so a test that changes the counts closes it and picks again to see the new
 * contents. Two tests drive it with the pointer; the rest call the operations directly.
 */
#include "items/CreateSlot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/ProcessingSlot.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "tests/items/ItemTable.h"

namespace {

using items_test::ItemTable;
using State = miru::SlotController::State;

TEST(CreateSlot, ShowsOneSlotPerHeldItemWithItsLook) {
    ItemTable table;
    // Drops the items a new table starts with, so that the slot count below is exact.
    table.status().itemNum.clear();
    table.give("onigiri", 4);
    table.give("wakka", 1);
    table.give("sai", 0);  // used up: no slot
    table.pick("onigiri");
    ASSERT_EQ(table.list->slots().size(), 2u);

    miru::ProcessingSlot& food = *table.slotOf("onigiri");
    EXPECT_EQ(food.gameObject().name(), "ItemSlot_おにぎり");
    EXPECT_EQ(food.gameObject().find("NumBG/ItemNum")->getComponent<engine::Text>()->text(), "4");
    EXPECT_TRUE(food.gameObject().find("PowBG")->activeSelf());
    EXPECT_EQ(food.gameObject().find("PowBG/PowText")->getComponent<engine::Text>()->text(), "20");
    EXPECT_EQ(food.gameObject().getComponent<engine::Image>()->color,
              miru::ProcessingSlot::KindColor(miru::Item::KindOfItem::Food));

    miru::ProcessingSlot& special = *table.slotOf("wakka");
    EXPECT_FALSE(special.gameObject().find("PowBG")->activeSelf()) << "special items show no power";
    // This item has three stars: Star1 to Star3 are on and Star4 is off.
    for (int star = 1; star <= 4; ++star)
        EXPECT_EQ(special.gameObject().find("Star" + std::to_string(star))->activeSelf(), star <= 3) << star;

    // The picked slot stands out; the others return to their size.
    EXPECT_FLOAT_EQ(food.transform().localScale().x, 1.1f);
    // Picking another slot has to shrink the previous one from 1.1 back to 1.0, or two slots would
    // stand out together.
    special.gameObject().getComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FLOAT_EQ(food.transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(special.transform().localScale().x, 1.1f);

    // Closed and opened again: built anew, from what is held now.
    table.iu->OnClickReturnButton();
    // Sets the held number to zero, so the reopened list must drop this slot and keep the other
    // one.
    table.give("wakka", 0);
    table.pick("onigiri");
    EXPECT_EQ(table.list->slots().size(), 1u);
}

TEST(CreateSlot, TheUseButtonSaysWhatTheItemDoesAndWhenItIsRefused) {
    struct Case {
        const char* code;
        bool bigWin;
        bool effectRunning;
        const char* label;
        bool allowed;
    };
    // The same flags lead to different answers by item. Food and drink go through while another
    // effect runs, gunbai is allowed in the big win but not beside another effect, and wakka is
    // refused in the big win. Denden is allowed with both flags set.
    const Case cases[] = {
        {"onigiri", false, true, "食べる", true},
        {"ocha", true, true, "飲む", true},
        {"naginata", false, false, "装備", true},
        {"koban", false, false, "売る", true},
        {"mikoshi", false, false, "発動中", false},
        {"tape", false, false, "使用不可", false},
        {"wakka", true, false, "大当たり中禁止", false},
        {"gunbai", true, false, "使う", true},
        {"gunbai", false, true, "他のアイテム発動中", false},
        {"harmonica", false, true, "他のアイテム発動中", false},
        {"denden", true, true, "使う", true},
        {"fude", false, true, "使う", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + (c.bigWin ? " in the big win" : "") + (c.effectRunning ? " busy" : ""));
        ItemTable table;
        table.give(c.code, 2);
        // Both conditions are set before the pick, because the label and the button state are read
        // right after it.
        if (c.bigWin) table.slot().state = State::Atari_Music_Wait;
        table.slot().nowItemUsing = c.effectRunning;
        ASSERT_NE(table.pick(c.code), nullptr);
        EXPECT_EQ(table.text(miru::ProcessingSlot::useTextName), c.label);
        EXPECT_EQ(table.useButton().interactable, c.allowed);
        // A refused item still becomes the selected one; the refusal shows in the label and the
        // disabled button.
        EXPECT_EQ(miru::ItemUseManager::nowSelectedItem, &table.item(c.code));
    }
}

TEST(CreateSlot, TheTextsShowTheItemWithItsPowerOrEffect) {
    ItemTable table;
    table.pick("onigiri");
    table.give("onigiri", 1);
    table.iu->OnClickReturnButton();
    table.pick("onigiri");
    EXPECT_EQ(table.text(miru::ProcessingSlot::nameTextName), "おにぎり");
    // Food carries its power in the information line and leaves the effect line empty. The special
    // item below fills the effect line instead.
    EXPECT_EQ(table.text(miru::ProcessingSlot::informationTextName),
              table.item("onigiri").information + " (回復：20)");
    EXPECT_EQ(table.text(miru::ProcessingSlot::effectTextName), "");
    table.iu->OnClickReturnButton();
    table.give("sai", 1);
    table.pick("sai");
    EXPECT_EQ(table.text(miru::ProcessingSlot::effectTextName), table.item("sai").itemEffect);
}

TEST(CreateSlot, ARunningBadgeRefusesTheTimedItemsEvenWhenTheSlotIsFree) {
    ItemTable table;
    ASSERT_TRUE(table.use("darumaw"));
    table.untilEffect();
    // Cleared by hand while the first item's effect is still on, so the refusal has to come from
    // the running badge and not from this flag.
    table.slot().nowItemUsing = false;
    table.give("gunbai");
    table.pick("gunbai");
    EXPECT_EQ(table.text(miru::ProcessingSlot::useTextName), "他のアイテム発動中");
    EXPECT_FALSE(table.useButton().interactable);
}

TEST(CreateSlot, EnglishLabels) {
    ItemTable table(false, false);
    table.give("wakka");
    // Sets the jackpot flag and leaves the state alone, so this flag by itself must also refuse
    // the item.
    table.slot().isOoAtari = true;
    table.pick("wakka");
    EXPECT_EQ(table.text(miru::ProcessingSlot::useTextName), "Disabled in Jackpot");
    table.iu->OnClickReturnButton();
    table.give("onigiri");
    table.pick("onigiri");
    EXPECT_EQ(table.text(miru::ProcessingSlot::useTextName), "Eat");
    EXPECT_EQ(table.text(miru::ProcessingSlot::informationTextName), table.item("onigiri").informationEn + " (HP：20)");
}

// Reads the levels in the list's present order, so it must be called again after a sort.
std::vector<int> levels(ItemTable& table) {
    std::vector<int> out;
    for (miru::ProcessingSlot* s : table.list->slots()) out.push_back(s->myItemData->level);
    return out;
}

TEST(CreateSlot, SortButtonsShareOneDirection) {
    ItemTable table;
    table.status().itemNum.clear();
    for (const char* code : {"onigiri", "inrou", "sushi", "hanbaga"}) table.give(code, 1);  // levels 1, 4, 3, 2
    // Sushi is now the only item whose amount differs. The others tie, so the amount checks look
    // just at the end where sushi must be.
    table.give("sushi", 5);
    table.pick("onigiri");
    table.list->ListSortStar();
    EXPECT_EQ(levels(table), (std::vector<int>{4, 3, 2, 1})) << "the first press sorts descending";
    table.list->ListSortStar();
    EXPECT_EQ(levels(table), (std::vector<int>{1, 2, 3, 4}));
    // The direction carries over between buttons: the two star presses went descending and then
    // ascending, so this one is descending again and puts sushi, with the largest amount, first.
    // The press after it turns ascending and moves sushi last.
    table.list->ListSortAmount();
    EXPECT_EQ(table.list->slots().front()->myItemData->itemCodeName, "sushi") << "another button goes on descending";
    table.list->ListSortAmount();
    EXPECT_EQ(table.list->slots().back()->myItemData->itemCodeName, "sushi");
    // The order stays for the next showing.
    table.iu->OnClickReturnButton();
    // Reopening builds the slots again, so sushi in last place shows that both the sort key and
    // the direction were kept.
    table.pick("onigiri");
    EXPECT_EQ(table.list->slots().back()->myItemData->itemCodeName, "sushi");
}

TEST(CreateSlot, APlayerPicksAndUsesAnItemWithThePointer) {
    ItemTable table;
    table.status().itemNum.clear();
    table.give("koban", 1);
    table.seconds(3);  // the buttons have slid in
    const int coins = table.status().coinCount;
    auto centre = [&](engine::GameObject& o) { return o.getComponent<engine::UIRect>()->screenPosition(); };
    table.t.game.tap(centre(table.object("ItemButton")));
    ASSERT_TRUE(table.listShown());
    // Gives the newly opened list a frame before a slot's screen position is read for the next
    // tap.
    table.t.game.step();
    table.t.game.tap(centre(table.slotOf("koban")->gameObject()));
    EXPECT_EQ(miru::ItemUseManager::nowSelectedItem, &table.item("koban"));
    table.t.game.tap(centre(table.useButton().gameObject()));
    EXPECT_FALSE(table.listShown());
    // Selling the one koban adds 100 coins to the count taken before the first tap.
    EXPECT_EQ(table.status().coinCount, coins + 100);
}

TEST(CreateSlot, ThePointerOverASlotShowsItsItem) {
    ItemTable table;
    table.status().itemNum.clear();
    table.give("onigiri");
    table.give("ocha");
    table.pick("onigiri");
    table.t.game.step();
    const engine::Vec2 at = table.slotOf("ocha")->gameObject().getComponent<engine::UIRect>()->screenPosition();
    // Moves without pressing. Onigiri was the picked item, so the texts can change to the other
    // item through hovering alone.
    table.t.engine().input().pointerMove(at);
    table.t.game.step(2);
    EXPECT_EQ(table.text(miru::ProcessingSlot::nameTextName), "お茶");
    EXPECT_EQ(table.text(miru::ProcessingSlot::informationTextName), table.item("ocha").information);
}

TEST(CreateSlot, AnItemNoLongerHeldCannotBeUsed) {
    ItemTable table;
    table.give("onigiri", 1);
    table.pick("onigiri");
    table.give("onigiri", 0);  // spent elsewhere while the list is up
    // The list was filled while one was held, so the use button must look at the count again. It
    // closes the list without starting an effect, and the count stays at 0 instead of going
    // negative.
    table.iu->OnUseButton();
    EXPECT_FALSE(table.listShown());
    EXPECT_FALSE(table.slot().nowItemUsing) << "nothing left running";
    EXPECT_EQ(table.held("onigiri"), 0);
}

}  // namespace
