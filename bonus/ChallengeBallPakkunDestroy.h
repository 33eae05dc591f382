#pragma once
// The multiplier gate of the lucky-chance board, between the chomping jaws.
// A challenge ball that passes through it (counted when it leaves the area)
// multiplies every label's bonus by `bonusMultiplier`; copies of the gate's
// label fly to the eight labels and the gate's label spins.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/physics/PhysicsListener.h"
#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class ParticleSystem;
class Text;
}  // namespace engine

namespace miru {

class LuckyChance;
class LuckyPakkun;

class ChallengeBallPakkunDestroy : public engine::Component, public engine::PhysicsListener {
public:
    LuckyChance* lc = nullptr;
    engine::AudioSource* se = nullptr;
    std::shared_ptr<const engine::AudioClip> destroySE;

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    int bonusMultiplier = 2;
    LuckyPakkun* lpL = nullptr;
    LuckyPakkun* lpR = nullptr;
    /// The gate's multiplier label (an interface text).
    engine::Text* bonusText = nullptr;
    /// Burst where the ball passed (optional: the board may have none).
    engine::ParticleSystem* effect = nullptr;
    /// The parent of the flying label copies, and the eight labels they fly to.
    engine::GameObject* coinGetParent = nullptr;
    std::array<engine::GameObject*, 8> lowerBonusTextObjs{};
    /// The id of the last ball this gate counted; 0 for none.
    uint64_t nowCheckedBall = 0;
    bool isRotate = false;

    void OnTriggerExit(engine::Collider& other) override;

    /// Balls counted since the scene started.
    int passes() const { return passes_; }

private:
    void flyLabels();
    int passes_ = 0;
};

}  // namespace miru
