#pragma once
// An offer of the coin vendor: `sellItemNum` coins for `price` stones. With
// too few stones the player is sent to the stone vendor instead; a purchase
// closes the vendor and resumes the table. Buying coins counts neither as a
// purchase nor for the purchase mission.

#include <memory>
#include <vector>

#include "platform/data/DataLoader.h"
#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace engine

namespace miru {

class NekoAnimationManager;
class UseStatus;

class SellCoinStatus : public engine::Component {
public:
    static constexpr const char* kCanvasName = "CoinVendorCanvas";
    /// The coin vendor's offers, under the data folder.
    static constexpr const char* kOffersFile = "shops/CoinVendor.json";

    struct Offer {
        int sellItemNum = 0;
        int price = 0;
    };
    /// The offers of kOffersFile, in file order.
    static std::vector<Offer> LoadOffers(const engine::DataLoader& loader);
    /// The offers of a table {"offers": [{"sellItemNum": n, "price": p}, ...]}.
    static std::vector<Offer> ReadOffers(const engine::DataTable& table);

    // Set at scene build.
    int sellItemNum = 0;  ///< coins given
    int price = 0;        ///< stones taken
    engine::GameObject* stoneVendorCanvas = nullptr;
    /// The vendor screen; found by kCanvasName (above the button first) when left null.
    engine::GameObject* coinVendorCanvas = nullptr;
    UseStatus* useStatus = nullptr;
    engine::AudioSource* audioSource = nullptr;
    std::shared_ptr<const engine::AudioClip> buySE;

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    NekoAnimationManager* nam = nullptr;

    SellCoinStatus();

    void SetOffer(const Offer& offer);
    /// Bound to the offer's button.
    void BuyButtonClicked();

private:
    engine::GameObject* vendorCanvas();
};

}  // namespace miru
