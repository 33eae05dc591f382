#include "ads/HouseRewardedAd.h"

#include "ads/HouseAdPanel.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Logger.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace miru {

HouseRewardedAd::HouseRewardedAd(engine::Engine& engine, std::string adUnitId, double seconds)
    : engine_(engine), adUnitId_(std::move(adUnitId)), seconds_(seconds) {}

HouseRewardedAd::~HouseRewardedAd() {
    if (!panel_) return;
    // The owner let go while the panel shows: take it down without a report.
    HouseAdPanel* panel = panel_;
    releasePanel();
    engine::GameObject& object = panel->gameObject();
    if (!object.destroyPending() && !object.scene().unloadPending()) engine_.destroy(object);
    resumeGame();
}

void HouseRewardedAd::LoadAd(const AdRequest& /*request*/) {
    if (state_ != State::New) return;
    // The house advertisement is the game's own: it loads offline too.
    state_ = State::Loaded;
    reportLoaded();
}

void HouseRewardedAd::Show() {
    if (state_ != State::Loaded) {
        reportFailedToShow(kNotLoadedMessage);
        return;
    }
    engine::Scene* scene = engine_.activeScene();
    if (!scene) {
        reportFailedToShow(kNoSceneMessage);
        return;
    }
    state_ = State::Showing;
    panel_ = &HouseAdPanel::Build(*scene, seconds_);
    panel_->onFinished = [this](bool completed) { panelFinished(completed); };
    panel_->onDestroyed = [this] {
        // The scene went while the panel showed: nothing is reported.
        releasePanel();
        state_ = State::Done;
        resumeGame();
    };
    pauseGame();
    reportOpening();
}

void HouseRewardedAd::panelFinished(bool completed) {
    HouseAdPanel* panel = panel_;
    releasePanel();
    if (panel) engine_.destroy(panel->gameObject());
    state_ = State::Done;
    resumeGame();
    LOG_DEBUG("house advertisement ", completed ? "watched to the end" : "closed early");
    if (completed) reportRewarded({kRewardType, 1});
    // May replace this advertisement; nothing of it is touched afterwards.
    reportClosed();
}

void HouseRewardedAd::releasePanel() {
    if (!panel_) return;
    panel_->onFinished = nullptr;
    panel_->onDestroyed = nullptr;
    panel_ = nullptr;
}

void HouseRewardedAd::pauseGame() {
    savedTimeScale_ = engine_.time().timeScale;
    engine_.time().timeScale = 0;
    if (auto* audio = engine_.subsystem<engine::AudioSystem>()) {
        savedAudioPaused_ = audio->paused();
        audio->setPaused(true);
    }
}

void HouseRewardedAd::resumeGame() {
    engine_.time().timeScale = savedTimeScale_;
    if (auto* audio = engine_.subsystem<engine::AudioSystem>()) audio->setPaused(savedAudioPaused_);
}

}  // namespace miru
