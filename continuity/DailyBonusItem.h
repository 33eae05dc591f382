#pragma once
// One day of the 30-day login bonus: what is given and how many.

#include <string>

namespace miru {

struct DailyBonusItem {
    enum class ItemType : int { Coin = 0, Stone = 1, Bridge = 2, Push = 3, Item = 4 };
    /// The tile's background; the screen does not tint the tiles by it.
    enum class ItemBGColor : int { Normal = 0, Pink = 1, Gold = 2 };

    ItemType itemType = ItemType::Coin;
    ItemBGColor itemBGColor = ItemBGColor::Normal;
    /// The catalogue code of an Item entry; empty otherwise.
    std::string itemCode;
    int itemNum = 0;
};

}  // namespace miru
