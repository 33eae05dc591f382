#pragma once
// The service that supplies rewarded advertisements. The desktop game uses
// its own house advertisement (HouseAdProvider); tests drive a scripted one.
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "ads/RewardedAd.h"

namespace miru {

class AdProvider {
public:
    virtual ~AdProvider() = default;

    /// Prepares the service; `onComplete` (may be empty) runs once it is
    /// ready, possibly during this call.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    /// A new, unloaded advertisement of the unit `adUnitId`.
    virtual std::unique_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) = 0;
    /// Its advertisements come over the network (an offline device gets
    /// none); a local one such as the house advertisement answers false.
    virtual bool needsNetwork() const { return true; }
};

}  // namespace miru
