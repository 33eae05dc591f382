#pragma once
// The table scenes' owner of the playing status record. When a table opens it
// resets the record from the default record and loads the saved one; every
// change the table makes goes through an operation here, which applies it,
// lets Miru react, asks the trophy checks, refreshes the display and saves.

#include "items/ItemCatalogue.h"
#include "items/KickPowerChanger.h"
#include "platform/scene/Component.h"
#include "platform/store/PreferenceStore.h"
#include "player/Status.h"

namespace miru {

class NekoAnimationManager;
class ShowStatus;
class TrophyManager;

class UseStatus : public engine::Component, public KickPowerChanger {
public:
    /// Coins below this make Miru sweat.
    static constexpr int kAseCoin = 50;

    // Set at scene build.
    Status* playingStatus;
    const Status* defaultStatus;
    engine::PreferenceStore* prefs = nullptr;
    ShowStatus* sStatus = nullptr;
    TrophyManager* tm = nullptr;
    NekoAnimationManager* nekoAni = nullptr;
    /// Null: the game's shared catalogue.
    const ItemCatalogue* catalogue = nullptr;

    int aseCoin = kAseCoin;
    /// The HP level, read when the scene starts.
    int hpLevel = 0;

    UseStatus();

    /// Before any component of the scene starts: the record becomes the
    /// default record (HP raised by the HP level), then the saved record
    /// when there is one.
    void Awake() override;
    void requiredReferences(std::vector<RequiredReference>& out) const override;

    void CoinChange(int add);
    void StoneChange(int add);
    void RoleCountChange(bool isReset);
    void AtariCountChange(bool isReset);
    void HPChange(int add, bool isReset);
    void KickEnergyChange(int add, bool isReset);
    void KickPowerChange(float value, bool isReset) override;
    void BridgeStockChange(int add, bool isReset);
    void PushStockChange(int add, bool isReset);
    void MaxComboChange(int value);
    /// Counted and trophy-checked, but saved only by the next change that saves.
    void BuyCountChange();
    void PlayCountChange();
    /// Reads the saved record.
    void Load();

private:
    void displayAndSave();
    const ItemCatalogue& itemCatalogue() const;
};

}  // namespace miru
