#pragma once
// An advertisement provider driven by the test: it records what the game asks
// for, and each advertisement reports the events the test scripts, when the
// test says so. Loads can also answer at once: succeed, or fail while the
// device is offline or always.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdProvider.h"
#include "ads/RewardedAd.h"
#include "platform/scene/Engine.h"

namespace ads_test {

class ScriptedAdProvider;

class ScriptedAd : public miru::RewardedAd {
public:
    explicit ScriptedAd(ScriptedAdProvider& provider);
    ~ScriptedAd() override;

    void LoadAd(const miru::AdRequest& request) override;
    bool IsLoaded() const override { return loaded_; }
    void Show() override;

    // The events, as the service would send them.
    void loaded() {
        loaded_ = true;
        reportLoaded();
    }
    void failLoad(const std::string& message = "No fill") { reportFailedToLoad(message); }
    void open() { reportOpening(); }
    void earn() { reportRewarded({"coins", 1}); }
    void close() { reportClosed(); }
    void failShow(const std::string& message = "Internal error") { reportFailedToShow(message); }

private:
    ScriptedAdProvider& provider_;
    bool loaded_ = false;
};

class ScriptedAdProvider : public miru::AdProvider {
public:
    enum class LoadAnswer { Later, Succeed, Fail, FailWhileOffline };

    /// How a load is answered; FailWhileOffline asks the engine's device.
    LoadAnswer loadAnswer = LoadAnswer::Succeed;
    engine::Engine* engine = nullptr;
    /// Show() opens the advertisement at once (the test then earns and closes it).
    bool openOnShow = true;
    /// Initialize() completes at once; otherwise completeInitialize() does.
    bool initializeAtOnce = true;

    int initializeCalls = 0;
    /// The unit of every advertisement made, in order.
    std::vector<std::string> unitIds;
    /// Every load asked for, over all advertisements.
    std::vector<miru::AdRequest> requests;
    int shows = 0;
    /// The advertisements that still live (the game owns them), oldest first.
    std::vector<ScriptedAd*> alive;

    void Initialize(std::function<void()> onComplete) override {
        ++initializeCalls;
        pendingInit_ = std::move(onComplete);
        if (initializeAtOnce) completeInitialize();
    }
    void completeInitialize() {
        auto cb = std::move(pendingInit_);
        pendingInit_ = nullptr;
        if (cb) cb();
    }
    std::unique_ptr<miru::RewardedAd> CreateRewardedAd(const std::string& adUnitId) override {
        unitIds.push_back(adUnitId);
        return std::make_unique<ScriptedAd>(*this);
    }

    /// The newest advertisement.
    ScriptedAd& last() { return *alive.back(); }
    int loads() const { return static_cast<int>(requests.size()); }

private:
    friend class ScriptedAd;
    std::function<void()> pendingInit_;
};

inline ScriptedAd::ScriptedAd(ScriptedAdProvider& provider) : provider_(provider) { provider_.alive.push_back(this); }

inline ScriptedAd::~ScriptedAd() { std::erase(provider_.alive, this); }

inline void ScriptedAd::LoadAd(const miru::AdRequest& request) {
    provider_.requests.push_back(request);
    using Answer = ScriptedAdProvider::LoadAnswer;
    switch (provider_.loadAnswer) {
        case Answer::Later: break;
        case Answer::Succeed: loaded(); break;
        case Answer::Fail: failLoad(); break;
        case Answer::FailWhileOffline:
            if (provider_.engine && !provider_.engine->device().isNetworkReachable()) failLoad("Network error");
            else loaded();
            break;
    }
}

inline void ScriptedAd::Show() {
    ++provider_.shows;
    loaded_ = false;
    if (provider_.openOnShow) open();
}

}  // namespace ads_test
