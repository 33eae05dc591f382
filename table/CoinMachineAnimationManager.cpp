/*
 * The operations only switch animator states and play sounds; LateUpdate then reads those states
 * and moves the rails and the bar and sets the lantern glow to match. The animator state is the
 * only record of what a fixture is doing, so it also decides whether a new request is accepted.
 * Raising the bridge schedules its own lowering, while a push ends with its state and the lanterns
 * flash until they are stopped.
 */
#include "table/CoinMachineAnimationManager.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimatorComponent.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
#include "platform/render/Material.h"
#include "platform/scene/Transform.h"
#include "platform/scene/UnsetReferences.h"

namespace miru {
namespace {

constexpr const char* kDefault = "Default";
constexpr engine::Color kLanternGlow{1.0f, 0.45f, 0.12f, 1.0f};

bool inState(const engine::AnimatorComponent* a, std::string_view state) { return a->GetCurrentStateName(0) == state; }

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

// The push bar goes out in the first 40 % of the sweep, waits, and comes back
// in the last 40 %.
float pushShape(float t) {
    // Clamping puts the bar at rest once the state has run past its end. For example, 0.2 gives
    // 0.5 on the way out, 0.5 gives 1, and 0.9 gives 0.25 on the way back.
    t = clamp01(t);
    if (t < 0.4f) return t / 0.4f;
    if (t < 0.6f) return 1.0f;
    return (1.0f - t) / 0.4f;
}

void glow(engine::Material* m, bool on) {
    if (on) {
        m->EnableKeyword("_EMISSION");
        m->setEmissionColor(kLanternGlow);
    } else {
        m->DisableKeyword("_EMISSION");
    }
}

}  // namespace

CoinMachineAnimationManager::CoinMachineAnimationManager() {
    bindOperation("BridgeUp", [this] { BridgeUp(); });
    bindOperation("BridgeDown", [this] { BridgeDown(); });
    bindOperation("Push", [this] { Push(); });
    bindOperation("StartChochinFlush", [this] { StartChochinFlush(); });
    bindOperation("StopChochinFlush", [this] { StopChochinFlush(); });
}

void CoinMachineAnimationManager::play(const std::shared_ptr<const engine::AudioClip>& clip) {
    // A missing source or clip only drops the sound; the movement goes on.
    if (aSource && clip) aSource->PlayOneShot(clip);
}

constexpr const char* kNotWired = "CoinMachineAnimationManager is not wired: the machine stays still";

void CoinMachineAnimationManager::Start() {
    // LateUpdate uses these references without a check of its own and relies on the component
    // being turned off here.
    CHECK_OR_DISABLE(requiredReferencesSet(),
                     "CoinMachineAnimationManager left unset at " + engine::unsetReferenceReport(*this));
}

bool CoinMachineAnimationManager::BridgeUp() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired, false);
    // A bridge that is rising, up or coming down refuses the call, so no second lowering is
    // scheduled and the caller gets false.
    if (!inState(rankan, kDefault)) return false;
    rankan->Play("RankanUp");
    play(bridgeSE);
    Invoke("BridgeDown", bridgeUpSeconds);
    return true;
}

void CoinMachineAnimationManager::BridgeDown() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    // In any other state the call does nothing, so a bridge already on its way down does not start
    // over.
    if (inState(rankan, "RankanUp")) rankan->Play("RankanDown");
}

bool CoinMachineAnimationManager::Push() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired, false);
    // A sweep under way is not restarted, and its sound is not played twice.
    if (!inState(pusher, kDefault)) return false;
    pusher->Play("Push");
    play(pushSE);
    return true;
}

void CoinMachineAnimationManager::StartChochinFlush() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    chochinFlushL->Play("ChochinFlush");
    chochinFlushR->Play("ChochinFlush");
}

void CoinMachineAnimationManager::StopChochinFlush() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    // Leaving the flashing state is enough: the next LateUpdate finds the lanterns unlit and
    // switches the glow off.
    chochinFlushL->Play(kDefault);
    chochinFlushR->Play(kDefault);
}

void CoinMachineAnimationManager::LateUpdate() {
    {  // the rails follow the bridge
        float up = 0;  // 0 down, 1 up
        // The clamp holds the rails at full height after the rise has ended, for as long as the
        // state stays RankanUp.
        if (inState(rankan, "RankanUp")) up = clamp01(rankan->GetNormalizedTime(0));
        else if (inState(rankan, "RankanDown")) up = 1.0f - clamp01(rankan->GetNormalizedTime(0));
        // Linear between the two heights: with 0 down and 2 up, an up of 0.25 gives 0.5.
        const float y = rankanDownY + (rankanUpY - rankanDownY) * up;
        for (engine::Transform* rail : rankanRails) {
            engine::Vec3 p = rail->localPosition();
            // Only y is replaced, and a rail already at its height is not written again.
            if (p.y != y) rail->setLocalPosition({p.x, y, p.z});
        }
    }
    {  // the push bar follows the plate
        const float out = inState(pusher, "Push") ? pushShape(pusher->GetNormalizedTime(0)) : 0.0f;
        engine::Vec3 p = pushBar->localPosition();
        // The bar moves out towards lower z, so pushReach is a positive distance for a forward
        // sweep.
        const float z = pushRestZ - pushReach * out;
        if (p.z != z) pushBar->setLocalPosition({p.x, p.y, z});
    }
    // A flashing lantern is lit in the first half of each loop of its state.
    auto lit = [](const engine::AnimatorComponent* a) {
        if (!inState(a, "ChochinFlush")) return false;
        float t = a->GetNormalizedTime(0);
        // The whole part of the time counts finished loops and is removed: 2.3 leaves 0.3 and is
        // lit, 2.7 leaves 0.7 and is dark.
        return t - std::floor(t) < 0.5f;
    };
    glow(chochinMatL, lit(chochinFlushL));
    glow(chochinMatR, lit(chochinFlushR));
}

// The rails are not among them: a machine without a bridge may lack them.
void CoinMachineAnimationManager::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(chochinFlushL), REQUIRED_REF(chochinFlushR), REQUIRED_REF(rankan), REQUIRED_REF(pusher), REQUIRED_REF(pushBar), REQUIRED_REF(chochinMatL), REQUIRED_REF(chochinMatR),
                           REQUIRED_SOUND(aSource), REQUIRED_SOUND(bridgeSE), REQUIRED_SOUND(pushSE)});
}

}  // namespace miru
