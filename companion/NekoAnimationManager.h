#pragma once
// Makes Miru react to game events: animation triggers, expressions, voice and the kick impact.
//
// Most reactions leave a playing kick alone: while layer 0 of her animator is in
// "funfun" or "superkick" they do nothing (kickPlaying()). A few act only from
// the idle state "Scene1" (isIdle()). The model is the scene object "nekoパーツ"
// (its animator, eye blink, expression blend and renderer are taken from it or
// its descendants in Awake, so other components may call reactions from their
// own Awake on).
//
// Its references are checked at Start: one left unset is named once and turns
// it off, and every reaction is then refused with a report. The home screen
// needs only the model; a table also the kick's, the talk's and the status's
// references. The kick and the opening are refused off a table.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace engine {
class AnimatorComponent;
class AudioClip;
class AudioSource;
class EyeBlink;
class GameObject;
class Model2DRenderer;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace miru {

class BlendExpressions;
class CosPowerManager;
class MiruVoiceController;
class MissionManager;
class PlayMiruTalk;
class UseStatus;

class NekoAnimationManager : public engine::Component {
public:
    /// Kick power from which a kick is the strong one.
    static constexpr float kSuperKickPower = 3.0f;

    // Taken from the model in Awake when not set before; needed in every scene.
    engine::GameObject* neko = nullptr;
    engine::AnimatorComponent* nekoAni = nullptr;
    engine::Model2DRenderer* renNeko = nullptr;
    engine::EyeBlink* eyeBlink = nullptr;
    BlendExpressions* blendExp = nullptr;

    // Set at scene build; a table's only, unless said otherwise.
    /// Plays the kick impact; the interface canvas's source. Optional, with
    /// the two clips: a scene built without sound has none.
    engine::AudioSource* indicatorAudio = nullptr;
    std::shared_ptr<const engine::AudioClip> audioGanGan;
    std::shared_ptr<const engine::AudioClip> audioDokan;
    CosPowerManager* cpm = nullptr;
    /// Every active descendant with a body is pushed by a kick.
    engine::GameObject* spawnPool = nullptr;
    /// Also used on the home screen when set; optional there (she is silent).
    MiruVoiceController* miruVoiceController = nullptr;
    UseStatus* useStatus = nullptr;
    PlayMiruTalk* pct = nullptr;
    /// The table's paper lanterns (at least one, none null) and straw rope.
    std::vector<engine::Rigidbody*> tyotinRoot;
    engine::Rigidbody* shimenawa = nullptr;
    /// The camera's animator; its trigger "Kick" shakes it.
    engine::AnimatorComponent* cameraAni = nullptr;
    engine::ParticleSystem* kickStarEffect = nullptr;
    /// Side gates ("MigimonPoint", "HidarimonPoint"); found in Awake when not set.
    engine::AnimatorComponent* gateR = nullptr;
    engine::AnimatorComponent* gateL = nullptr;
    /// The process-wide mission manager, taken in Awake when not set.
    /// Optional: a table opened straight from the command line has none.
    MissionManager* mm = nullptr;

    /// False where StartMove never runs (the home screen): no start motion is
    /// drawn and the model is never hidden.
    bool isGameScene = true;

    /// The start motion, 0..3, drawn in Awake on a table.
    int rand = 0;
    /// Wall-clock minute of the last idle "Buun" (-1: none yet).
    int lastAniMin = -1;
    /// True once StartMove has run in this scene.
    bool isStartMoveEnd = false;
    /// True while the sweat state is on.
    bool ase = false;
    /// Power of the latest kick: status kick power plus the costume bonus.
    float kickPower = 1.0f;

    NekoAnimationManager();

    void requiredReferences(std::vector<RequiredReference>& out) const override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // The reactions are virtual so a test can record which ones a caller made.
    virtual void Funfun();
    virtual void RouletteKick();
    virtual void Nyaaa();
    virtual void OnFunFunSE();
    virtual void Okori();
    virtual void Mottainai();
    virtual void Dondon();
    virtual void Buun();
    virtual void Kakeyoru();
    virtual void Iikaimono();
    virtual void Korekue();
    virtual void Chance();
    virtual void Richi();
    virtual void Yatta();
    virtual void Nakanaka();
    virtual void Madamada(bool voice);
    virtual void SayuPyon();
    virtual void OatariNextTrigger();
    virtual void ReachReset();
    virtual void RewardAction();
    virtual void Onakasuita(bool voice);
    virtual void Genkai();
    virtual void OkoriEgao();
    virtual void Egao();
    virtual void ExpNormal();
    virtual void AseStart();
    virtual void AseStop();
    virtual void MiruReturn();
    virtual void StartMove();

    /// Waits `waitTime` seconds of scaled time, then runs `action` once.
    engine::Routine OpacityMiru(float waitTime, std::function<void()> action);

private:
    /// Wired, and on a table: the kick and the opening act only there.
    bool onWiredTable() const;
    /// At least one lantern, none null.
    bool lanternsSet() const;
    /// Layer 0 plays "funfun" or "superkick".
    bool kickPlaying() const;
    /// Layer 0 is in "Scene1".
    bool isIdle() const;
    std::string_view layer0State() const;
    void trigger(const char* name);
    void setOpacity(float opacity);
    void pushBodiesUnder(engine::GameObject& parent, float kp);

    std::vector<engine::GameObject*> challengeBalls_;  // kept between kicks
};

}  // namespace miru
