/*
 * Hands out house advertisements that share one engine and show time, and completes initialization
 * within the call.
 */
#include "ads/HouseAdProvider.h"

#include "ads/HouseRewardedAd.h"

namespace miru {

HouseAdProvider::HouseAdProvider(engine::Engine& engine, double showSeconds)
    : engine_(engine), showSeconds_(showSeconds) {}

void HouseAdProvider::Initialize(std::function<void()> onComplete) {
    initialized_ = true;
    // InitAds passes an empty function, and calling one would throw.
    if (onComplete) onComplete();
}

std::unique_ptr<RewardedAd> HouseAdProvider::CreateRewardedAd(const std::string& adUnitId) {
    return std::make_unique<HouseRewardedAd>(engine_, adUnitId, showSeconds_);
}

}  // namespace miru
