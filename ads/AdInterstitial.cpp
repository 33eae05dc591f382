/*
 * Keeps one rewarded advertisement loaded and turns its events into a reward state on the table
 * controller. Start initializes the provider if needed, then RequestReward creates the
 * advertisement, wires its handlers and starts the load. ShowReward shows it, and finish publishes
 * the outcome and requests the next one. Load failures only raise a flag, which Update turns into
 * a delayed retry.
 */
#include "ads/AdInterstitial.h"

#include "ads/AdProvider.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/scene/Engine.h"
#include "platform/scene/UnsetReferences.h"

namespace miru {
namespace {

constexpr const char* kNotWired = "AdInterstitial needs its provider and table controller: no advertisement";

}  // namespace

AdInterstitial::AdInterstitial() : self_(std::make_shared<AdInterstitial*>(this)) {
    bindOperation("ShowReward", [this] { ShowReward(); });
    bindOperation("RequestReward", [this] { RequestReward(); });
}

// A completion still holding the shared cell then finds null instead of a dangling pointer.
AdInterstitial::~AdInterstitial() { *self_ = nullptr; }

void AdInterstitial::Start() {
    CHECK_OR_DISABLE(requiredReferencesSet(),
                     "AdInterstitial left unset at " + engine::unsetReferenceReport(*this) +
                         ": no advertisement loads");
    if (isInitialized) {
        RequestReward();
        return;
    }
    // The provider may complete after this component is gone, so the callback captures a weak
    // reference and not `this`.
    std::weak_ptr<AdInterstitial*> self = self_;
    provider->Initialize([self] {
        auto alive = self.lock();
        if (!alive || !*alive) return;
        isInitialized = true;
        (*alive)->RequestReward();
    });
}

void AdInterstitial::Update() {
    retired_.clear();
    // With kMaxReloads at 10, failures seen at counts 0 to 9 each start one retry; at 10 the flag
    // simply stays set.
    if (isRewardLoadError && loadErrorCount < kMaxReloads) {
        StartCoroutine(ReloadAfterDelay());
        isRewardLoadError = false;
        ++loadErrorCount;
    }
}

engine::Routine AdInterstitial::ReloadAfterDelay() {
    co_await engine::WaitForSecondsRealtime{kReloadDelay};
    // The attempt was counted before the wait, so one skipped offline still uses up one of the
    // retries.
    if (!provider->needsNetwork() || engine().device().isNetworkReachable()) {
        LOG_DEBUG("Reward ReLoad ");
        RequestReward();
    }
}

void AdInterstitial::RequestReward() {
    wasRewardFinished = false;
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    // finish() gets here from inside a handler of the old advertisement, so destroying it now
    // would free an object still on the call stack.
    if (rewardBasedVideo_) retired_.push_back(std::move(rewardBasedVideo_));
    rewardBasedVideo_ = provider->CreateRewardedAd(adUnitId);
    RewardedAd* ad = rewardBasedVideo_.get();
    if (!ad) return;

    // Events of an advertisement already replaced are ignored: only the
    // current one speaks for the table.
    auto current = [this, ad] { return rewardBasedVideo_.get() == ad; };
    ad->OnAdLoaded = [current] {
        if (current()) LOG_DEBUG("HandleRewardedAdLoaded event received");
    };
    ad->OnAdFailedToLoad = [this, current](const std::string& message) {
        if (!current()) return;
        LOG_DEBUG("HandleRewardedAdFailedToLoad event received with message: ", message);
        isRewardLoadError = true;
    };
    ad->OnAdOpening = [this, current] {
        if (current()) setReward(RewardState::JustStart);
    };
    ad->OnAdFailedToShow = [this, current](const std::string& message) {
        if (!current()) return;
        LOG_DEBUG("HandleRewardedAdFailedToShow event received with message: ", message);
        finish();
    };
    ad->OnUserEarnedReward = [this, current](const AdReward& reward) {
        if (!current()) return;
        LOG_DEBUG("HandleRewardedAdRewarded event received for ", reward.amount, " ", reward.type);
        wasRewardFinished = true;
    };
    ad->OnAdClosed = [this, current] {
        if (current()) finish();
    };
    // Comes after the handlers are set, because a provider may report during this call, as the
    // house advertisement does.
    ad->LoadAd(AdRequest{{kKeyword}});
}

void AdInterstitial::ShowReward() {
    const bool wired = requiredReferencesSet();
    CHECK_OR_REPORT(wired, kNotWired);
    if (!wired) {
        // A table controller that asked still learns that the view is over.
        if (pe != nullptr) pe->nowReward = RewardState::NotFinished;
        return;
    }
    if (rewardBasedVideo_ && rewardBasedVideo_->IsLoaded()) {
        LOG_DEBUG("reward show");
        rewardBasedVideo_->Show();
    } else {
        // RequestReward cleared wasRewardFinished, so a load that is missing or unfinished ends as
        // NotFinished and a new one starts.
        finish();
    }
}

void AdInterstitial::finish() {
    // Must precede RequestReward, which resets wasRewardFinished and would turn an earned reward
    // into NotFinished.
    setReward(wasRewardFinished ? RewardState::JustFinished : RewardState::NotFinished);
    RequestReward();
}

void AdInterstitial::setReward(RewardState state) { pe->nowReward = state; }

void AdInterstitial::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(provider), REQUIRED_REF(pe)});
}

}  // namespace miru
