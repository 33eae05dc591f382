/*
 * Checks that the stone vendor's reward offer starts the scene's advertisement and that its
 * outcome reaches the table. The fixture builds a ShopTable, adds an advertisement that talks to a
 * scripted provider, and steps once so that it has loaded before a test clicks. A click on a
 * reward offer then goes through the advertisement to the provider, and the resulting state is
 * read from the Outcome component. The stone count stays unchanged by the click itself.
 */
#include "items/SellStoneStatus.h"

#include <gtest/gtest.h>

#include "ads/AdInterstitial.h"
#include "ads/RewardStateOwner.h"
#include "platform/data/DataLoader.h"
#include "tests/ads/ScriptedAdProvider.h"
#include "tests/items/ShopTable.h"

namespace items_test {
namespace {

using miru::SellStoneStatus;
using RewardState = miru::RewardStateOwner::RewardState;

// Gives the advertisement a place to report its state, so that the tests can read nowReward
// without a full table controller.
class Outcome : public engine::Component, public miru::RewardStateOwner {};

// The shops' table with the scene's advertisement, on a scripted provider.
class StoneVendor : public ::testing::Test {
protected:
    ads_test::ScriptedAdProvider provider;  // outlives the game, which owns the advertisements
    std::unique_ptr<ShopTable> shop;
    Outcome* table = nullptr;
    miru::AdInterstitial* ad = nullptr;

    void SetUp() override {
        miru::AdInterstitial::resetForTests();
        shop = std::make_unique<ShopTable>();
        provider.engine = &shop->t.game.engine();
        engine::Scene& s = *shop->t.game.engine().sceneByName("GameMain");
        table = &s.createObject("PlayEvents").addComponent<Outcome>();
        ad = &s.createObject("AdObject").addComponent<miru::AdInterstitial>();
        // Both pointers must be set before the step below, because the advertisement starts during
        // that step and already needs its provider.
        ad->provider = &provider;
        ad->pe = table;
        shop->coinVendor->setActive(false);
        shop->stoneVendor->setActive(true);
        shop->t.game.step();  // the advertisement starts and loads
    }
    void TearDown() override {
        // The game and its advertisement go first, while the provider they point to still exists.
        // The static reset follows once no instance is left.
        shop.reset();
        miru::AdInterstitial::resetForTests();
    }
};

TEST_F(StoneVendor, TheRewardOfferShowsTheScenesAdvertisement) {
    ASSERT_EQ(provider.loads(), 1);
    shop->stoneOffer->SetOffer({true, 1});
    shop->stoneOffer->BuyButtonClicked();
    EXPECT_EQ(shop->buySounds(), 1);
    EXPECT_EQ(provider.shows, 1);
    EXPECT_EQ(table->nowReward, RewardState::JustStart);
    // The stone itself is the table controller's to give.
    EXPECT_EQ(shop->status().stoneCount, miru::Status::defaults().stoneCount);
}

TEST_F(StoneVendor, OfflineTheRewardOfferEndsNotFinishedAtOnce) {
    provider.loadAnswer = ads_test::ScriptedAdProvider::LoadAnswer::FailWhileOffline;
    // The failing answer and the lost connection must both be in place before RequestReward, which
    // issues the load that is meant to fail. SetUp's own load has already succeeded.
    shop->t.game.engine().device().setReachability([] { return false; });
    ad->RequestReward();  // the next advertisement fails to load
    shop->stoneOffer->SetOffer({true, 1});
    shop->stoneOffer->BuyButtonClicked();
    EXPECT_EQ(provider.shows, 0);
    EXPECT_EQ(table->nowReward, RewardState::NotFinished);
    EXPECT_EQ(shop->status().stoneCount, miru::Status::defaults().stoneCount);
}

TEST_F(StoneVendor, AnOfferWithoutTheAdvertisementOnlySounds) {
    shop->stoneOffer->SetOffer({false, 1});
    shop->stoneOffer->BuyButtonClicked();
    EXPECT_EQ(shop->buySounds(), 1);
    EXPECT_EQ(provider.shows, 0);
    EXPECT_EQ(table->nowReward, RewardState::NotShowing);
}

TEST(SellStoneStatus, TheGameOffersTheAdvertisement) {
    const auto offers = SellStoneStatus::LoadOffers(engine::DataLoader(engine::DataLoader::builtInRoot()));
    // This must be an ASSERT, since the next line indexes the first offer.
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_TRUE(offers[0].isReward);
}

}  // namespace
}  // namespace items_test
