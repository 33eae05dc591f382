#pragma once
// One slot of the table's item list: the item's icon, stars, count, power
// badge and kind colour. Pressing it picks the item for the use button and
// sets the button's label and availability; pointing at it shows the item's
// name and description.

#include <memory>
#include <string>

#include "items/Item.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace miru {

class SlotController;

class ProcessingSlot : public engine::Component {
public:
    /// The scene objects the slot writes to, found by these names.
    static constexpr const char* informationTextName = "ItemInformationTMP";
    static constexpr const char* nameTextName = "ItemNameTMP";
    static constexpr const char* effectTextName = "ItemEffectTMP";
    static constexpr const char* useTextName = "UseTextTMP";
    static constexpr const char* useButtonName = "UseButton";
    static constexpr const char* badgeHolderName = "ItemNowWorkPanel";
    static constexpr const char* seManagerName = "SEManager";
    /// The list container whose slots the press scales.
    static constexpr const char* containerName = "Main";
    static constexpr float pickedScale = 1.1f;

    /// The background colour of a slot by the item's kind.
    static engine::Color KindColor(Item::KindOfItem kind);

    /// What the use button says and whether it may be pressed for an item.
    struct UseState {
        std::string label;
        std::string suffix;  ///< after the description, e.g. " (回復：20)"
        bool allowed = false;
    };
    /// `bigWin`: the slot is in its big-win mode; `effectRunning`: an item
    /// effect runs or a badge exists.
    static UseState UseButtonState(const Item& item, bool japanese, bool bigWin, bool effectRunning);

    const Item* myItemData = nullptr;
    int itemNum = 0;
    bool wasGottenOnce = false;
    std::shared_ptr<const engine::AudioClip> clickSE;

    /// Shows the item on the slot.
    void SetItemData(const Item& item, int count, bool gottenOnce);

    void requiredReferences(std::vector<RequiredReference>& out) const override;

    void Start() override;

    /// The slot was pressed.
    void ClickItem();
    /// The pointer came over the slot.
    void MouseOver();
    void MouseExit() {}

private:
    void findScene();

    bool found_ = false;
    engine::Text* informationText_ = nullptr;
    engine::Text* nameText_ = nullptr;
    engine::Text* effectText_ = nullptr;
    engine::Text* useText_ = nullptr;
    engine::Button* useButton_ = nullptr;
    engine::GameObject* badgeHolder_ = nullptr;
    SlotController* sc_ = nullptr;
    engine::AudioSource* seSource_ = nullptr;
};

}  // namespace miru
