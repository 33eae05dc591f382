#pragma once
// The gates beside the slot that throw out the capsules and stones of a slot
// win. The slot adds events to the gate opening; each calls OnItemFromGate.

#include "platform/scene/Component.h"

namespace engine {
class GameObject;
class SpawnPool;
}  // namespace engine

namespace miru {

class ItemFromGate : public engine::Component {
public:
    enum class ItemType : int { Capsule = 0, BigCoin = 1, Coin5 = 2, Coin10 = 3, Stone = 4 };
    /// Where thrown pieces appear.
    static constexpr const char* bonusPointName = "BonusPoint";

    engine::GameObject* capsuleTemplate_SuperRare = nullptr;
    engine::GameObject* capsuleTemplate_Rare = nullptr;
    engine::GameObject* capsuleTemplate_Normal = nullptr;
    engine::GameObject* stoneTemplate = nullptr;
    /// Parent of the spawned bodies.
    engine::GameObject* spawnPool = nullptr;
    /// The pool "CoinPool"; found by name when the gate starts if not set.
    engine::SpawnPool* pool = nullptr;

    void Start() override;

    void OnItemFromGate(ItemType type);
    /// The capsule for a draw in [0, 11): normal 6 in 11, rare 3, super-rare 2.
    engine::GameObject* CapsuleFor(int roll) const;

private:
    engine::GameObject* bonusPoint_ = nullptr;
};

}  // namespace miru
