#include "companion/NekoAnimationManager.h"

#include "companion/BlendExpressions.h"
#include "companion/MiruVoiceController.h"
#include "companion/PlayMiruTalk.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Logger.h"
#include "platform/core/Random.h"
#include "platform/model2d/EyeBlink.h"
#include "platform/model2d/Model2DRenderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/Status.h"
#include "player/UseStatus.h"
#include "progression/CosPowerManager.h"
#include "progression/MissionManager.h"

namespace miru {
namespace {

using Voice = MiruVoiceController::MiRuVoiceName;

constexpr const char* kModelName = "nekoパーツ";
constexpr double kNyaaaDelay = 0.5;
constexpr double kExpNormalDelay = 2.0;
constexpr float kOpacityWait = 0.2f;

void speak(MiruVoiceController* voice, Voice name) {
    if (voice) voice->MiruSpeach(name);
}

// An animation component of a named object, when the scene has one.
engine::AnimatorComponent* animatorOf(engine::Scene& s, const char* name) {
    engine::GameObject* o = s.find(name);
    return o ? o->getComponent<engine::AnimatorComponent>() : nullptr;
}

}  // namespace

NekoAnimationManager::NekoAnimationManager() {
    // Names by which delayed calls, the model's animation events and the
    // scene's controls reach the reactions.
    bindOperation("Funfun", [this] { Funfun(); });
    bindOperation("RouletteKick", [this] { RouletteKick(); });
    bindOperation("Nyaaa", [this] { Nyaaa(); });
    bindOperation("OnFunFunSE", [this] { OnFunFunSE(); });
    bindOperation("ExpNormal", [this] { ExpNormal(); });
    bindOperation("MiruReturn", [this] { MiruReturn(); });
    bindOperation("RewardAction", [this] { RewardAction(); });
    bindOperation("StartMove", [this] { StartMove(); });
}

void NekoAnimationManager::Awake() {
    ase = false;
    if (neko == nullptr) neko = scene().find(kModelName);
    if (neko == nullptr) {
        LOG_ERROR("NekoAnimationManager: no model \"", kModelName, "\" in the scene");
    } else {
        if (!nekoAni) nekoAni = neko->getComponentInChildren<engine::AnimatorComponent>(true);
        if (!eyeBlink) eyeBlink = neko->getComponentInChildren<engine::EyeBlink>(true);
        if (!blendExp) blendExp = neko->getComponentInChildren<BlendExpressions>(true);
        if (!renNeko) renNeko = neko->getComponentInChildren<engine::Model2DRenderer>(true);
    }
    if (isGameScene) {
        rand = engine::Random::Range(0, 4);
        // One table start in four begins with an empty seat; StartMove shows her.
        if (rand == 0) setOpacity(0);
    }
    if (!mm) mm = MissionManager::Instance();
    if (!gateR) gateR = animatorOf(scene(), "MigimonPoint");
    if (!gateL) gateL = animatorOf(scene(), "HidarimonPoint");
}

void NekoAnimationManager::Update() {
    if (!isIdle() || ase) return;
    if (eyeBlink && blendExp) eyeBlink->setEnabled(blendExp->ExpressionWeight < 1.0f);
    if (!isStartMoveEnd) return;

    // Within the matching second the pick repeats frame after frame, so in
    // practice she plays once a minute, at second 0.
    const engine::DateTime now = engine().device().now();
    if (now.second() % 20 != 0 || now.minute() == lastAniMin) return;
    if (engine::Random::Range(0, 2) != 0) return;
    Buun();
    lastAniMin = now.minute();
}

std::string_view NekoAnimationManager::layer0State() const {
    return nekoAni ? nekoAni->GetCurrentStateName(0) : std::string_view{};
}

bool NekoAnimationManager::kickPlaying() const {
    const std::string_view s = layer0State();
    return s == "funfun" || s == "superkick";
}

bool NekoAnimationManager::isIdle() const { return layer0State() == "Scene1"; }

void NekoAnimationManager::trigger(const char* name) {
    if (nekoAni) nekoAni->SetTrigger(name);
}

void NekoAnimationManager::setOpacity(float opacity) {
    if (renNeko) renNeko->opacity = opacity;
}

// ---------------------------------------------------------------- the kick

void NekoAnimationManager::Funfun() {
    const Status& status = useStatus ? *useStatus->playingStatus : Status::playing();
    kickPower = status.kickPower + (cpm ? cpm->kickPowPlus : 0.0f);
    if (mm) {
        mm->DailyCheck();
        mm->missionCounter.dailyKickPower = kickPower;
        mm->missionCounter.kickPower = kickPower;
        mm->missionCounter.isStateChanged = true;
    }
    LOG_DEBUG("キック kickPower=", kickPower);
    if (kickPower < kSuperKickPower) {
        trigger("Funfun");
        speak(miruVoiceController, Voice::Funfun);
    } else {
        trigger("SuperKick");
        Invoke("Nyaaa", kNyaaaDelay);
    }
    if (useStatus) useStatus->KickPowerChange(0, true);
}

void NekoAnimationManager::RouletteKick() {
    trigger("RouletteKick");
    Invoke("Nyaaa", kNyaaaDelay);
    if (useStatus) {
        useStatus->KickPowerChange(0, true);
        useStatus->KickEnergyChange(0, true);
        useStatus->HPChange(-20, false);
    }
}

void NekoAnimationManager::Nyaaa() { speak(miruVoiceController, Voice::Nnya); }

void NekoAnimationManager::pushBodiesUnder(engine::GameObject& parent, float kp) {
    for (const auto& child : parent.children()) {
        // Pooled pieces waiting inactive are not on the table.
        if (!child->activeInHierarchy()) continue;
        if (auto* rb = child->getComponent<engine::Rigidbody>()) rb->AddForce({0, 300, -200 * kp});
        pushBodiesUnder(*child, kp);
    }
}

void NekoAnimationManager::OnFunFunSE() {
    const float kp = kickPower;
    if (indicatorAudio) {
        indicatorAudio->setClip(kp < kSuperKickPower ? audioGanGan : audioDokan);
        indicatorAudio->Play();
    }
    if (spawnPool) pushBodiesUnder(*spawnPool, kp);

    challengeBalls_.clear();
    scene().findAllWithTag("ChallengeBall", challengeBalls_);
    for (engine::GameObject* ball : challengeBalls_)
        if (auto* rb = ball->getComponent<engine::Rigidbody>()) rb->AddForce({5, 5, 0});

    if (gateR) gateR->Play("GateOpenClose_R");
    if (gateL) gateL->Play("GateOpenClose_L");

    for (engine::Rigidbody* lantern : tyotinRoot) {
        if (!lantern) continue;
        const float x = engine::Random::Range(100.0f, 500.0f * kp);
        const float z = engine::Random::Range(100.0f, 500.0f * kp);
        lantern->AddForce({x, 0, z}, engine::ForceMode::Impulse);
    }
    if (cameraAni) cameraAni->SetTrigger("Kick");
    if (kickStarEffect) kickStarEffect->Play();
    if (shimenawa) {
        const float y = engine::Random::Range(300.0f, 500.0f * kp);
        const float z = engine::Random::Range(300.0f, 500.0f * kp);
        shimenawa->AddForce({0, y, z}, engine::ForceMode::Impulse);
    }
}

// ---------------------------------------------------------------- reactions

void NekoAnimationManager::Okori() {
    if (kickPlaying()) return;
    trigger("Okori");
}

void NekoAnimationManager::Mottainai() {
    if (kickPlaying()) return;
    trigger("Okori");
    speak(miruVoiceController, engine::Random::Range(0, 2) == 0 ? Voice::Mottainainya : Voice::Nnya);
}

void NekoAnimationManager::Dondon() {
    if (kickPlaying()) return;
    ExpNormal();
    trigger("Dondon");
}

void NekoAnimationManager::Buun() {
    if (kickPlaying()) return;
    ExpNormal();
    trigger("Buun");
}

void NekoAnimationManager::Kakeyoru() {
    if (kickPlaying()) return;
    ExpNormal();
    trigger("Kakeyoru");
    speak(miruVoiceController, Voice::Iikanjinya);
}

void NekoAnimationManager::Iikaimono() {
    if (kickPlaying()) return;
    ExpNormal();
    trigger("Kakeyoru");
    speak(miruVoiceController, Voice::Iikaimonositanya);
}

void NekoAnimationManager::Korekue() {
    ExpNormal();
    trigger("Korekue");
    speak(miruVoiceController, Voice::Korewotukaunya);
}

void NekoAnimationManager::Chance() {
    if (kickPlaying()) return;
    ExpNormal();
    trigger("Chance");
    speak(miruVoiceController, Voice::Nyaaa);
}

void NekoAnimationManager::Richi() {
    if (kickPlaying()) return;
    ExpNormal();
    trigger("Richi");
}

void NekoAnimationManager::Yatta() {
    if (kickPlaying()) return;
    ExpNormal();
    // Straight to the state, so it also cuts states that no trigger leaves.
    if (nekoAni) nekoAni->Play("yatta", 0);
}

void NekoAnimationManager::Nakanaka() {
    if (kickPlaying()) return;
    ExpNormal();
    trigger("Nakanaka");
    speak(miruVoiceController, Voice::Omaenakanaka);
}

void NekoAnimationManager::Madamada(bool voice) {
    if (kickPlaying()) return;
    ExpNormal();
    trigger("Madamada");
    if (voice) speak(miruVoiceController, Voice::Omaenakanaka);
}

void NekoAnimationManager::SayuPyon() {
    if (kickPlaying()) return;
    ExpNormal();
    trigger("SayuPyon");
    speak(miruVoiceController, engine::Random::Range(0, 2) == 0 ? Voice::Atattanya : Voice::Nyanya);
}

void NekoAnimationManager::OatariNextTrigger() {
    if (kickPlaying()) return;
    ExpNormal();
    trigger("OoAtariNextTrigger");
}

void NekoAnimationManager::ReachReset() {
    if (kickPlaying()) return;
    ExpNormal();
    trigger("ReachResetTrigger");
    speak(miruVoiceController, Voice::Tugigaarunya);
}

void NekoAnimationManager::RewardAction() {
    if (kickPlaying()) return;
    Egao();
    speak(miruVoiceController, Voice::Otakaragetnya);
}

void NekoAnimationManager::Onakasuita(bool voice) {
    // The hungry line is said even over a kick; only the face and motion wait.
    if (!kickPlaying()) {
        AseStart();
        trigger("MaaMaa");
    }
    if (voice) speak(miruVoiceController, Voice::Onakasuitanya);
}

void NekoAnimationManager::Genkai() {
    if (!kickPlaying()) {
        if (blendExp) blendExp->ExpressionWeight = 1;
        trigger("Okoriegao");
    }
    speak(miruVoiceController, Voice::Sorosorogenkainya);
}

void NekoAnimationManager::OkoriEgao() {
    if (!isIdle()) return;
    if (blendExp) blendExp->ExpressionWeight = 1;
    trigger("Okoriegao");
    Invoke("ExpNormal", kExpNormalDelay);
}

void NekoAnimationManager::Egao() {
    if (!isIdle()) return;
    if (blendExp) {
        blendExp->Blending = 1;
        blendExp->ExpressionWeight = 1;
    }
    Invoke("ExpNormal", kExpNormalDelay);
}

void NekoAnimationManager::ExpNormal() {
    if (!blendExp) return;
    blendExp->Blending = 0;
    blendExp->ExpressionWeight = 0;
}

void NekoAnimationManager::AseStart() {
    if (blendExp) {
        blendExp->Blending = 0;
        blendExp->ExpressionWeight = 1;
    }
    trigger("Ase");
    ase = true;
}

void NekoAnimationManager::AseStop() {
    ExpNormal();
    trigger("AseStop");
    ase = false;
}

void NekoAnimationManager::MiruReturn() { trigger("In"); }

// ---------------------------------------------------------------- the opening

void NekoAnimationManager::StartMove() {
    isStartMoveEnd = true;
    if (pct) pct->MessageUpdate(PlayMiruTalk::TalkIndex::Start);
    LOG_DEBUG("StartMove rand=", rand);
    switch (rand) {
        case 0:
            trigger("RandomMessage");
            StartCoroutine(OpacityMiru(kOpacityWait, [this] {
                setOpacity(1);
                speak(miruVoiceController, Voice::Ganbarunya);
            }));
            break;
        case 1:
            trigger("Richi");
            speak(miruVoiceController, Voice::Kyomoshikkarikasegu);
            break;
        case 2:
            trigger("Kasegu");
            speak(miruVoiceController, Voice::Kyomoganbarunya);
            break;
        default:
            trigger("Ganbaru");
            speak(miruVoiceController, Voice::Kiaiireteikunya);
            break;
    }
    if (useStatus) useStatus->PlayCountChange();
}

engine::Routine NekoAnimationManager::OpacityMiru(float waitTime, std::function<void()> action) {
    co_await engine::WaitForSeconds{waitTime};
    action();
}

void NekoAnimationManager::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(neko), REQUIRED_REF(nekoAni), REQUIRED_REF(renNeko), REQUIRED_REF(eyeBlink),
                           REQUIRED_REF(blendExp)});
    // A table kicks, talks and pays through these (the mission manager may be
    // absent: a table opened straight from the command line); the kick's
    // sounds only where the engine has sound.
    if (!isGameScene) return;
    out.insert(out.end(), {REQUIRED_REF(cpm), REQUIRED_REF(spawnPool), REQUIRED_REF(miruVoiceController),
                           REQUIRED_REF(useStatus), REQUIRED_REF(pct), REQUIRED_REF(cameraAni),
                           REQUIRED_REF(kickStarEffect), REQUIRED_REF(gateR), REQUIRED_REF(gateL),
                           REQUIRED_REF(shimenawa), RequiredReference{"tyotinRoot", !tyotinRoot.empty()},
                           REQUIRED_SOUND(indicatorAudio), REQUIRED_SOUND(audioGanGan), REQUIRED_SOUND(audioDokan)});
}

}  // namespace miru
