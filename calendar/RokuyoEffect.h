#pragma once
// The tomobiki copy effect: an animation event may ask for one more copy of a
// table piece, made 0.3 s later where the original lies. Nothing in the game
// calls it; the fields are scene settings kept for the effect's artwork.

#include <cstdint>

#include "platform/scene/Component.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace miru {

class RokuyoEffect : public engine::Component {
public:
    engine::GameObject* spawnPool = nullptr;
    engine::Material* coinMaterial = nullptr;
    engine::Material* friendMaterial = nullptr;
    static constexpr float force = 80.0f;
    static constexpr float magMinDistance = 100.0f;
    static constexpr double copyDelay = 0.3;

    /// Binds "TomobikiEffect" (its text argument: the path of the object to copy).
    RokuyoEffect();

    /// 0.3 s of game time later, one copy of `obj` under the same parent with the
    /// same placement. Nothing happens when `obj` is gone by then.
    void TomobikiEffect(engine::GameObject& obj);

private:
    engine::Routine CopyLater(uint64_t id);
};

}  // namespace miru
