#pragma once
// One rewarded advertisement of an advertisement provider: loaded once, shown
// once. The owner sets the handlers before loading; the provider reports each
// event through them, on the main thread (a provider whose service answers
// elsewhere hands its events over to the frame loop first). A handler may
// replace the advertisement with a new one, but the old object must live until
// its handler has returned.

#include <functional>
#include <string>
#include <vector>

namespace miru {

/// What a load asks for: targeting keywords.
struct AdRequest {
    std::vector<std::string> keywords;
};

/// What a completed view earns, as the provider names it.
struct AdReward {
    std::string type;
    double amount = 0;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    std::function<void()> OnAdLoaded;
    std::function<void(const std::string& message)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void(const std::string& message)> OnAdFailedToShow;
    std::function<void(const AdReward& reward)> OnUserEarnedReward;
    std::function<void()> OnAdClosed;

    /// Starts loading; the outcome arrives as OnAdLoaded or OnAdFailedToLoad.
    virtual void LoadAd(const AdRequest& request) = 0;
    /// Loaded and not yet shown.
    virtual bool IsLoaded() const = 0;
    /// Shows a loaded advertisement: OnAdOpening, OnUserEarnedReward when the
    /// view is complete, OnAdClosed; OnAdFailedToShow when it cannot be shown.
    virtual void Show() = 0;

protected:
    RewardedAd() = default;

    // Each calls a copy of its handler, so a handler that clears or replaces
    // the handlers does not destroy the function that is running.
    void reportLoaded();
    void reportFailedToLoad(const std::string& message);
    void reportOpening();
    void reportFailedToShow(const std::string& message);
    void reportRewarded(const AdReward& reward);
    void reportClosed();
};

}  // namespace miru
