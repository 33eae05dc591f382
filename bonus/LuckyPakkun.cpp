/*
 * Swings one jaw back and forth: each physics step either uses up the pause or turns the jaw by
 * movDiff degrees, so its speed follows the fixed step rate.
 */
#include "bonus/LuckyPakkun.h"

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace miru {

void LuckyPakkun::Start() {
    nowAngle = isRight ? initAngleR : initAngleL;
    isOpen = true;
    apply();
}

void LuckyPakkun::apply() { transform().setLocalEulerAngles({0, 0, nowAngle}); }

void LuckyPakkun::FixedUpdate() {
    if (stopTime > 0) {
        stopTime -= static_cast<float>(engine().time().fixedDeltaTime);
        return;
    }
    // The right jaw opens towards smaller angles, the left towards larger.
    const float dir = (isRight ? -1.0f : 1.0f) * (isOpen ? 1.0f : -1.0f);
    nowAngle += dir * movDiff;
    // Strict comparisons without clamping: at the default step of 2 the right jaw reverses at −132
    // and −78, one step past each limit.
    const bool passed = isOpen ? (isRight ? nowAngle < rightOpen : nowAngle > leftOpen)
                               : (isRight ? nowAngle > rightClosed : nowAngle < leftClosed);
    if (passed) {
        isOpen = !isOpen;
        stopTime = stopTimeMax;
    }
    apply();
}

}  // namespace miru
