#pragma once
// The home screen's status holder: loads the playing record as a table does
// (without the "mikoshi" kick power rule), shows coins and stones, and credits
// the rewards handed out on the home screen, storing each at once.

#include <string>
#include <vector>

#include "items/ItemCatalogue.h"
#include "platform/scene/Component.h"
#include "platform/store/PreferenceStore.h"
#include "player/Status.h"

namespace engine {
class Text;
}

namespace miru {

class StatusManager : public engine::Component {
public:
    // Set at scene build.
    engine::Text* coinText = nullptr;
    engine::Text* stoneText = nullptr;
    Status* playingStatus;
    const Status* defaultStatus;
    engine::PreferenceStore* prefs = nullptr;
    /// Null: the game's shared catalogue.
    const ItemCatalogue* catalogue = nullptr;

    /// The item catalogue, taken when the scene starts.
    std::vector<const Item*> items;
    int hpLevel = 0;

    StatusManager();

    void Awake() override;
    void requiredReferences(std::vector<RequiredReference>& out) const override;

    /// Coins + `num`, stored and shown; no trophy check.
    void CoinAdd(int num);
    /// Stones + `num`, stored and shown; the lifetime stone total stays.
    void StoneAdd(int num);
    /// `num` more of the item, then every item count stored.
    void ItemAdd(const std::string& itemCodeName, int num);

private:
    void show();
};

}  // namespace miru
