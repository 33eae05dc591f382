#pragma once
// The table's item list: whenever it is shown it builds one slot per held
// item (count above 0) in the catalogue's current order, laid out in a grid
// under its container, and destroys them when it is hidden. Four sort buttons
// reorder the scene's catalogue list (so the order stays for the rest of the
// visit) by stars, kind, power or count: one shared direction flag makes the
// first press of any of them sort descending and each press flip it. The
// slot under the pointer shows its item's name and description.

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class GameObject;
}  // namespace engine

namespace miru {

class Item;
class ItemManager;
class ProcessingSlot;
struct Status;

class CreateSlot : public engine::Component {
public:
    /// The slot template (inactive, outside the container) and the container "Main".
    engine::GameObject* slot = nullptr;
    engine::GameObject* container = nullptr;
    ItemManager* itemManager = nullptr;
    Status* status;
    bool upSort = true;
    std::shared_ptr<const engine::AudioClip> clickSE;
    /// The grid: slots per row, the distance between slot centres, and the
    /// centre of the first slot in the container.
    int columns = 8;
    engine::Vec2 cell{72, 72};
    engine::Vec2 first{-252, 250};

    CreateSlot();

    void requiredReferences(std::vector<RequiredReference>& out) const override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void ListSortStar();
    void ListSortType();
    void ListSortPower();
    void ListSortAmount();

    /// The slots built at the last showing.
    const std::vector<ProcessingSlot*>& slots() const { return slots_; }

private:
    void build();
    void clear();
    template <typename Key>
    void sortBy(Key key);

    std::vector<ProcessingSlot*> slots_;
    ProcessingSlot* hovered_ = nullptr;
};

}  // namespace miru
