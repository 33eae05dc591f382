#pragma once
// A rewarded advertisement of the house provider. It is the game's own and
// loads without a network, so an offline player can still feed Miru and earn
// the vendor's stone (providers that need the network still refuse offline).
// Showing puts the full-screen panel on the active scene, pauses
// the game (time scale 0, all sound paused) the way a provider pauses the
// application it covers, and restores both when the panel closes.

#include <string>

#include "ads/RewardedAd.h"

namespace engine {
class Engine;
}  // namespace engine

namespace miru {

class HouseAdPanel;

class HouseRewardedAd : public RewardedAd {
public:
    static constexpr const char* kNotLoadedMessage = "The advertisement is not loaded";
    static constexpr const char* kNoSceneMessage = "No scene to show the advertisement on";
    static constexpr const char* kRewardType = "reward";

    HouseRewardedAd(engine::Engine& engine, std::string adUnitId, double seconds);
    ~HouseRewardedAd() override;

    void LoadAd(const AdRequest& request) override;
    bool IsLoaded() const override { return state_ == State::Loaded; }
    void Show() override;

    const std::string& adUnitId() const { return adUnitId_; }
    bool isShowing() const { return state_ == State::Showing; }
    /// The panel while it shows.
    HouseAdPanel* panel() const { return panel_; }

private:
    enum class State { New, Loaded, Showing, Done };

    void panelFinished(bool completed);
    void releasePanel();
    void pauseGame();
    void resumeGame();

    engine::Engine& engine_;
    std::string adUnitId_;
    double seconds_;
    State state_ = State::New;
    HouseAdPanel* panel_ = nullptr;
    float savedTimeScale_ = 1;
    bool savedAudioPaused_ = false;
};

}  // namespace miru
