#pragma once
// An offer of the skill vendor: `sellItemNum` bridge or push stocks, or
// `sellItemNum` of an item, for `price` stones. With too few stones the player
// is sent to the stone vendor instead. A purchase counts for the purchase
// counter and the purchase mission, closes the vendor and resumes the table.
// The item count is added to the inventory directly (no trophy check, no
// "mikoshi" rule) and stored by the save of the stone change.

#include <memory>
#include <string>
#include <vector>

#include "platform/data/DataLoader.h"
#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace engine

namespace miru {

class ItemCatalogue;
class NekoAnimationManager;
class UseStatus;

class SellItemStatus : public engine::Component {
public:
    enum class SellItemType : int { Skill = 0, Item = 1 };

    static constexpr const char* kCanvasName = "SkillVendorCanvas";
    static constexpr const char* kOffersFile = "shops/SkillVendor.json";
    // The skills for sale, as `sellItemName` names them.
    static constexpr const char* kBridge = "bridge";
    static constexpr const char* kPush = "push";
    /// The purchase mission.
    static constexpr int kBuyMissionId = 4;

    struct Offer {
        SellItemType sellItemType = SellItemType::Skill;
        std::string sellItemName;
        int sellItemNum = 0;
        int price = 0;
    };
    /// The offers of kOffersFile, in file order; item codes must be in `catalogue`.
    static std::vector<Offer> LoadOffers(const engine::DataLoader& loader, const ItemCatalogue& catalogue);
    /// The offers of a table {"offers": [{"sellItemType": "Skill"|"Item",
    /// "sellItemName": ..., "sellItemNum": n, "price": p}, ...]}.
    static std::vector<Offer> ReadOffers(const engine::DataTable& table, const ItemCatalogue& catalogue);

    // Set at scene build.
    SellItemType sellItemType = SellItemType::Skill;
    /// Skill: "bridge" or "push" (another name gives nothing). Item: an item code.
    std::string sellItemName;
    int sellItemNum = 0;
    int price = 0;
    engine::GameObject* stoneVendorCanvas = nullptr;
    /// The vendor screen; found by kCanvasName (above the button first) when left null.
    engine::GameObject* skillVendorCanvas = nullptr;
    UseStatus* useStatus = nullptr;
    engine::AudioSource* audioSource = nullptr;
    std::shared_ptr<const engine::AudioClip> buySE;

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    NekoAnimationManager* nam = nullptr;

    SellItemStatus();

    void SetOffer(const Offer& offer);
    /// Bound to the offer's button.
    void BuyButtonClicked();

private:
    engine::GameObject* vendorCanvas();
    void give();
};

}  // namespace miru
