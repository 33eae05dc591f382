#include "table/CoinCollider.h"

#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace miru {

CoinCollider::CoinCollider() = default;

// A copy (a pooled coin) gets a source of its own when it wakes.
CoinCollider::CoinCollider(const CoinCollider& other)
    : engine::Component(other), engine::PhysicsListener(other), audio(other.audio), clink(other.clink) {}

CoinCollider::~CoinCollider() = default;

std::unique_ptr<engine::Component> CoinCollider::clone() const { return std::make_unique<CoinCollider>(*this); }

void CoinCollider::Awake() {
    rb_ = gameObject().getComponent<engine::Rigidbody>();
    if (audio && clink && !audioSource) {
        audioSource = std::make_unique<engine::AudioSource>(*audio);
        audioSource->setClip(clink);
    }
}

// Components step before the world does, so this is the speed the step starts from.
void CoinCollider::FixedUpdate() {
    if (rb_) verticalSpeedBeforeStep_ = rb_->velocity().y;
}

void CoinCollider::OnCollisionEnter(const engine::Collision& /*collision*/) {
    if (std::fabs(verticalSpeedBeforeStep_) <= clinkSpeed) return;
    ++clinks;
    if (audioSource) audioSource->Play();
}

void CoinCollider::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_SOUND(clink)});
}

}  // namespace miru
