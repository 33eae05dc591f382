/*
 * Reads the coin vendor's offers from a data table and trades stones for coins when an offer's
 * button is pressed. LoadOffers hands its table to ReadOffers, SetOffer copies one offer into the
 * component, and BuyButtonClicked works from those copied fields. A press ends in one of two ways:
 * with too few stones the vendor screens are swapped and nothing is traded, otherwise the coins
 * are added, the stones taken and the time scale set to 1.
 */
#include "items/SellCoinStatus.h"

#include "companion/NekoAnimationManager.h"
#include "items/VendorCanvas.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/Status.h"
#include "player/UseStatus.h"

namespace miru {

namespace {
constexpr int kMaxCount = 1000000;
}  // namespace

std::vector<SellCoinStatus::Offer> SellCoinStatus::LoadOffers(const engine::DataLoader& loader) {
    return ReadOffers(loader.load(kOffersFile));
}

std::vector<SellCoinStatus::Offer> SellCoinStatus::ReadOffers(const engine::DataTable& table) {
    const engine::DataNode list = table.root()["offers"];
    if (!list.isArray()) list.fail("expected an array of offers");
    std::vector<Offer> offers;
    // The range asked for starts at 1 for the coins but at 0 for the price, so an offer may be
    // free.
    for (const engine::DataNode& node : list.elements())
        offers.push_back({node["sellItemNum"].asInt(1, kMaxCount), node["price"].asInt(0, kMaxCount)});
    return offers;
}

SellCoinStatus::SellCoinStatus() { bindOperation("BuyButtonClicked", [this] { BuyButtonClicked(); }); }

void SellCoinStatus::SetOffer(const Offer& offer) {
    sellItemNum = offer.sellItemNum;
    price = offer.price;
}

engine::GameObject* SellCoinStatus::vendorCanvas() {
    // A canvas once found is kept; a failed search is not, so the next press searches again.
    if (!coinVendorCanvas) coinVendorCanvas = findVendorCanvas(*this, kCanvasName);
    return coinVendorCanvas;
}

void SellCoinStatus::BuyButtonClicked() {
    CHECK_OR_RETURN(useStatus != nullptr, "SellCoinStatus needs the status to sell from");
    engine::GameObject* canvas = vendorCanvas();
    // The test comes first, so a purchase never takes the stones below 0.
    if (useStatus->playingStatus->stoneCount < price) {
        // At a price of 5, 4 stones lead here, while 5 stones buy and leave 0.
        if (canvas) canvas->setActive(false);
        if (stoneVendorCanvas) stoneVendorCanvas->setActive(true);
        return;
    }
    useStatus->CoinChange(sellItemNum);
    useStatus->StoneChange(-price);
    engine().time().timeScale = 1;
    if (audioSource && buySE) audioSource->PlayOneShot(buySE);
    if (canvas) canvas->setActive(false);
    if (nam) nam->Iikaimono();
}

void SellCoinStatus::requiredReferences(std::vector<RequiredReference>& out) const {
    // The canvases and `nam` are not listed; BuyButtonClicked tests them for null before using
    // them.
    out.insert(out.end(), {REQUIRED_REF(useStatus), REQUIRED_SOUND(audioSource), REQUIRED_SOUND(buySE)});
}

}  // namespace miru
