/*
 * Checks the coin offers of the shop: the trade of stones for coins and the reading of the offer
 * table. Each purchase test builds a ShopTable, gives the button an offer and calls its click
 * handler directly. The results are then read from the vendor screens and, in the case table, also
 * from the live status, the saved store, the time scale, the sound and the reaction counter. The
 * loading tests build no scene and only turn JSON into offers.
 */
#include "items/SellCoinStatus.h"

#include <gtest/gtest.h>

#include "platform/data/DataError.h"
#include "platform/data/DataLoader.h"
#include "tests/items/ShopTable.h"

namespace items_test {
namespace {

using miru::SellCoinStatus;
using miru::Trophy;

TEST(SellCoinStatus, BuysCoinsWithEnoughStonesAndSendsToTheStoneVendorOtherwise) {
    struct Case {
        int stones;
        int price;
        int coins;
        bool bought;
    };
    const Case cases[] = {
        {10, 1, 50, true},
        {5, 5, 300, true},  // exactly the price: leaves none
        {9, 10, 700, false},
        {0, 1, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stones << " stones, price " << c.price);
        ShopTable shop;
        shop.status().coinCount = 100;
        shop.status().stoneCount = c.stones;
        shop.coinOffer->SetOffer({c.coins, c.price});
        shop.coinOffer->BuyButtonClicked();

        EXPECT_FALSE(shop.coinVendor->activeSelf());
        // The coin vendor closes either way, but the stone vendor opens only after a refusal: 9
        // stones against a price of 10 open it, 5 against 5 do not.
        EXPECT_EQ(shop.stoneVendor->activeSelf(), !c.bought);
        if (c.bought) {
            EXPECT_EQ(shop.status().coinCount, 100 + c.coins);
            EXPECT_EQ(shop.status().stoneCount, c.stones - c.price);
            // The store is checked beside the live status, so a purchase that changed only memory
            // would fail. For 10 stones, price 1 and 50 coins it must hold 150 and 9.
            EXPECT_EQ(shop.store().GetInt(miru::StatusKeys::coinCount), 100 + c.coins);
            EXPECT_EQ(shop.store().GetInt(miru::StatusKeys::stoneCount), c.stones - c.price);
            EXPECT_EQ(shop.timeScale(), 1.0f);
            EXPECT_EQ(shop.buySounds(), 1);
            EXPECT_EQ(shop.nam->iikaimono, 1);
        } else {
            EXPECT_EQ(shop.status().coinCount, 100);
            EXPECT_EQ(shop.status().stoneCount, c.stones);
            EXPECT_EQ(shop.timeScale(), 0.0f);  // still in a vendor
            EXPECT_EQ(shop.buySounds(), 0);
            EXPECT_EQ(shop.nam->iikaimono, 0);
        }
        // Coins are no purchase for the counter.
        EXPECT_EQ(shop.status().buyCount, 0);
        for (Trophy::KindOfValue k : shop.t.trophies->kinds()) EXPECT_NE(k, Trophy::KindOfValue::BuyCount);
    }
}

TEST(SellCoinStatus, FindsItsVendorScreenByName) {
    ShopTable shop;
    // With the pointer cleared, the click must find the screen itself; ShopTable creates it under
    // SellCoinStatus::kCanvasName.
    shop.coinOffer->coinVendorCanvas = nullptr;
    shop.coinOffer->SetOffer({50, 1});
    shop.coinOffer->BuyButtonClicked();
    EXPECT_FALSE(shop.coinVendor->activeSelf());
}

TEST(SellCoinStatus, TheGameOffersLoad) {
    const auto offers = SellCoinStatus::LoadOffers(engine::DataLoader(engine::DataLoader::builtInRoot()));
    ASSERT_FALSE(offers.empty());
    // A new player's ten stones buy every coin pack.
    for (const SellCoinStatus::Offer& o : offers) EXPECT_LE(o.price, 10);
}

TEST(SellCoinStatus, ABadOfferIsNamedByItsPlace) {
    struct Case {
        const char* json;
        const char* where;
    };
    const Case cases[] = {
        {R"({"offers": [{"sellItemNum": 50, "price": -1}]})", "/offers/0/price"},
        {R"({"offers": [{"price": 1}]})", "/offers/0"},
        {R"({"offers": [{"sellItemNum": 50, "price": 1}, {"sellItemNum": 0, "price": 1}]})", "/offers/1/sellItemNum"},
        {R"({"offers": {}})", "/offers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            SellCoinStatus::ReadOffers(ShopTable::table(c.json));
            ADD_FAILURE() << "accepted";
        } catch (const engine::DataError& e) {
            // Places count from 0, so a good first offer followed by one with a count of 0 gives
            // "/offers/1/sellItemNum". A missing key has no place of its own and is reported at
            // its offer.
            EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace items_test
