#pragma once
// The table's item keeper: the catalogue list of this scene (which the item
// list may sort), item gains with their save, trophy check and "mikoshi" rule,
// and the look-ups by code, name and index.

#include <string>
#include <string_view>
#include <vector>

#include "items/ItemCatalogue.h"
#include "platform/scene/Component.h"

namespace miru {

class KickPowerChanger;
class StatusDisplay;
class TrophyManager;
struct Status;

class ItemManager : public engine::Component {
public:
    /// Tries of the random draw before it falls back to the first item.
    static constexpr int kRandomTries = 100;

    // Set at scene build. `catalogue` null means the game's shared catalogue.
    const ItemCatalogue* catalogue = nullptr;
    Status* status;  ///< the playing record unless a scene sets another
    StatusDisplay* sStatus = nullptr;
    KickPowerChanger* useStatus = nullptr;
    TrophyManager* tm = nullptr;

    /// The catalogue in this scene's order: load order until a sort button of
    /// the item list reorders it for the rest of the scene.
    std::vector<const Item*> items;

    ItemManager();

    /// Loads the catalogue list, before any component of the scene starts.
    void Awake() override;

    /// +1 of the catalogue item at `index` in the current order.
    void AddItem(int index);
    /// Adds `count` (may be negative) of `item`.
    void AddItemByItem(const Item& item, int count);
    /// +1 of a random item of `level`; the item gained.
    const Item* GetRandomItemAndAdd(int level);
    int GetItemNum(const Item& item) const;
    const Item* GetItemByCodeName(std::string_view itemCodeName) const;
    /// The first item whose name in the device's language is `name`.
    const Item* GetItemByName(std::string_view name) const;
    const Item* GetItemByNo(int index) const;
    /// While the kick power is below 1.5 and a "mikoshi" is held, the power
    /// returns to its base, which is then 1.5.
    void MikoshiProc();

private:
    void saveStatus();
    void checkItemTrophies();
};

}  // namespace miru
