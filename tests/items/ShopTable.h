#pragma once
// A headless table with the real status components (TableStatusScene) and
// the three vendor screens: the coin and skill vendors with one offer button
// each, and the stone vendor. The coin vendor starts open with the table
// paused, as the table controller opens a vendor. The buy sound plays on a
// recording back end; Miru's purchase reaction is counted.

#include <memory>
#include <string>

#include "companion/NekoAnimationManager.h"
#include "items/SellCoinStatus.h"
#include "items/SellItemStatus.h"
#include "items/SellStoneStatus.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/data/DataTable.h"
#include "tests/player/TableStatusScene.h"
#include "tests/support/MiruStandIn.h"

namespace items_test {

class PleasedNeko : public testing_support::MiruStandIn {
public:
    int iikaimono = 0;
    void Iikaimono() override { ++iikaimono; }
};

class ShopTable {
    engine::NullAudioBackend backend_;  // outlives the engine's audio system

public:
    player_test::TableStatusScene t;
    std::unique_ptr<engine::AudioSource> source;
    PleasedNeko* nam = nullptr;
    engine::GameObject* coinVendor = nullptr;
    engine::GameObject* skillVendor = nullptr;
    engine::GameObject* stoneVendor = nullptr;
    miru::SellCoinStatus* coinOffer = nullptr;
    miru::SellItemStatus* skillOffer = nullptr;
    miru::SellStoneStatus* stoneOffer = nullptr;

    ShopTable() {
        auto& audio = t.game.engine().addSubsystem<engine::AudioSystem>();
        audio.attach(backend_);
        source = std::make_unique<engine::AudioSource>(audio.audio());
        t.open();
        engine::Scene& s = *t.game.engine().sceneByName("GameMain");
        nam = &s.createObject("Reactions").addComponent<PleasedNeko>();
        auto buySE = std::make_shared<engine::AudioClip>("buySE", std::vector<float>(441, 0.1f));

        stoneVendor = &s.createObject("StoneVendorCanvas");
        stoneOffer = &stoneVendor->createChild("RewardOffer").addComponent<miru::SellStoneStatus>();
        wire(*stoneOffer, buySE);
        stoneVendor->setActive(false);

        coinVendor = &s.createObject(miru::SellCoinStatus::kCanvasName);
        coinOffer = &coinVendor->createChild("Offer").addComponent<miru::SellCoinStatus>();
        wire(*coinOffer, buySE);
        coinOffer->stoneVendorCanvas = stoneVendor;

        skillVendor = &s.createObject(miru::SellItemStatus::kCanvasName);
        skillOffer = &skillVendor->createChild("Offer").addComponent<miru::SellItemStatus>();
        wire(*skillOffer, buySE);
        skillOffer->stoneVendorCanvas = stoneVendor;
        skillVendor->setActive(false);

        t.game.engine().time().timeScale = 0;
        t.game.step();
        t.trophies->checks.clear();
        backend_.clearStarts();
    }

    miru::Status& status() { return t.status(); }
    engine::PreferenceStore& store() { return t.store(); }
    float timeScale() { return t.game.engine().time().timeScale; }
    int buySounds() const { return static_cast<int>(backend_.starts().size()); }

    static engine::DataTable table(const std::string& json) { return engine::DataTable::parse(json, "offers.json"); }

private:
    template <typename Offer>
    void wire(Offer& offer, const std::shared_ptr<const engine::AudioClip>& buySE) {
        offer.useStatus = t.use;
        offer.audioSource = source.get();
        offer.buySE = buySE;
        offer.nam = nam;
    }
};

}  // namespace items_test
