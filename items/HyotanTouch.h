#pragma once
// The gourd pickup ("hyotan"): while it is on, a tap on a piece of the table
// (found by a ray from the main camera) fades the piece out and hands it to
// the front collector as if it had fallen in, so coins are paid and stones
// and capsules collected. One piece at a time; taps during a fade are ignored.

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider;
class Material;
}  // namespace engine

namespace miru {

class CandyDestroer;

class HyotanTouch : public engine::Component {
public:
    /// The pieces the gourd picks; any other tag is ignored.
    static bool IsPickable(const std::string& tag);
    static constexpr float fadeSeconds = 0.3f;
    static constexpr float rayLength = 200.0f;

    bool isHyotan = false;
    bool nowDestroyProcess = false;
    /// The piece being picked, or null.
    engine::Collider* nowDestroyingCollider = nullptr;
    engine::RaycastHit _hit;
    engine::Color cBuf;
    std::shared_ptr<const engine::AudioClip> se;
    engine::AudioSource* seSource = nullptr;
    /// The collector that receives the picked pieces.
    CandyDestroer* cd = nullptr;

    /// Pieces handed to the collector since the scene started.
    int picked = 0;

    void HyotanStart();
    void HyotanEnd();

    void requiredReferences(std::vector<RequiredReference>& out) const override;

    void Update() override;

private:
    void pick(engine::Collider& piece);
    void finish();

    // What the fade's callbacks report; shared with them, so a callback that
    // outlives this component touches nothing freed.
    struct Fade {
        bool done = false;
        bool completed = false;  ///< false when done: the piece was destroyed first
    };
    std::shared_ptr<Fade> fade_;
    engine::Material* material_ = nullptr;
};

}  // namespace miru
