#pragma once
// One item of the catalogue: its kind, rarity, strength and texts. Items are
// data; the game never creates or changes one while it runs.

#include <string>

namespace miru {

class Item {
public:
    /// What using the item does.
    enum class KindOfItem : int {
        Normal = 0,  ///< special: thrown to Miru, its effect chosen by its code
        Food = 1,    ///< eaten: `power` HP restored
        Drink = 2,   ///< drunk: `power` kick energy restored
        Weapon = 3,  ///< equipped: kick power + `power` tenths
        Gold = 4,    ///< sold: `power` coins
    };

    KindOfItem kindOfItem = KindOfItem::Normal;
    std::string icon;  ///< sprite name
    int level = 0;     ///< rarity in stars, 1 to 4; 0 shows no star
    int HPExp = 0;     ///< HP experience when presented in the room
    int LoveExp = 0;   ///< affection experience when presented
    std::string itemCodeName;
    std::string itemName;
    std::string itemNameEn;
    std::string information;
    std::string informationEn;
    int power = 0;
    std::string itemEffect;
    std::string itemEffectEn;

    KindOfItem GetKindOfItem() const { return kindOfItem; }
    const std::string& GetIcon() const { return icon; }
    int GetLevel() const { return level; }
    int GetHPExp() const { return HPExp; }
    int GetLoveExp() const { return LoveExp; }
    const std::string& GetItemCodeName() const { return itemCodeName; }
    int GetPower() const { return power; }

    // The texts in the device's language at the moment they are asked for.
    const std::string& GetItemName() const { return GetItemName(deviceIsJapanese()); }
    const std::string& GetInformation() const { return GetInformation(deviceIsJapanese()); }
    const std::string& GetItemEffect() const { return GetItemEffect(deviceIsJapanese()); }
    const std::string& GetItemName(bool japanese) const { return japanese ? itemName : itemNameEn; }
    const std::string& GetInformation(bool japanese) const { return japanese ? information : informationEn; }
    const std::string& GetItemEffect(bool japanese) const { return japanese ? itemEffect : itemEffectEn; }

    /// "Normal", "Food", "Drink", "Weapon", "Gold".
    static const char* kindName(KindOfItem kind);

private:
    static bool deviceIsJapanese();
};

}  // namespace miru
