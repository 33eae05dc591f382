#pragma once
// The desktop's advertisement provider: no advertising network, but a house
// advertisement for the game itself that runs kShowSeconds and then earns
// its reward. It is ready as soon as it is initialized.

#include "ads/AdProvider.h"

namespace engine {
class Engine;
}  // namespace engine

namespace miru {

class HouseAdProvider : public AdProvider {
public:
    static constexpr double kShowSeconds = 5.0;

    /// Shows its advertisements on `engine`'s active scene; `engine` must
    /// outlive every advertisement made.
    explicit HouseAdProvider(engine::Engine& engine, double showSeconds = kShowSeconds);

    void Initialize(std::function<void()> onComplete) override;
    std::unique_ptr<RewardedAd> CreateRewardedAd(const std::string& adUnitId) override;
    bool needsNetwork() const override { return false; }

    bool initialized() const { return initialized_; }

private:
    engine::Engine& engine_;
    double showSeconds_;
    bool initialized_ = false;
};

}  // namespace miru
