#pragma once
// The machine's animated fixtures: the bridge (two rails that rise along the
// open sides of the front field so that coins are guided past the gutters),
// the push plate (a bar that slides out of the pusher plate and sweeps the
// field once) and the two lanterns that flash while the reels turn. Each is an
// animator state machine whose resting state is "Default"; the machine poses
// the rails, the bar and the lantern glow from their states after they advance.

#include <memory>
#include <vector>

#include "platform/scene/Component.h"

namespace engine {
class AnimatorComponent;
class AudioClip;
class AudioSource;
class Material;
class Transform;
}  // namespace engine

namespace miru {

class CoinMachineAnimationManager : public engine::Component {
public:
    /// The bridge stays up this long, then comes down by itself.
    static constexpr float bridgeUpSeconds = 60.0f;

    // Set at scene build: the state machines and the sounds.
    engine::AnimatorComponent* chochinFlushL = nullptr;
    engine::AnimatorComponent* chochinFlushR = nullptr;
    engine::AnimatorComponent* rankan = nullptr;
    engine::AnimatorComponent* pusher = nullptr;
    engine::AudioSource* aSource = nullptr;
    std::shared_ptr<const engine::AudioClip> bridgeSE;
    std::shared_ptr<const engine::AudioClip> pushSE;

    // What the states move. All are required (the machine turns off at start,
    // with a report, and refuses its operations) but the rails, which a
    // machine without a bridge may lack.
    /// The bridge's rails, moved between `rankanDownY` and `rankanUpY` (local y).
    std::vector<engine::Transform*> rankanRails;
    float rankanDownY = 0;
    float rankanUpY = 0;
    /// The push bar, moved from `pushRestZ` by up to `pushReach` along local z.
    engine::Transform* pushBar = nullptr;
    float pushRestZ = 0;
    float pushReach = 0;
    /// The lanterns' glowing materials.
    engine::Material* chochinMatL = nullptr;
    engine::Material* chochinMatR = nullptr;

    CoinMachineAnimationManager();

    /// Raises the bridge if it is down; it comes down 60 s later.
    bool BridgeUp();
    /// Lowers the bridge if it is up.
    void BridgeDown();
    /// Sweeps the push plate if it is at rest.
    bool Push();
    void StartChochinFlush();
    void StopChochinFlush();

    void Start() override;
    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void LateUpdate() override;

private:
    void play(const std::shared_ptr<const engine::AudioClip>& clip);
};

}  // namespace miru
