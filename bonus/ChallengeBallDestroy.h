#pragma once
// A pocket of the lucky-chance board. A challenge ball resting in it is taken
// once (the last ball taken is shared by all pockets, so a ball touching two
// pockets still pays once), and its label's bonus is awarded.

#include <cstdint>
#include <memory>

#include "platform/physics/PhysicsListener.h"
#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace miru {

class LuckyChance;

class ChallengeBallDestroy : public engine::Component, public engine::PhysicsListener {
public:
    /// The id of the last ball any pocket took; 0 for none.
    static inline uint64_t nowCheckedBall = 0;
    static void resetForTests() { nowCheckedBall = 0; }

    LuckyChance* lc = nullptr;
    engine::AudioSource* se = nullptr;
    std::shared_ptr<const engine::AudioClip> destroySE;

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    /// The label this pocket pays, 0..7.
    int i = 0;

    void OnTriggerEnter(engine::Collider& other) override { take(other); }
    void OnTriggerStay(engine::Collider& other) override { take(other); }

private:
    void take(engine::Collider& other);
};

}  // namespace miru
