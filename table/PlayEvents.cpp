#include "table/PlayEvents.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include "ads/AdInterstitial.h"
#include "bonus/LuckyChance.h"
#include "calendar/RokuyoSystem.h"
#include "companion/BlendExpressions.h"
#include "companion/MiruVoiceController.h"
#include "companion/NekoAnimationManager.h"
#include "companion/PlayMiruTalk.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/model2d/EyeBlink.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UnsetReferences.h"
#include "platform/store/PreferenceStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/Status.h"
#include "player/UseStatus.h"
#include "table/CoinMachineAnimationManager.h"
#include "table/PlayTableSettings.h"
#include "table/Shooter.h"
#include "table/SlotController.h"

namespace miru {
namespace {

using Talk = PlayMiruTalk::TalkIndex;
using Voice = MiruVoiceController::MiRuVoiceName;

// The indicators that slide out on the way home, with how far (a negative
// distance slides right) and after what delay.
struct Slide {
    const char* name;
    float disp;
    float delay;
};
constexpr Slide kSlides[] = {
    {"HPGage", 450, 0.0f},      {"CoinCountBG", 450, 0.0f},  {"StoneBG", 450, 0.01f},  {"GageBG", 450, 0.01f},
    {"HomeButton", 450, 0.02f}, {"ItemButton", 450, 0.03f},  {"KickButton", -450, 0.01f},
    {"MusicButton", 450, 0.03f}, {"KickBase", -450, 0.03f}, {"Shop", -450, 0.0f},
};
constexpr const char* kSlotMaskName = "SlotMask";
constexpr const char* kNotWired = "PlayEvents is not wired: the press is refused";

}  // namespace

PlayEvents::PlayEvents() {
    bindOperation("Kick", [this] { Kick(); });
    bindOperation("Bridge", [this] { Bridge(false); });
    bindOperation("Push", [this] { Push(false); });
    bindOperation("ItemListShow", [this] { ItemListShow(); });
    bindOperation("HomeDialog", [this] { HomeDialog(); });
    bindOperation("HomeDialogCancel", [this] { HomeDialogCancel(); });
    bindOperation("GoHomeScene", [this] { GoHomeScene(); });
    bindOperation("HelpDialog", [this] { HelpDialog(); });
    bindOperation("HelpDialogViewAd", [this] { HelpDialogViewAd(); });
    bindOperation("VolumePanelOpen", [this] { VolumePanelOpen(); });
}

void PlayEvents::Start() {
    if (!bridgeCoolTimeTMP && bridgeCoolTimeText) bridgeCoolTimeTMP = bridgeCoolTimeText->getComponent<engine::Text>();
    if (engine::GameObject* home = scene().find(homeButtonName))
        homeButtonAni_ = home->getComponent<engine::AnimatorComponent>();
    CHECK_OR_DISABLE(wired(), "PlayEvents left unset at " + engine::unsetReferenceReport(*this));
    helpViewAdButton->interactable = true;
    setHelpAdLabel("広告を見てご飯をあげる", "Watch an ad to feed Miru");
    // The balance turns white when the visit is ahead; otherwise it keeps the
    // colour the dialogs were built with.
    totalColor_ = total->color;
    totalHelpColor_ = totalHelp->color;
    bridgeCoolTime = 0;
}

void PlayEvents::Update() {
    const float dt = static_cast<float>(engine().time().deltaTime);

    // 1. The bridge's cool time and its label.
    updateBridgeCoolTime(dt);

    // 2. HP out: the help dialog, once until Miru is fed.
    Status* status = useStatus->playingStatus;
    if (status->HP <= 0 && !nowGoHome) {
        nowGoHome = true;
        HelpDialog();
        LOG_DEBUG("HelpDialog");
    }

    // 3. Play time, on scaled time so that paused dialogs do not count. The
    // excess over a step is dropped; the next status save stores it.
    timeBuf += dt;
    if (timeBuf >= static_cast<float>(playTimeStep)) {
        status->playTime += playTimeStep;
        timeBuf = 0;
    }

    // 4. The advertisement's outcome.
    updateReward();
}

void PlayEvents::updateBridgeCoolTime(float dt) {
    if (bridgeCoolTime <= 0) return;
    bridgeCoolTime -= dt;
    if (bridgeCoolTime <= 0) {
        bridgeCoolTimeText->setActive(false);
        return;
    }
    const float t = bridgeCoolTime;
    if (t > bridgeUpSeconds) {
        // The bridge is still up: the time it stays up, in red.
        bridgeCoolTimeTMP->setText(CoolTimeLabel(t - bridgeUpSeconds));
    } else {
        bridgeCoolTimeTMP->color = bridgeCoolColor;
        bridgeCoolTimeTMP->outlineColor = bridgeCoolOutline;
        bridgeCoolTimeTMP->setText(CoolTimeLabel(t));
    }
}

void PlayEvents::updateReward() {
    switch (nowReward) {
        case RewardState::JustStart:
            setTimeScale(0);
            setAudioPaused(true);
            nowReward = RewardState::NowShowing;
            break;
        case RewardState::JustFinished:
            if (nowGoHome) {
                // Miru is fed: the HP comes a second later.
                nam->ExpNormal();
                helpDialog->setActive(false);
                nowReward = RewardState::NotShowing;
                setTimeScale(1);
                setAudioPaused(false);
                miruVoiceController->MiruSpeach(Voice::Umainya);
                play(eatSE);
                pct->MessageUpdate(Talk::Eat);
                StartCoroutine(PlayEnergySE(feedDelay, feedHP));
                nekoAni->SetTrigger("Atariso");
            } else {
                // The stone vendor's advertisement: one stone, shown on the
                // item-get popup, which lets the table run again when it ends.
                stoneVendorCanvas->setActive(false);
                nowReward = RewardState::NotShowing;
                setTimeScale(1);
                setAudioPaused(false);
                miruVoiceController->MiruSpeach(Voice::Otakaragetnya);
                grayPanel->color = grayPanelColor;
                grayPanel->gameObject().setActive(true);
                play(stoneGetSE);
                setTimeScale(0);
                for (engine::GameObject* star : stars) star->setActive(false);
                getItem->setActive(true);
                if (auto* picture = getItem->getComponent<engine::Image>()) picture->sprite = stoneImage;
                if (auto* ani = getItem->getComponent<engine::AnimatorComponent>()) ani->Play("ItemGet");
                itemText->setText(engine().device().isJapanese() ? "紫魂石 ×1" : "Soul stone ×1");
                itemText->color = engine::Color::white();
                useStatus->StoneChange(1);
            }
            break;
        case RewardState::NotFinished:
            setAudioPaused(false);
            nowReward = RewardState::NotShowing;
            if (nowGoHome) {
                // The help dialog stays open (and the table paused) for another try.
                setHelpAdLabel("もう一回試す", "Try again");
            } else if (!PanelOpen()) {
                // The stone vendor stays open after an advertisement closed
                // early, and the table stays paused under it.
                setTimeScale(1);
            }
            break;
        case RewardState::NotShowing:
        case RewardState::NowShowing: break;
    }
}

// The slot reports its own missing settings; the rate of 1 only keeps this from crashing then.
int PlayEvents::coinRate() const { return sc->pts ? sc->pts->coinRate : 1; }

PlayEvents::KickReadiness PlayEvents::kickReadiness() const {
    // The lucky chance's kick is free: no HP, no kick energy.
    if (LuckyChance::ls == LuckyChance::LuckyState::PLAY) return KickReadiness::Free;
    // Asked every frame by the kick button: an unwired table was reported at
    // its start, and its kick stays charging.
    if (!wired()) return KickReadiness::Charging;
    using State = SlotController::State;
    const State s = sc->state;
    if (s == State::PlayingReach || s == State::Wait || s == State::Atari || s == State::Atari_Wait)
        return KickReadiness::SlotBusy;
    if (RokuyoSystem::rokuyo == RokuyoSystem::butsumetsu) return KickReadiness::RestDay;
    const Status& status = *useStatus->playingStatus;
    if (status.kickEnergy < kickEnergyFull) return KickReadiness::Charging;
    if (status.HP < kickMinHP) return KickReadiness::TooWeak;
    return KickReadiness::Ready;
}

void PlayEvents::Kick() {
    CHECK_OR_RETURN(wired(), kNotWired);
    kickButtonAni->Play("SkillButtonPuni");
    switch (kickReadiness()) {
    case KickReadiness::Free:
        pct->MessageUpdate(Talk::Kick);
        nam->Funfun();
        return;
    case KickReadiness::SlotBusy:
    case KickReadiness::RestDay:
    case KickReadiness::Charging:
        return;
    case KickReadiness::TooWeak:
        pct->MessageUpdate(Talk::NotKick);
        return;
    case KickReadiness::Ready:
        break;
    }
    pct->MessageUpdate(Talk::Kick);
    nam->Funfun();
    useStatus->HPChange(-kickHPCost, false);
    useStatus->KickEnergyChange(0, true);
}

bool PlayEvents::highRateRestDay() const {
    return coinRate() > 9 && RokuyoSystem::rokuyo == RokuyoSystem::butsumetsu;
}

void PlayEvents::Bridge(bool isItem) {
    CHECK_OR_RETURN(wired(), kNotWired);
    bridgeButtonAni->Play("SkillButtonPuni");
    if (highRateRestDay()) return;
    if (!isItem && !(useStatus->playingStatus->bridgeStock > 0 && bridgeCoolTime <= 0)) return;
    if (!cmam->BridgeUp()) return;
    bridgeCoolTime = bridgeCoolSeconds;
    bridgeCoolTimeTMP->setText(CoolTimeLabel(bridgeCoolSeconds - bridgeUpSeconds));
    bridgeCoolTimeTMP->color = bridgeUpColor;
    bridgeCoolTimeTMP->outlineColor = bridgeUpOutline;
    bridgeCoolTimeText->setActive(true);
    pct->MessageUpdate(Talk::Bridge);
    if (!isItem) useStatus->BridgeStockChange(-1, false);
}

void PlayEvents::Push(bool isItem) {
    CHECK_OR_RETURN(wired(), kNotWired);
    pushButtonAni->Play("SkillButtonPuni");
    if (highRateRestDay()) return;
    if (!isItem && !(useStatus->playingStatus->pushStock > 0)) return;
    if (!cmam->Push()) return;
    pct->MessageUpdate(Talk::Push);
    if (!isItem) useStatus->PushStockChange(-1, false);
}

void PlayEvents::ItemListShow() {
    CHECK_OR_RETURN(wired(), kNotWired);
    if (highRateRestDay()) return;
    setTimeScale(0);
    itemListCanvas->setActive(true);
    miruVoiceController->MiruSpeach(Voice::Dorewotukaunya);
}

void PlayEvents::fillResult(engine::Text* insertText, engine::Text* benefitText, engine::Text* totalText,
                            engine::Color totalColor) const {
    const bool ja = engine().device().isJapanese();
    const int in = sc->insert;
    const int out = sc->benefit;
    auto coins = [ja](int n) { return std::to_string(n) + (ja ? "枚" : " coins"); };
    insertText->setText(coins(in));
    benefitText->setText(coins(out));
    totalText->setText(coins(out - in));
    totalText->color = out - in > 0 ? engine::Color::white() : totalColor;
}

void PlayEvents::HomeDialog() {
    CHECK_OR_RETURN(wired(), kNotWired);
    setTimeScale(0);
    homeButtonAni_->Play("ButtonPuni");
    fillResult(insert, benefit, total, totalColor_);
    play(audioHomeSE);
    homeDialog->setActive(true);
    homeDialog2->setActive(true);
}

void PlayEvents::HomeDialogCancel() {
    CHECK_OR_RETURN(wired(), kNotWired);
    homeDialog->setActive(false);
    setTimeScale(1);
}

void PlayEvents::HelpDialog() {
    CHECK_OR_RETURN(wired(), kNotWired);
    setTimeScale(0);
    nam->Onakasuita(true);
    pct->MessageUpdate(Talk::VeryHungry);
    fillResult(insertHelp, benefitHelp, totalHelp, totalHelpColor_);
    play(audioHomeSE);
    helpDialog->setActive(true);
}

void PlayEvents::HelpDialogViewAd() {
    CHECK_OR_RETURN(wired(), kNotWired);
    setTimeScale(0);
    adInterstitial->ShowReward();
}

void PlayEvents::GoHomeScene() {
    CHECK_OR_RETURN(wired(), kNotWired);
    if (leaving_) return;
    leaving_ = true;
    // 1. The table runs again for the goodbye; the dialog's window goes, its
    // dimming stays and takes the taps until the scene is gone. No more
    // shots: the save is flushed below.
    setTimeScale(1);
    play(audioHomeSE);
    homeDialog2->setActive(false);
    helpDialog->setActive(false);
    homeDialog->setActive(true);
    Shooter::canShoot = false;
    pct->MessageUpdate(Talk::Home);
    // 2. and 5. The slide, the fade and the load.
    StartCoroutine(LeaveTable());
    // 3. Miru stops blinking and smiles.
    if (engine::GameObject* model = scene().find(modelName)) {
        std::vector<engine::EyeBlink*> blinks;
        model->getComponentsInChildren(blinks, true);
        for (engine::EyeBlink* b : blinks) b->setEnabled(false);
        if (auto* blend = model->getComponentInChildren<BlendExpressions>(true)) {
            blend->Blending = 1;
            blend->ExpressionWeight = 1;
        }
    }
    // 4.
    miruVoiceController->MiruSpeach(Voice::Kyukei);
    // 6.
    prefs->Save();
}

engine::Routine PlayEvents::LeaveTable() {
    co_await engine::WaitForSeconds{slideDelay};
    slideIndicators();
    co_await engine::WaitForSeconds{leaveDelay - slideDelay};
    fadeOutToHome();
}

void PlayEvents::slideIndicators() {
    auto* tweens = engine().subsystem<engine::TweenManager>();
    if (!tweens) return;
    // Each indicator moves its own distance on the screen: where one sits
    // under another of the list, the parent's move is taken off its own.
    engine::GameObject* found[std::size(kSlides)] = {};
    for (size_t i = 0; i < std::size(kSlides); ++i) {
        found[i] = scene().find(kSlides[i].name);
        if (!found[i]) LOG_DEBUG("PlayEvents: no indicator \"", kSlides[i].name, "\" to slide out");
    }
    for (size_t i = 0; i < std::size(kSlides); ++i) {
        engine::GameObject* o = found[i];
        if (!o) continue;
        float disp = kSlides[i].disp;
        for (size_t j = 0; j < std::size(kSlides); ++j)
            if (found[j] && j != i && o->isDescendantOf(*found[j])) disp -= kSlides[j].disp;
        tweens->LocalMoveX(o->transform(), -disp, slideSeconds)
            .SetRelative()
            .SetEase(engine::Ease::InOutSine)
            .SetDelay(kSlides[i].delay)
            .SetTarget(*o);
    }
    if (engine::GameObject* mask = scene().find(kSlotMaskName))
        tweens->Scale(mask->transform(), 0.0f, slideSeconds).SetEase(engine::Ease::InOutSine).SetTarget(*mask);
}

void PlayEvents::fadeOutToHome() {
    auto* tweens = engine().subsystem<engine::TweenManager>();
    if (!tweens) {
        loadHome();
        return;
    }
    engine::Image* fade = fadePostProcess;
    fade->color = fadeEffectToHome;
    fade->color.a = 0;
    fade->gameObject().setActive(true);
    tweens->Fade([fade] { return fade->color; }, [fade](engine::Color c) { fade->color = c; }, 1.0f, fadeSeconds)
        .SetEase(engine::Ease::Linear)
        .SetTarget(fade->gameObject())
        .OnComplete([this] { loadHome(); });
}

void PlayEvents::loadHome() {
    loadingUi->setActive(true);
    if (!engine().hasScene(homeSceneName)) {
        LOG_ERROR("PlayEvents: no scene \"", homeSceneName, "\" is registered; the table stays");
        return;
    }
    StartCoroutine(WaitForHome(engine().loadSceneAsync(homeSceneName, engine::LoadSceneMode::Single)));
}

engine::Routine PlayEvents::WaitForHome(std::shared_ptr<engine::SceneLoadOperation> op) {
    // The load replaces this scene, so this usually ends with it.
    while (!op->isDone) co_await engine::NextFrame{};
    LOG_DEBUG("PlayEvents: ", homeSceneName, " loaded");
}

engine::Routine PlayEvents::PlayEnergySE(float delay, int power) {
    co_await engine::WaitForSeconds{delay};
    nowGoHome = false;
    CHECK_OR_CO_RETURN(wired(), "PlayEvents is not wired: Miru's meal gives no HP");
    useStatus->HPChange(power, false);
    play(energySE);
}

void PlayEvents::ShopIn(engine::GameObject* panel) {
    CHECK_OR_RETURN(panel != nullptr, "PlayEvents::ShopIn: no panel to show");
    panel->setActive(true);
    setTimeScale(0);
}

void PlayEvents::ShopOut(engine::GameObject* panel) {
    CHECK_OR_RETURN(panel != nullptr, "PlayEvents::ShopOut: no panel to hide");
    panel->setActive(false);
    setTimeScale(1);
}

void PlayEvents::VolumePanelOpen() {
    CHECK_OR_RETURN(wired(), kNotWired);
    musicButtonAni->Play("ButtonPuni");
    volumeCanvas->setActive(true);
    // The panel's return button lets the player shoot again.
    Shooter::canShoot = false;
}

std::string PlayEvents::CoolTimeLabel(float seconds) {
    const int whole = seconds > 0 ? static_cast<int>(std::floor(seconds)) : 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d", whole / 60, whole % 60);
    return buf;
}

void PlayEvents::play(const std::shared_ptr<const engine::AudioClip>& clip) const {
    if (audioSource && clip) audioSource->PlayOneShot(clip);
}

bool PlayEvents::PanelOpen() const {
    if (!wired()) return false;  // reported at start
    auto open = [](const engine::GameObject* o) { return o->activeSelf(); };
    if (open(itemListCanvas) || open(homeDialog) || open(helpDialog) || open(stoneVendorCanvas) ||
        open(volumeCanvas))
        return true;
    for (const engine::GameObject* o : otherPanels)
        if (open(o)) return true;
    return false;
}

void PlayEvents::setTimeScale(float scale) { engine().time().timeScale = scale; }

void PlayEvents::setAudioPaused(bool paused) {
    if (auto* audio = engine().subsystem<engine::AudioSystem>()) audio->setPaused(paused);
}

void PlayEvents::setHelpAdLabel(const char* ja, const char* en) {
    if (auto* label = helpViewAdButton->gameObject().getComponentInChildren<engine::Text>(true))
        label->setText(engine().device().isJapanese() ? ja : en);
}

// Every needed reference, and the record the use status points at, which
// every kick and refill reads (not a reference of this component).
bool PlayEvents::wired() const { return requiredReferencesSet() && useStatus->playingStatus; }

// Not among them: the model found by name on the way home and the lists of
// stars and other panels.
void PlayEvents::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(fadePostProcess), REQUIRED_REF(useStatus), REQUIRED_REF(miruVoiceController), REQUIRED_REF(pct), REQUIRED_REF(itemListCanvas), REQUIRED_REF(loadingUi), REQUIRED_REF(homeDialog), REQUIRED_REF(homeDialog2), REQUIRED_REF(helpDialog), REQUIRED_REF(stoneVendorCanvas), REQUIRED_REF(volumeCanvas), REQUIRED_REF(cmam), REQUIRED_REF(nam), REQUIRED_REF(nekoAni), REQUIRED_REF(kickButtonAni), REQUIRED_REF(bridgeButtonAni), REQUIRED_REF(pushButtonAni), REQUIRED_REF(musicButtonAni), REQUIRED_REF(homeButtonAni_), REQUIRED_REF(sc), REQUIRED_REF(adInterstitial), REQUIRED_REF(grayPanel), REQUIRED_REF(getItem), REQUIRED_REF(itemText), REQUIRED_REF(bridgeCoolTimeText), REQUIRED_REF(bridgeCoolTimeTMP), REQUIRED_REF(insert), REQUIRED_REF(benefit), REQUIRED_REF(total), REQUIRED_REF(insertHelp), REQUIRED_REF(benefitHelp), REQUIRED_REF(totalHelp), REQUIRED_REF(helpViewAdButton), REQUIRED_REF(prefs),
                           REQUIRED_SOUND(audioSource), REQUIRED_SOUND(audioHomeSE), REQUIRED_SOUND(stoneGetSE), REQUIRED_SOUND(eatSE), REQUIRED_SOUND(energySE)});
}

}  // namespace miru
