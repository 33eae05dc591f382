#pragma once
// An offer of the stone vendor. The rewarded offer starts the advertisement;
// the stone it earns is granted by the table controller when the view is
// reported complete. Any other offer only plays its sound.

#include <memory>
#include <vector>

#include "platform/data/DataLoader.h"
#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace miru {

class AdInterstitial;
class NekoAnimationManager;
class UseStatus;

class SellStoneStatus : public engine::Component {
public:
    static constexpr const char* kOffersFile = "shops/StoneVendor.json";

    struct Offer {
        bool isReward = false;
        int sellItemNum = 0;
    };
    /// The offers of kOffersFile, in file order.
    static std::vector<Offer> LoadOffers(const engine::DataLoader& loader);
    /// The offers of a table {"offers": [{"isReward": b, "sellItemNum": n}, ...]}.
    static std::vector<Offer> ReadOffers(const engine::DataTable& table);

    // Set at scene build.
    /// This offer is the rewarded advertisement.
    bool isReward = false;
    /// Stones the offer stands for (the advertisement's reward is granted by the table).
    int sellItemNum = 0;
    UseStatus* useStatus = nullptr;
    engine::AudioSource* audioSource = nullptr;
    std::shared_ptr<const engine::AudioClip> buySE;

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    NekoAnimationManager* nam = nullptr;
    /// The scene's advertisement; found in the scene when left null.
    AdInterstitial* adInterstitial = nullptr;

    SellStoneStatus();

    void SetOffer(const Offer& offer);
    /// Bound to the offer's button.
    void BuyButtonClicked();
};

}  // namespace miru
