#pragma once
// The table scene's rewarded advertisement: keeps one loaded, shows it on
// request and reports the outcome to the table controller through its reward
// state (JustStart when it opens; JustFinished or NotFinished when it closes,
// cannot be shown or none was loaded). The handlers only set the state and the
// flags and start the next load; every consequence for the game is taken by
// the table controller in its next frame.
//
// A failed load is retried from the frame: at most kMaxReloads times a scene,
// each kReloadDelay seconds after the failure was seen, and only while the
// device is online (an offline failure waits for the next request).
//
// Its references are checked at Start: one left unset is named once and
// turns it off; a show then ends NotFinished at once, with a report.

#include <memory>
#include <string>
#include <vector>

#include "ads/RewardStateOwner.h"
#include "ads/RewardedAd.h"
#include "platform/scene/Component.h"

namespace miru {

class AdProvider;

class AdInterstitial : public engine::Component {
public:
    using RewardState = RewardStateOwner::RewardState;

    static constexpr int kMaxReloads = 10;
    /// Real seconds: the help dialog that waits for an advertisement keeps the
    /// table paused, and a scaled wait would hold the retry until it closed.
    static constexpr double kReloadDelay = 1.0;
    /// Every load request carries this keyword.
    static constexpr const char* kKeyword = "game";
    /// The rewarded unit of the house advertisement; a deployment setting.
    static constexpr const char* kDefaultAdUnitId = "miru-house-reward";

    /// The provider has been initialized; lasts for the whole run.
    static inline bool isInitialized = false;
    /// Tests: as at program start.
    static void resetForTests() { isInitialized = false; }

    // Set at scene build.
    /// The process's provider.
    AdProvider* provider = nullptr;
    /// The table controller that takes the outcome.
    RewardStateOwner* pe = nullptr;
    std::string adUnitId = kDefaultAdUnitId;

    /// The viewer earned the reward with the advertisement now showing.
    bool wasRewardFinished = false;
    /// The last load failed and has not been seen by the frame yet.
    bool isRewardLoadError = false;
    /// Reload attempts made in this scene.
    int loadErrorCount = 0;

    AdInterstitial();
    ~AdInterstitial() override;

    /// Loads the first advertisement, initializing the provider first when
    /// nothing has yet.
    void Start() override;
    void requiredReferences(std::vector<RequiredReference>& out) const override;
    /// Schedules the retry of a failed load; frees replaced advertisements.
    void Update() override;

    /// Shows the loaded advertisement, or ends NotFinished at once.
    void ShowReward();
    /// Replaces the advertisement with a new one and starts loading it.
    void RequestReward();

    /// The current advertisement (null before the first request).
    RewardedAd* rewardedAd() const { return rewardBasedVideo_.get(); }

private:
    engine::Routine ReloadAfterDelay();
    void finish();
    void setReward(RewardState state);

    std::unique_ptr<RewardedAd> rewardBasedVideo_;
    // Advertisements replaced from inside one of their own handlers, kept
    // until the frame, when no handler of theirs can be running.
    std::vector<std::unique_ptr<RewardedAd>> retired_;
    // Lets a provider's late completion see whether this component still lives.
    std::shared_ptr<AdInterstitial*> self_;
};

}  // namespace miru
