/*
 * Forwards each advertisement event to the handler its owner set, through one shared helper.
 */
#include "ads/RewardedAd.h"

namespace miru {
namespace {

template <typename F, typename... Args>
void call(const F& handler, const Args&... args) {
    // Owners may leave handlers unset; calling an empty std::function would throw
    // std::bad_function_call, so the event is dropped.
    if (!handler) return;
    F copy = handler;
    copy(args...);
}

}  // namespace

void RewardedAd::reportLoaded() { call(OnAdLoaded); }
void RewardedAd::reportFailedToLoad(const std::string& message) { call(OnAdFailedToLoad, message); }
void RewardedAd::reportOpening() { call(OnAdOpening); }
void RewardedAd::reportFailedToShow(const std::string& message) { call(OnAdFailedToShow, message); }
void RewardedAd::reportRewarded(const AdReward& reward) { call(OnUserEarnedReward, reward); }
void RewardedAd::reportClosed() { call(OnAdClosed); }

}  // namespace miru
