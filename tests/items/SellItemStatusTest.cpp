/*
 * Checks the offers that sell items and skills for stones, from the click down to the saved
 * record, and the reading of their table. The purchase tests open the skill vendor on a ShopTable,
 * set the stocks, hand the button an offer and click. A paid purchase must change stock, stones,
 * purchase count and trophy checks together, while a refused one leaves them alone and opens the
 * stone vendor. The loading tests read offers against the shared item catalogue, which decides the
 * item names that are accepted.
 */
#include "items/SellItemStatus.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "items/ItemCatalogue.h"
#include "platform/data/DataError.h"
#include "platform/data/DataLoader.h"
#include "tests/items/ShopTable.h"

namespace items_test {
namespace {

using miru::SellItemStatus;
using miru::Trophy;
using Type = SellItemStatus::SellItemType;

TEST(SellItemStatus, APurchaseGivesTheOfferTakesTheStonesAndCounts) {
    struct Case {
        SellItemStatus::Offer offer;
        int items;   // of "onigiri" after
        int bridge;  // stocks after (2 before)
        int push;
    };
    // The expected columns are totals after the click, not gains. Each case starts with 10 stones,
    // one onigiri and 2 of each skill stock, so three onigiri for 2 stones give 1 + 3 = 4 and
    // leave 8 stones.
    const Case cases[] = {
        {{Type::Item, "onigiri", 3, 2}, 4, 2, 2},  // one held before
        {{Type::Skill, "bridge", 1, 3}, 1, 3, 2},
        {{Type::Skill, "push", 2, 2}, 1, 2, 4},
        {{Type::Skill, "kick", 1, 1}, 1, 2, 2},  // no such skill: nothing given, still paid
        {{Type::Item, "onigiri", 1, 10}, 2, 2, 2},  // exactly the price
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offer.sellItemName + " x" + std::to_string(c.offer.sellItemNum));
        ShopTable shop;
        // ShopTable starts with the coin vendor open and the skill vendor closed. They are swapped
        // here so that the closed skill vendor found after the click is the work of the purchase.
        shop.skillVendor->setActive(true);
        shop.coinVendor->setActive(false);
        shop.status().stoneCount = 10;
        shop.status().bridgeStock = 2;
        shop.status().pushStock = 2;
        shop.status().itemNum["onigiri"] = 1;
        // The offer goes straight to the button and skips the checks of ReadOffers. That is the
        // only way the unknown skill "kick" can get this far, since ReadOffers refuses it.
        shop.skillOffer->SetOffer(c.offer);
        shop.skillOffer->BuyButtonClicked();

        EXPECT_EQ(shop.status().itemNum["onigiri"], c.items);
        EXPECT_EQ(shop.status().bridgeStock, c.bridge);
        EXPECT_EQ(shop.status().pushStock, c.push);
        EXPECT_EQ(shop.status().stoneCount, 10 - c.offer.price);
        // The stone change saved the record, the added items with it.
        EXPECT_EQ(shop.store().GetInt(miru::StatusKeys::stoneCount), 10 - c.offer.price);
        EXPECT_EQ(shop.store().GetInt("onigiri"), c.items);
        EXPECT_EQ(shop.store().GetInt(miru::StatusKeys::bridgeStock), c.bridge);
        EXPECT_EQ(shop.status().buyCount, 1);
        const auto kinds = shop.t.trophies->kinds();
        // ShopTable empties the list of checks at the end of its set-up, so the single BuyCount
        // entry belongs to this case and not to the opening of the scene.
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Trophy::KindOfValue::BuyCount), 1);
        // Added directly: no collection check.
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Trophy::KindOfValue::ItemNum), 0);
        EXPECT_FALSE(shop.skillVendor->activeSelf());
        EXPECT_FALSE(shop.stoneVendor->activeSelf());
        EXPECT_EQ(shop.timeScale(), 1.0f);
        EXPECT_EQ(shop.buySounds(), 1);
        EXPECT_EQ(shop.nam->iikaimono, 1);
    }
}

TEST(SellItemStatus, TooFewStonesSendToTheStoneVendorAndCountNothing) {
    ShopTable shop;
    shop.skillVendor->setActive(true);
    shop.coinVendor->setActive(false);
    shop.status().stoneCount = 2;
    shop.skillOffer->SetOffer({Type::Skill, "bridge", 1, 3});
    shop.skillOffer->BuyButtonClicked();
    EXPECT_EQ(shop.status().stoneCount, 2);
    // The test never sets this stock, so it is compared with the default and not with a fixed
    // number.
    EXPECT_EQ(shop.status().bridgeStock, miru::Status::defaults().bridgeStock);
    EXPECT_EQ(shop.status().buyCount, 0);
    EXPECT_TRUE(shop.t.trophies->checks.empty());
    EXPECT_FALSE(shop.skillVendor->activeSelf());
    EXPECT_TRUE(shop.stoneVendor->activeSelf());
    EXPECT_EQ(shop.timeScale(), 0.0f);
    EXPECT_EQ(shop.buySounds(), 0);
    EXPECT_EQ(shop.nam->iikaimono, 0);
}

TEST(SellItemStatus, TheGameOffersLoadAgainstTheCatalogue) {
    const auto& catalogue = miru::ItemCatalogue::shared();
    const auto offers = SellItemStatus::LoadOffers(engine::DataLoader(engine::DataLoader::builtInRoot()), catalogue);
    // An empty table would otherwise pass, because the loop below would have nothing to test.
    ASSERT_FALSE(offers.empty());
    for (const SellItemStatus::Offer& o : offers) EXPECT_LE(o.price, 10) << o.sellItemName;
}

TEST(SellItemStatus, ABadOfferIsNamedByItsPlace) {
    struct Case {
        const char* json;
        const char* where;
    };
    // Each offer has a single fault, so the reported place cannot come from another one. The name
    // is judged by its type: "pizza" fails as an Item and "kick" as a Skill, while the "Coin" case
    // uses the valid name "bridge" to leave the type as the only fault.
    const Case cases[] = {
        {R"({"offers": [{"sellItemType": "Item", "sellItemName": "pizza", "sellItemNum": 1, "price": 1}]})",
         "/offers/0/sellItemName"},
        {R"({"offers": [{"sellItemType": "Skill", "sellItemName": "kick", "sellItemNum": 1, "price": 1}]})",
         "/offers/0/sellItemName"},
        {R"({"offers": [{"sellItemType": "Coin", "sellItemName": "bridge", "sellItemNum": 1, "price": 1}]})",
         "/offers/0/sellItemType"},
        {R"({"offers": [{"sellItemType": "Skill", "sellItemName": "push", "sellItemNum": 1, "price": -2}]})",
         "/offers/0/price"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            SellItemStatus::ReadOffers(ShopTable::table(c.json), miru::ItemCatalogue::shared());
            ADD_FAILURE() << "accepted";
        } catch (const engine::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace items_test
