/*
 * Reads the stone vendor's offers and answers a press on one of them with a sound and, for the
 * rewarded offer, an advertisement. No stones are added here: `sellItemNum` is filled from the
 * table but BuyButtonClicked does not use it.
 */
#include "items/SellStoneStatus.h"

#include "ads/AdInterstitial.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Logger.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace miru {

namespace {
constexpr int kMaxCount = 1000000;
}  // namespace

std::vector<SellStoneStatus::Offer> SellStoneStatus::LoadOffers(const engine::DataLoader& loader) {
    return ReadOffers(loader.load(kOffersFile));
}

std::vector<SellStoneStatus::Offer> SellStoneStatus::ReadOffers(const engine::DataTable& table) {
    const engine::DataNode list = table.root()["offers"];
    if (!list.isArray()) list.fail("expected an array of offers");
    std::vector<Offer> offers;
    // Unlike the other vendors' tables, an offer here has no price.
    for (const engine::DataNode& node : list.elements())
        offers.push_back({node.getBool("isReward"), node["sellItemNum"].asInt(1, kMaxCount)});
    return offers;
}

SellStoneStatus::SellStoneStatus() { bindOperation("BuyButtonClicked", [this] { BuyButtonClicked(); }); }

void SellStoneStatus::SetOffer(const Offer& offer) {
    isReward = offer.isReward;
    sellItemNum = offer.sellItemNum;
}

void SellStoneStatus::BuyButtonClicked() {
    // Played ahead of the reward test, so both kinds of offer are heard.
    if (audioSource && buySE) audioSource->PlayOneShot(buySE);
    if (!isReward) return;
    // The scene is searched on the first rewarded press; what it finds is kept for later presses,
    // while a miss is searched for again.
    if (!adInterstitial) adInterstitial = scene().findComponent<AdInterstitial>(true);
    if (!adInterstitial) {
        LOG_ERROR(gameObject().path(), ": no advertisement in the scene");
        return;
    }
    // This starts the view and returns nothing about its outcome.
    adInterstitial->ShowReward();
}

void SellStoneStatus::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_SOUND(audioSource), REQUIRED_SOUND(buySE)});
}

}  // namespace miru
