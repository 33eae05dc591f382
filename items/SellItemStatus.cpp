/*
 * Reads the skill vendor's offers, checks their names, and sells one when its button is pressed.
 * Names are checked while the table is read, against the two skill constants or the item
 * catalogue, so that give() can later pick its branch by comparing plain strings. BuyButtonClicked
 * first compares the stones with the price, then calls give(), and only afterwards takes the
 * stones and reports the purchase to the counter and the mission.
 */
#include "items/SellItemStatus.h"

#include "companion/NekoAnimationManager.h"
#include "items/Inventory.h"
#include "items/ItemCatalogue.h"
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
#include "progression/MissionManager.h"

namespace miru {

namespace {
constexpr int kMaxCount = 1000000;
}  // namespace

std::vector<SellItemStatus::Offer> SellItemStatus::LoadOffers(const engine::DataLoader& loader,
                                                              const ItemCatalogue& catalogue) {
    return ReadOffers(loader.load(kOffersFile), catalogue);
}

std::vector<SellItemStatus::Offer> SellItemStatus::ReadOffers(const engine::DataTable& table,
                                                              const ItemCatalogue& catalogue) {
    const engine::DataNode list = table.root()["offers"];
    if (!list.isArray()) list.fail("expected an array of offers");
    std::vector<Offer> offers;
    for (const engine::DataNode& node : list.elements()) {
        Offer offer;
        // The node is kept beside its text so that a failure is raised on this field and not on
        // the whole offer.
        const engine::DataNode type = node["sellItemType"];
        const std::string typeName = type.asString();
        if (typeName == "Skill") offer.sellItemType = SellItemType::Skill;
        else if (typeName == "Item") offer.sellItemType = SellItemType::Item;
        else type.fail("unknown offer type \"" + typeName + "\" (Skill or Item)");

        const engine::DataNode name = node["sellItemName"];
        offer.sellItemName = name.asString();
        // The two kinds of offer have separate sets of names: an item code is no valid skill, and
        // "bridge" passes as an item only if the catalogue has that code.
        if (offer.sellItemType == SellItemType::Skill && offer.sellItemName != kBridge && offer.sellItemName != kPush)
            name.fail("unknown skill \"" + offer.sellItemName + "\" (bridge or push)");
        if (offer.sellItemType == SellItemType::Item && catalogue.find(offer.sellItemName) == nullptr)
            name.fail("no item with the code \"" + offer.sellItemName + "\" in the catalogue");

        offer.sellItemNum = node["sellItemNum"].asInt(1, kMaxCount);
        offer.price = node["price"].asInt(0, kMaxCount);
        offers.push_back(std::move(offer));
    }
    return offers;
}

SellItemStatus::SellItemStatus() { bindOperation("BuyButtonClicked", [this] { BuyButtonClicked(); }); }

void SellItemStatus::SetOffer(const Offer& offer) {
    sellItemType = offer.sellItemType;
    sellItemName = offer.sellItemName;
    sellItemNum = offer.sellItemNum;
    price = offer.price;
}

engine::GameObject* SellItemStatus::vendorCanvas() {
    if (!skillVendorCanvas) skillVendorCanvas = findVendorCanvas(*this, kCanvasName);
    return skillVendorCanvas;
}

// Hands over the goods without looking at the price, so the caller must have compared the stones
// first. Items go into the inventory record itself, skills through the status object.
void SellItemStatus::give() {
    if (sellItemType == SellItemType::Item) {
        Inventory::Add(useStatus->playingStatus->itemNum, sellItemName, sellItemNum);
    } else if (sellItemName == kBridge) {
        // Stock only: a bridge cooling down keeps its cool time.
        useStatus->BridgeStockChange(sellItemNum, false);
    } else if (sellItemName == kPush) {
        useStatus->PushStockChange(sellItemNum, false);
    } else {
        // Meant for a name written straight into the field, which skips the checks of ReadOffers.
        LOG_WARN(gameObject().path(), ": no skill named \"", sellItemName, "\" to sell");
    }
}

void SellItemStatus::BuyButtonClicked() {
    CHECK_OR_RETURN(useStatus != nullptr, "SellItemStatus needs the status to sell from");
    engine::GameObject* canvas = vendorCanvas();
    // The test comes first, so a purchase never takes the stones below 0.
    if (useStatus->playingStatus->stoneCount < price) {
        // Nothing has been given, taken or counted at this point, and the time scale is left as it
        // was.
        if (canvas) canvas->setActive(false);
        if (stoneVendorCanvas) stoneVendorCanvas->setActive(true);
        return;
    }
    // Comes before the stone change because the save made there is what stores an added item
    // count.
    give();
    useStatus->StoneChange(-price);
    useStatus->BuyCountChange();
    // Without a mission manager the purchase still goes through; just the mission is not reported.
    if (MissionManager* missions = MissionManager::Instance()) missions->DirectMissionComplete(kBuyMissionId);
    engine().time().timeScale = 1;
    if (audioSource && buySE) audioSource->PlayOneShot(buySE);
    if (canvas) canvas->setActive(false);
    if (nam) nam->Iikaimono();
}

void SellItemStatus::requiredReferences(std::vector<RequiredReference>& out) const {
    // These are the references a sale is expected to have; the canvases and `nam` may stay null,
    // and BuyButtonClicked then skips their steps.
    out.insert(out.end(), {REQUIRED_REF(useStatus), REQUIRED_SOUND(audioSource), REQUIRED_SOUND(buySE)});
}

}  // namespace miru
