/*
 * Turns one gate event into one thrown piece: the type picks a template, which the pool spawns
 * near the bonus point and which then gets its mass and velocity. The bonus point is looked up
 * only in Start, so an event that comes before it spawns nothing.
 */
#include "table/ItemFromGate.h"

#include "platform/core/Logger.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpawnPool.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace miru {

void ItemFromGate::Start() {
    if (pool == nullptr)
        if (engine::GameObject* o = scene().find("CoinPool")) pool = o->getComponent<engine::SpawnPool>();
    bonusPoint_ = scene().find(bonusPointName);
    if (bonusPoint_ == nullptr) LOG_ERROR("ItemFromGate: no scene object ", bonusPointName);
}

engine::GameObject* ItemFromGate::CapsuleFor(int roll) const {
    // The tests must stay in ascending order: a roll of 3 also passes the next one and would turn
    // rare if that came first. Rolls 6 to 8 stop there; 9 and 10 fall through.
    if (roll <= 5) return capsuleTemplate_Normal;
    if (roll <= 8) return capsuleTemplate_Rare;
    return capsuleTemplate_SuperRare;
}

void ItemFromGate::OnItemFromGate(ItemType type) {
    engine::GameObject* piece = nullptr;
    engine::Vec3 scale{1, 1, 1};
    if (type == ItemType::Stone) {
        piece = stoneTemplate;
        scale = {0.5f, 0.5f, 0.8f};
    } else if (type == ItemType::Capsule) {
        piece = CapsuleFor(engine::Random::Range(0, 11));
    } else {
        // The three coin types spawn nothing here.
        return;
    }
    // Also covers a template left unset for the drawn rarity.
    if (piece == nullptr || pool == nullptr || bonusPoint_ == nullptr) return;
    // Each axis shifts by up to 0.1 on its own, so successive pieces rarely start at the same
    // point.
    const engine::Vec3 at = bonusPoint_->transform().position() +
                            engine::Vec3{engine::Random::Range(-0.1f, 0.1f), engine::Random::Range(-0.1f, 0.1f),
                                         engine::Random::Range(-0.1f, 0.1f)};
    engine::GameObject& body = pool->Spawn(*piece, at, bonusPoint_->transform().rotation(), scale, spawnPool);
    // A piece without a rigid body still appears, but gets no push.
    if (auto* rb = body.getComponent<engine::Rigidbody>()) {
        rb->setMass(3);
        rb->setVelocity({0, 0, -10});
    }
}

}  // namespace miru
