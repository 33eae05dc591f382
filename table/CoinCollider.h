#pragma once
// The clink of a coin: when a coin body starts to touch another body while
// it moves up or down faster than 1 unit per second, it plays its own clink.
// The speed is the coin's own as it hit: the one it had before the physics
// step that brought the touch (the step itself has already stopped it).

#include <memory>

#include "platform/physics/PhysicsListener.h"
#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioEngine;
class AudioSource;
class Rigidbody;
}  // namespace engine

namespace miru {

class CoinCollider : public engine::Component, public engine::PhysicsListener {
public:
    static constexpr float clinkSpeed = 1.0f;

    /// Where the coin's own source plays; none: silent.
    engine::AudioEngine* audio = nullptr;
    std::shared_ptr<const engine::AudioClip> clink;
    /// The coin's own source, made when the coin wakes.
    std::unique_ptr<engine::AudioSource> audioSource;
    /// Clinks played so far (for tests and diagnostics).
    int clinks = 0;

    CoinCollider();
    CoinCollider(const CoinCollider& other);
    ~CoinCollider() override;

    std::unique_ptr<engine::Component> clone() const override;
    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Rigidbody* rb_ = nullptr;
    float verticalSpeedBeforeStep_ = 0;
};

}  // namespace miru
