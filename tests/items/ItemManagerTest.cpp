/*
 * Runs the item manager inside the table scene of TableStatusScene and follows a gain through its
 * stages: the item is chosen at random, by reference or by index, the held count in the status
 * changes, and the store receives it. Around that path the tests look at the side effects, namely
 * the coin text of the status bar, the trophy checks and the kick power a mikoshi brings. The
 * lookups by number, code and name are covered too, with null as the answer for something unknown.
 */
#include "items/ItemManager.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "tests/player/TableStatusScene.h"

namespace items_test {
namespace {

using miru::Item;
using miru::Trophy;
using player_test::TableStatusScene;

TEST(ItemManager, TakesTheCatalogueInLoadOrderWhenTheSceneStarts) {
    TableStatusScene t;
    t.game.load("GameMain");
    const auto& catalogue = miru::ItemCatalogue::shared().items();
    ASSERT_EQ(t.itemManager->items.size(), catalogue.size());
    EXPECT_EQ(t.itemManager->GetItemByNo(0), &catalogue.front());
    // The size is the first index past the end, so this and -1 are the nearest misses on both
    // sides.
    EXPECT_EQ(t.itemManager->GetItemByNo(static_cast<int>(catalogue.size())), nullptr);
    EXPECT_EQ(t.itemManager->GetItemByNo(-1), nullptr);
}

TEST(ItemManager, RandomGainDrawsAnItemOfTheLevelAndRefreshesTheBar) {
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        TableStatusScene t;
        t.open();
        t.status().coinCount = 4321;  // only the refresh shows this
        const Item* item = t.itemManager->GetRandomItemAndAdd(level);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->level, level);
        EXPECT_EQ(t.itemManager->GetItemNum(*item), 1);
        // The default of -1 tells a count that was not saved from a saved one.
        EXPECT_EQ(t.store().GetInt(item->itemCodeName, -1), 1);
        EXPECT_EQ(t.coinText->text(), "4321");
        EXPECT_EQ(t.itemManager->GetRandomItemAndAdd(level)->level, level);
    }
}

TEST(ItemManager, RandomGainOfALevelNobodyHasFallsBackToTheFirstItem) {
    TableStatusScene t;
    t.open();
    t.status().coinCount = 4321;
    const Item* first = t.itemManager->GetItemByNo(0);
    EXPECT_EQ(t.itemManager->GetRandomItemAndAdd(9), first);
    EXPECT_EQ(t.itemManager->GetRandomItemAndAdd(9), first);
    EXPECT_EQ(t.status().itemNum.at(first->itemCodeName), 2);
    EXPECT_EQ(t.store().GetInt(first->itemCodeName), 2);  // saved without a refresh
    // The coin count was set directly in the status, so finding it in the store shows that the
    // save covers more than the item's count, even though the bar below still has its old text.
    EXPECT_EQ(t.store().GetInt(miru::StatusKeys::coinCount), 4321);
    EXPECT_NE(t.coinText->text(), "4321");
}

TEST(ItemManager, AddByItemCountsSavesAndChecksTheCollection) {
    TableStatusScene t;
    t.open();
    // Drops the checks recorded while the scene opened, so that the list below holds one entry per
    // AddItemByItem call, the one with a negative amount included.
    t.trophies->checks.clear();
    const Item& koban = *t.itemManager->GetItemByCodeName("koban");
    EXPECT_EQ(t.itemManager->GetItemNum(koban), 0);
    t.itemManager->AddItemByItem(koban, 3);
    t.itemManager->AddItemByItem(koban, -3);
    EXPECT_EQ(t.status().itemNum.at("koban"), 0);  // used up, still collected
    EXPECT_EQ(t.store().GetInt("koban", -1), 0);
    EXPECT_EQ(t.trophies->kinds(), (std::vector{Trophy::KindOfValue::ItemNum, Trophy::KindOfValue::ItemNum}));

    const Item& tape = *t.itemManager->GetItemByCodeName("tape");
    t.itemManager->AddItemByItem(tape, -1);
    EXPECT_EQ(t.status().itemNum.at("tape"), -1);  // no clamping
}

TEST(ItemManager, GainingAMikoshiRaisesAWeakerKickAtOnce) {
    struct Case {
        float before;
        float after;
    };
    // The mikoshi sets a floor of 1.5 and is not an addition: 1.0 and 1.2 both end at 1.5, while
    // 2.0 stays as it is.
    const Case cases[] = {{1.0f, 1.5f}, {1.2f, 1.5f}, {2.0f, 2.0f}, {1.5f, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        TableStatusScene t;
        t.open();
        t.status().kickPower = c.before;
        t.itemManager->AddItemByItem(*t.itemManager->GetItemByCodeName("mikoshi"), 1);
        EXPECT_FLOAT_EQ(t.status().kickPower, c.after);
        EXPECT_FLOAT_EQ(t.store().GetFloat(miru::StatusKeys::kickPower), c.after);
    }
}

TEST(ItemManager, ARandomMikoshiAlsoRaisesTheKick) {
    TableStatusScene t;
    t.open();
    const Item* mikoshi = t.itemManager->GetItemByCodeName("mikoshi");
    // Draw level-4 items until the mikoshi comes; the seed makes this repeatable.
    t.status().kickPower = 1.0f;
    const Item* got = nullptr;
    // The bound keeps a mikoshi that is not drawn from hanging the test; the assertion after the
    // loop then reports it. Until it comes, the other level-4 items must leave the kick at 1.0.
    for (int i = 0; i < 200 && got != mikoshi; ++i) {
        got = t.itemManager->GetRandomItemAndAdd(4);
        if (got != mikoshi) {
            EXPECT_FLOAT_EQ(t.status().kickPower, 1.0f);
        }
    }
    ASSERT_EQ(got, mikoshi);
    EXPECT_FLOAT_EQ(t.status().kickPower, 1.5f);
}

TEST(ItemManager, TheItemPanelAddsByIndex) {
    TableStatusScene t;
    t.open();
    t.trophies->checks.clear();
    engine::OperationArg arg;
    // Indexes count from zero, so 2 adds the third item of the manager's list.
    arg.integer = 2;
    ASSERT_TRUE(t.itemManager->callOperation("AddItem", arg));
    const Item* third = t.itemManager->GetItemByNo(2);
    EXPECT_EQ(t.status().itemNum.at(third->itemCodeName), 1);
    EXPECT_EQ(t.store().GetInt(third->itemCodeName), 1);
    EXPECT_EQ(t.trophies->kinds(), (std::vector{Trophy::KindOfValue::ItemNum}));
}

TEST(ItemManager, FindsItemsByCodeAndByNameInTheDeviceLanguage) {
    TableStatusScene t;
    t.open();
    EXPECT_EQ(t.itemManager->GetItemByCodeName("nosuchitem"), nullptr);
    t.game.setLanguage(engine::SystemLanguage::Japanese);
    EXPECT_EQ(t.itemManager->GetItemByName("小判"), t.itemManager->GetItemByCodeName("koban"));
    // The name is compared in the current language alone, so the English name finds nothing here.
    EXPECT_EQ(t.itemManager->GetItemByName("Koban"), nullptr);
    t.game.setLanguage(engine::SystemLanguage::English);
    EXPECT_EQ(t.itemManager->GetItemByName("Koban"), t.itemManager->GetItemByCodeName("koban"));
}

TEST(ItemManager, ASortedListStaysSortedForTheScene) {
    TableStatusScene t;
    t.open();
    // A reference, so the reversal reorders the manager's own list. The catalogue keeps its order,
    // which is why its last item is now number 0 and the one AddItem(0) gives.
    auto& items = t.itemManager->items;
    std::reverse(items.begin(), items.end());
    EXPECT_EQ(t.itemManager->GetItemByNo(0), &miru::ItemCatalogue::shared().items().back());
    t.itemManager->AddItem(0);
    EXPECT_EQ(t.status().itemNum.at(miru::ItemCatalogue::shared().items().back().itemCodeName), 1);
}

}  // namespace
}  // namespace items_test
