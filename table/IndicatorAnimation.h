#pragma once
// Slides the table's indicators in from the sides, and grows the slot, once
// Miru's entry animation ends. When the table opens they wait off screen.

#include <vector>

#include "platform/scene/Component.h"

namespace engine {
class GameObject;
}

namespace miru {

class IndicatorAnimation : public engine::Component {
public:
    /// How far the indicators wait off screen.
    static constexpr float disp = 450.0f;
    static constexpr float slideSeconds = 1.6f;
    static constexpr float slotSeconds = 1.5f;
    static constexpr float slotScale = 2.5f;

    // Left group.
    engine::GameObject* coinCount = nullptr;
    engine::GameObject* stoneCount = nullptr;
    engine::GameObject* ballGage = nullptr;
    engine::GameObject* homeButton = nullptr;
    engine::GameObject* musicButton = nullptr;
    engine::GameObject* HPGage = nullptr;
    engine::GameObject* itemButton = nullptr;
    // Right group.
    engine::GameObject* kickButton = nullptr;
    engine::GameObject* bridgeButton = nullptr;
    engine::GameObject* pushButton = nullptr;
    engine::GameObject* shopIcon = nullptr;
    engine::GameObject* slot = nullptr;

    IndicatorAnimation();

    void Start() override;
    /// The event at the end of Miru's table entry.
    void OnMiruAnimationComplete();

private:
    std::vector<engine::GameObject*> left() const;
    std::vector<engine::GameObject*> right() const;
};

}  // namespace miru
