/*
 * Turns game events into the model's animation triggers, face weights and voice clips and, on a
 * table, into forces on the pieces around her. Awake collects what was not set from outside, Start
 * checks it, and Update only handles blinking and an occasional idle motion. A typical reaction
 * checks the wiring, gives up if layer 0 is playing a kick, resets the face, then sets a trigger
 * and speaks. A kick comes in two parts that share kickPower: Funfun stores the power and starts
 * the motion, and OnFunFunSE, reached by its bound name, reads it to size the impact. The sweat
 * flag ase holds back Update from AseStart until AseStop.
 */
#include "companion/NekoAnimationManager.h"

#include <algorithm>

#include "companion/BlendExpressions.h"
#include "companion/MiruVoiceController.h"
#include "companion/PlayMiruTalk.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/core/Random.h"
#include "platform/model2d/EyeBlink.h"
#include "platform/model2d/Model2DRenderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/UnsetReferences.h"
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
constexpr const char* kNotWired = "NekoAnimationManager is not wired: the reaction is refused";
constexpr const char* kNotOnTable = "NekoAnimationManager kicks and opens play only on a wired table";

void speak(MiruVoiceController* voice, Voice name) {
    // The home screen gives her no voice; a table always does (checked).
    if (voice) voice->MiruSpeach(name);
}

// An animation component of a named object, when the scene has one.
engine::AnimatorComponent* animatorOf(engine::Scene& s, const char* name) {
    // The result is null both when the object is missing and when it has no animator. A gate that
    // ends up null is then reported by the check at Start, on a table only.
    engine::GameObject* o = s.find(name);
    return o ? o->getComponent<engine::AnimatorComponent>() : nullptr;
}

}  // namespace

// The strings must match the names callers use: Invoke in this file passes "Nyaaa" and
// "ExpNormal". Each lambda calls a virtual method through this, so an override in a derived class
// is what runs.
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

// Fills only the fields that are still null, so references set at scene build win. The model has
// to be found first, because the four lookups below search from it.
void NekoAnimationManager::Awake() {
    ase = false;
    if (neko == nullptr) neko = scene().find(kModelName);
    // A missing model is named by the check at Start.
    if (neko != nullptr) {
        if (!nekoAni) nekoAni = neko->getComponentInChildren<engine::AnimatorComponent>(true);
        if (!eyeBlink) eyeBlink = neko->getComponentInChildren<engine::EyeBlink>(true);
        if (!blendExp) blendExp = neko->getComponentInChildren<BlendExpressions>(true);
        if (!renNeko) renNeko = neko->getComponentInChildren<engine::Model2DRenderer>(true);
    }
    if (isGameScene) {
        // The motion is drawn here and not in StartMove, because a draw of 0 must hide her before
        // the opening runs. The upper bound is exclusive, so the draw gives 0, 1, 2 or 3.
        rand = engine::Random::Range(0, 4);
        // One table start in four begins with an empty seat; StartMove shows her.
        // (Without a renderer the check at Start names it.)
        if (rand == 0 && renNeko) setOpacity(0);
    }
    // This may stay null, which is why Funfun tests mm before using it and requiredReferences
    // leaves it out.
    if (!mm) mm = MissionManager::Instance();
    if (!gateR) gateR = animatorOf(scene(), "MigimonPoint");
    if (!gateL) gateL = animatorOf(scene(), "HidarimonPoint");
}

void NekoAnimationManager::Start() {
    CHECK_OR_DISABLE(requiredReferencesSet(),
                     "NekoAnimationManager left unset at " + engine::unsetReferenceReport(*this));
}

// The test for an empty list is needed because none_of is true on an empty range, so a table with
// no lanterns would otherwise pass as set.
bool NekoAnimationManager::lanternsSet() const {
    return !tyotinRoot.empty() &&
           std::none_of(tyotinRoot.begin(), tyotinRoot.end(), [](const engine::Rigidbody* l) { return l == nullptr; });
}

// On a table requiredReferences also lists the table's own fields, so a true result lets the kick
// and the opening use useStatus, cpm, spawnPool, pct, the gates and the rope without null tests.
// What is optional there, such as mm and indicatorAudio, still needs its own test.
bool NekoAnimationManager::onWiredTable() const { return isGameScene && requiredReferencesSet(); }

// There is no wiring check here: the component is turned off at Start when a reference is missing,
// and this code relies on that before it reads nekoAni, eyeBlink and blendExp.
void NekoAnimationManager::Update() {
    if (!isIdle() || ase) return;
    // A full expression weight stops the blinking, and it resumes once ExpNormal has put the
    // weight back to 0. Outside the idle state, or while ase is set, the blink keeps its last
    // setting.
    eyeBlink->setEnabled(blendExp->ExpressionWeight < 1.0f);
    // StartMove is refused off a table, so on the home screen this flag is not raised here and the
    // idle motion below does not play, while the blinking above still works.
    if (!isStartMoveEnd) return;

    // Within the matching second the pick repeats frame after frame, so in
    // practice she plays once a minute, at second 0.
    const engine::DateTime now = engine().device().now();
    // Seconds 0, 20 and 40 match. Say it is 12:05:00 and lastAniMin is 4: each idle frame has one
    // chance in two, and the first hit plays Buun and stores 5. Seconds 20 and 40 of that minute
    // are then skipped, and 12:06:00 is the next chance. The initial -1 equals no minute, so the
    // first one is open.
    if (now.second() % 20 != 0 || now.minute() == lastAniMin) return;
    if (engine::Random::Range(0, 2) != 0) return;
    Buun();
    lastAniMin = now.minute();
}

std::string_view NekoAnimationManager::layer0State() const {
    return nekoAni->GetCurrentStateName(0);
}

bool NekoAnimationManager::kickPlaying() const {
    const std::string_view s = layer0State();
    return s == "funfun" || s == "superkick";
}

// Stricter than !kickPlaying(): any other motion on layer 0 also makes this false. Egao and
// OkoriEgao use it so that they do not change the face in the middle of another motion.
bool NekoAnimationManager::isIdle() const { return layer0State() == "Scene1"; }

void NekoAnimationManager::trigger(const char* name) {
    nekoAni->SetTrigger(name);
}

void NekoAnimationManager::setOpacity(float opacity) {
    renNeko->opacity = opacity;
}

// ---------------------------------------------------------------- the kick

void NekoAnimationManager::Funfun() {
    CHECK_OR_RETURN(onWiredTable(), kNotOnTable);
    // Stored in the field and not in a local, because OnFunFunSE runs later as a separate call and
    // scales its forces by it.
    kickPower = useStatus->playingStatus->kickPower + cpm->kickPowPlus;
    // The mission manager is optional (see the header).
    if (mm) {
        mm->DailyCheck();
        mm->missionCounter.dailyKickPower = kickPower;
        mm->missionCounter.kickPower = kickPower;
        mm->missionCounter.isStateChanged = true;
    }
    LOG_DEBUG("キック kickPower=", kickPower);
    // A power of 2.9 takes the normal kick and speaks at once, while exactly 3.0 is already the
    // strong one, whose voice follows after a delay through the bound "Nyaaa".
    if (kickPower < kSuperKickPower) {
        trigger("Funfun");
        speak(miruVoiceController, Voice::Funfun);
    } else {
        trigger("SuperKick");
        Invoke("Nyaaa", kNyaaaDelay);
    }
    // The power was already copied into kickPower, so the impact does not depend on what this call
    // does to the status.
    useStatus->KickPowerChange(0, true);
}

// Leaves kickPower and the mission counters untouched. An OnFunFunSE that follows therefore uses
// the power of the last Funfun, or the initial 1 when there was none.
void NekoAnimationManager::RouletteKick() {
    CHECK_OR_RETURN(onWiredTable(), kNotOnTable);
    trigger("RouletteKick");
    Invoke("Nyaaa", kNyaaaDelay);
    useStatus->KickPowerChange(0, true);
    useStatus->KickEnergyChange(0, true);
    useStatus->HPChange(-20, false);
}

// Usually reached through Invoke, some time after the kick began, so it checks the wiring again
// for itself. It plays the Nnya clip; the clip called Nyaaa is the one Chance plays.
void NekoAnimationManager::Nyaaa() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    speak(miruVoiceController, Voice::Nnya);
}

// Walks the tree below parent depth first, without pushing parent itself. An inactive child is
// skipped with its whole subtree, while an active child without a body is still searched for
// bodies further down. The upward force stays 300 and only z grows with the power: -200 at kp 1,
// -600 at kp 3.
void NekoAnimationManager::pushBodiesUnder(engine::GameObject& parent, float kp) {
    for (const auto& child : parent.children()) {
        // Pooled pieces waiting inactive are not on the table.
        if (!child->activeInHierarchy()) continue;
        if (auto* rb = child->getComponent<engine::Rigidbody>()) rb->AddForce({0, 300, -200 * kp});
        pushBodiesUnder(*child, kp);
    }
}

void NekoAnimationManager::OnFunFunSE() {
    CHECK_OR_RETURN(onWiredTable(), kNotOnTable);
    const float kp = kickPower;
    // A scene built without sound has no impact source (see the header).
    if (indicatorAudio) {
        // Uses the same threshold as Funfun, so the sound matches the motion that was chosen for
        // this power.
        indicatorAudio->setClip(kp < kSuperKickPower ? audioGanGan : audioDokan);
        indicatorAudio->Play();
    }
    pushBodiesUnder(*spawnPool, kp);

    // Emptied before the search so that no pointer from an earlier kick is left to be pushed.
    // Clearing a vector keeps its capacity, so later kicks can reuse the memory.
    challengeBalls_.clear();
    scene().findAllWithTag("ChallengeBall", challengeBalls_);
    for (engine::GameObject* ball : challengeBalls_)
        if (auto* rb = ball->getComponent<engine::Rigidbody>()) rb->AddForce({5, 5, 0});

    gateR->Play("GateOpenClose_R");
    gateL->Play("GateOpenClose_L");

    // onWiredTable has already established that no lantern is null. The power raises only the
    // upper bound: at kp 1 each axis draws from 100 to 500, at kp 3 from 100 to 1500. Drawing anew
    // for each lantern keeps them from swinging in step.
    for (engine::Rigidbody* lantern : tyotinRoot) {
        const float x = engine::Random::Range(100.0f, 500.0f * kp);
        const float z = engine::Random::Range(100.0f, 500.0f * kp);
        lantern->AddForce({x, 0, z}, engine::ForceMode::Impulse);
    }
    cameraAni->SetTrigger("Kick");
    kickStarEffect->Play();
    // The rope is thrown up and along z, with no sideways part. At kp 2 both draws lie between 300
    // and 1000.
    const float y = engine::Random::Range(300.0f, 500.0f * kp);
    const float z = engine::Random::Range(300.0f, 500.0f * kp);
    shimenawa->AddForce({0, y, z}, engine::ForceMode::Impulse);
}

// ---------------------------------------------------------------- reactions

void NekoAnimationManager::Okori() {
    // Unlike most reactions, this one and Mottainai do not call ExpNormal, so the face keeps
    // whatever expression it has.
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (kickPlaying()) return;
    trigger("Okori");
}

void NekoAnimationManager::Mottainai() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (kickPlaying()) return;
    trigger("Okori");
    speak(miruVoiceController, engine::Random::Range(0, 2) == 0 ? Voice::Mottainainya : Voice::Nnya);
}

void NekoAnimationManager::Dondon() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (kickPlaying()) return;
    ExpNormal();
    trigger("Dondon");
}

void NekoAnimationManager::Buun() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (kickPlaying()) return;
    ExpNormal();
    trigger("Buun");
}

void NekoAnimationManager::Kakeyoru() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (kickPlaying()) return;
    ExpNormal();
    trigger("Kakeyoru");
    speak(miruVoiceController, Voice::Iikanjinya);
}

void NekoAnimationManager::Iikaimono() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (kickPlaying()) return;
    ExpNormal();
    // Shares its motion with Kakeyoru; only the spoken line differs, so a change to this trigger
    // affects both reactions.
    trigger("Kakeyoru");
    speak(miruVoiceController, Voice::Iikaimonositanya);
}

void NekoAnimationManager::Korekue() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    // There is no kickPlaying() test here, so this reaction goes ahead even during a kick.
    ExpNormal();
    trigger("Korekue");
    speak(miruVoiceController, Voice::Korewotukaunya);
}

void NekoAnimationManager::Chance() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (kickPlaying()) return;
    ExpNormal();
    trigger("Chance");
    speak(miruVoiceController, Voice::Nyaaa);
}

void NekoAnimationManager::Richi() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (kickPlaying()) return;
    ExpNormal();
    trigger("Richi");
}

void NekoAnimationManager::Yatta() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (kickPlaying()) return;
    ExpNormal();
    // Straight to the state, so it also cuts states that no trigger leaves.
    nekoAni->Play("yatta", 0);
}

void NekoAnimationManager::Nakanaka() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (kickPlaying()) return;
    ExpNormal();
    trigger("Nakanaka");
    speak(miruVoiceController, Voice::Omaenakanaka);
}

void NekoAnimationManager::Madamada(bool voice) {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (kickPlaying()) return;
    ExpNormal();
    trigger("Madamada");
    if (voice) speak(miruVoiceController, Voice::Omaenakanaka);
}

void NekoAnimationManager::SayuPyon() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (kickPlaying()) return;
    ExpNormal();
    trigger("SayuPyon");
    speak(miruVoiceController, engine::Random::Range(0, 2) == 0 ? Voice::Atattanya : Voice::Nyanya);
}

void NekoAnimationManager::OatariNextTrigger() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (kickPlaying()) return;
    ExpNormal();
    trigger("OoAtariNextTrigger");
}

void NekoAnimationManager::ReachReset() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (kickPlaying()) return;
    ExpNormal();
    trigger("ReachResetTrigger");
    speak(miruVoiceController, Voice::Tugigaarunya);
}

void NekoAnimationManager::RewardAction() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (kickPlaying()) return;
    // Egao acts only in the idle state. During another motion that is not a kick, the face stays
    // as it is and only the voice is heard.
    Egao();
    speak(miruVoiceController, Voice::Otakaragetnya);
}

void NekoAnimationManager::Onakasuita(bool voice) {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    // The hungry line is said even over a kick; only the face and motion wait.
    if (!kickPlaying()) {
        AseStart();
        trigger("MaaMaa");
    }
    if (voice) speak(miruVoiceController, Voice::Onakasuitanya);
}

void NekoAnimationManager::Genkai() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (!kickPlaying()) {
        // No ExpNormal is scheduled here, unlike in OkoriEgao, which sets the same trigger. The
        // expression therefore stays on until some later ExpNormal clears it.
        blendExp->ExpressionWeight = 1;
        trigger("Okoriegao");
    }
    speak(miruVoiceController, Voice::Sorosorogenkainya);
}

void NekoAnimationManager::OkoriEgao() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (!isIdle()) return;
    blendExp->ExpressionWeight = 1;
    trigger("Okoriegao");
    Invoke("ExpNormal", kExpNormalDelay);
}

void NekoAnimationManager::Egao() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (!isIdle()) return;
    // Blending selects the face and ExpressionWeight its strength. This is the one reaction that
    // sets Blending to 1; the delayed ExpNormal puts both back to 0.
    blendExp->Blending = 1;
    blendExp->ExpressionWeight = 1;
    Invoke("ExpNormal", kExpNormalDelay);
}

// Called directly by other reactions and by name after a delay. It does not clear ase, so a
// reaction that resets the face during the sweat state leaves Update held back.
void NekoAnimationManager::ExpNormal() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    blendExp->Blending = 0;
    blendExp->ExpressionWeight = 0;
}

void NekoAnimationManager::AseStart() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    blendExp->Blending = 0;
    blendExp->ExpressionWeight = 1;
    trigger("Ase");
    ase = true;
}

// Apart from Awake, this is the only place here that clears ase. Each AseStart needs it
// afterwards, or neither the blink update nor the idle motion comes back.
void NekoAnimationManager::AseStop() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    ExpNormal();
    trigger("AseStop");
    ase = false;
}

void NekoAnimationManager::MiruReturn() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    trigger("In");
}

// ---------------------------------------------------------------- the opening

void NekoAnimationManager::StartMove() {
    CHECK_OR_RETURN(onWiredTable(), kNotOnTable);
    isStartMoveEnd = true;
    pct->MessageUpdate(PlayMiruTalk::TalkIndex::Start);
    LOG_DEBUG("StartMove rand=", rand);
    switch (rand) {
        case 0:
            trigger("RandomMessage");
            // She was hidden in Awake for this draw. The trigger is set while she is still
            // invisible, and 0.2 seconds later she appears and speaks.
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
        // Takes the remaining draw, 3.
        default:
            trigger("Ganbaru");
            speak(miruVoiceController, Voice::Kiaiireteikunya);
            break;
    }
    useStatus->PlayCountChange();
}

// Both parameters are taken by value on purpose: they then live in the coroutine's frame and are
// still valid after the wait, when the caller's lambda is long gone.
engine::Routine NekoAnimationManager::OpacityMiru(float waitTime, std::function<void()> action) {
    co_await engine::WaitForSeconds{waitTime};
    action();
}

// The guards in the reactions test only what is listed here, so a new reference that is used
// without a null test has to be added. The lanterns are a vector and not a single pointer, so
// their entry carries the result of lanternsSet().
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
                           REQUIRED_REF(shimenawa), RequiredReference{"tyotinRoot", lanternsSet()},
                           REQUIRED_SOUND(indicatorAudio), REQUIRED_SOUND(audioGanGan), REQUIRED_SOUND(audioDokan)});
}

}  // namespace miru
