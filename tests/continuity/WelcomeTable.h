#pragma once
// A headless table scene with the welcome check as a table builds it: the
// real status owner, status bar and item keeper on the in-memory store, the
// welcome screens on their canvas, a silent audio back end that records the
// clips started, and a stand-in for Miru that records her reactions. The
// shooter's switch is a plain flag here.

#include <memory>
#include <string>
#include <vector>

#include "companion/NekoAnimationManager.h"
#include "continuity/ContinuityBuilder.h"
#include "continuity/ResumeProcess.h"
#include "continuity/SetDailyBonusItems.h"
#include "continuity/SorrySetting.h"
#include "items/ItemManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/PackedDate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "player/ShowStatus.h"
#include "player/Status.h"
#include "player/UseStatus.h"
#include "tests/player/StatusBar.h"
#include "tests/support/GameSounds.h"
#include "tests/support/MiruStandIn.h"
#include "tests/support/TestGame.h"

namespace continuity_test {

/// Records the reactions of the welcome, by name with their argument.
class RecordingNeko : public testing_support::MiruStandIn {
public:
    std::vector<std::string> calls;
    void Dondon() override { calls.push_back("Dondon"); }
    void Okori() override { calls.push_back("Okori"); }
    void Madamada(bool voice) override { calls.push_back(voice ? "Madamada(true)" : "Madamada(false)"); }
    void Onakasuita(bool voice) override { calls.push_back(voice ? "Onakasuita(true)" : "Onakasuita(false)"); }
    void StartMove() override {
        calls.push_back("StartMove");
        isStartMoveEnd = true;
    }
};

class WelcomeTable {
    // First, so that it outlives the engine's audio system.
    engine::NullAudioBackend backend_;

public:
    explicit WelcomeTable(engine::DateTime start = engine::DateTime::fromCivil(2026, 4, 1, 12, 0, 0))
        : game(12345, start) {
        miru::Status::resetForTests();
        game.engine().addSubsystem<engine::UISystem>();
        audio_ = &testing_support::addGameSounds(game.engine(), backend_);
        source_ = std::make_unique<engine::AudioSource>(audio_->audio());
        game.registerScene("GameMain", [this](engine::Scene& s) { build(s); });
    }
    ~WelcomeTable() { miru::Status::resetForTests(); }

    engine::PreferenceStore& store() { return game.store(); }
    miru::Status& status() { return miru::Status::playing(); }
    engine::DateTime now() { return game.engine().device().now(); }

    /// Stores the daily bonus state as a previous visit left it.
    void storeLogin(int count, engine::DateTime last) {
        store().SetInt(miru::BonusKeys::loginCount, count);
        store().SetString(miru::BonusKeys::lastLoginDateTime, engine::PackedDate::toText(last));
    }
    /// Stores a previous visit's last status save, `secondsAgo` before now.
    void storeSavedAgo(double secondsAgo) {
        store().SetInt(miru::StatusKeys::coinCount, 100);
        store().SetString(miru::StatusKeys::nowTime, engine::PackedDate::toText(now().addSeconds(-secondsAgo)));
    }

    /// Builds the table and runs its first frame (the status bar starts and saves).
    void open() {
        game.load("GameMain");
        game.step();
    }
    /// The table's opening has settled: the check runs in the next frame.
    void check() {
        rp->StartCheck();
        game.step();
    }
    /// The application goes to the background and comes back `secondsAway` later.
    void background(double secondsAway) {
        game.engine().applicationPause(true);
        game.advanceClock(secondsAway);
        game.engine().applicationPause(false);
        game.step();
    }

    bool dailyShown() const { return rp->dailyBonusCanvas->activeSelf(); }
    bool elapsedShown() const { return rp->elapsedTimeBonusCanvas->activeSelf(); }
    float timeScale() { return game.engine().time().timeScale; }
    /// Taps the close button of a welcome screen.
    void close(engine::GameObject& screen) { tap(screen.require("Panel/" + std::string(miru::ContinuityBuilder::closeButtonName))); }
    void tap(engine::GameObject& o) { game.tap(o.getComponent<engine::UIRect>()->screenRect().center()); }
    /// Closes whatever welcome screens come up, the daily one first.
    void closeAll() {
        if (dailyShown()) close(*rp->dailyBonusCanvas);
        if (elapsedShown()) close(*rp->elapsedTimeBonusCanvas);
    }
    /// Clips started since the last call.
    std::vector<std::string> takeSounds() {
        std::vector<std::string> s = backend_.startedClips();
        backend_.clearStarts();
        return s;
    }
    int itemCount(const std::string& code) {
        auto it = status().itemNum.find(code);
        return it == status().itemNum.end() ? 0 : it->second;
    }

    testing_support::TestGame game;
    miru::UseStatus* use = nullptr;
    miru::ShowStatus* show = nullptr;
    miru::ItemManager* items = nullptr;
    RecordingNeko* neko = nullptr;
    miru::ResumeProcess* rp = nullptr;
    miru::SetDailyBonusItems* days = nullptr;
    bool canShoot = false;
    /// Every value given to the shooter's switch, in order.
    std::vector<bool> shootSwitches;

private:
    void build(engine::Scene& scene) {
        engine::GameObject& system = scene.createObject("StatusSystem");
        neko = &scene.createObject("nekoパーツ").addComponent<RecordingNeko>();
        use = &system.addComponent<miru::UseStatus>();
        show = &system.addComponent<miru::ShowStatus>();
        items = &system.addComponent<miru::ItemManager>();
        use->prefs = &store();
        use->sStatus = show;
        use->nekoAni = neko;
        show->prefs = &store();
        player_test::StatusBar::build(scene.createObject("IndicatorCanvas"), *show);
        items->sStatus = show;
        items->useStatus = use;

        miru::ResumeParts parts;
        parts.useStatus = use;
        parts.nam = neko;
        parts.itemManager = items;
        parts.prefs = &store();
        parts.aSource = source_.get();
        parts.clips = &audio_->clips();
        parts.setCanShoot = [this](bool allowed) {
            canShoot = allowed;
            shootSwitches.push_back(allowed);
        };
        rp = &miru::ContinuityBuilder::BuildResume(scene, parts);
        days = rp->dailyBonusCanvas->getComponent<miru::SetDailyBonusItems>();
    }

    engine::AudioSystem* audio_ = nullptr;
    std::unique_ptr<engine::AudioSource> source_;
};

}  // namespace continuity_test
