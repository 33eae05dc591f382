/*
 * Runs the lucky-chance mode as a state machine driven by `Update`, a coroutine and calls from the
 * board. A full gauge and a resting slot start it; the coroutine then leads from READY through
 * SHUFFLE to PLAY, where the push button drops balls. Pockets call `BallOut` and `TotalBonusText`,
 * and the gate calls `MultiplyBonus`, all working on the same label table and multiplier. Running
 * out of balls or time leads to RESULT, then FINISH waits for the flying icons, and `HideBoard`
 * returns to STOP. Shooting is blocked through `Shooter::canShoot` for the whole mode.
 */
#include "bonus/LuckyChance.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "bonus/BallGageManager.h"
#include "bonus/StoneGetManager.h"
#include "companion/MiruVoiceController.h"
#include "companion/NekoAnimationManager.h"
#include "platform/anim/AnimatorComponent.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Device.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/UnsetReferences.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "player/UseStatus.h"
#include "table/CoinCountUpManager.h"
#include "table/PlayTableSettings.h"
#include "table/Shooter.h"
#include "table/SlotController.h"

namespace miru {
namespace {

using State = LuckyChance::LuckyState;
using Type = LuckyChance::BonusType;
using Voice = MiruVoiceController::MiRuVoiceName;
using engine::Ease;

// Equal to the camera's travel time, so the labels begin to shuffle as the camera arrives.
constexpr float kReadySeconds = 2.0f;
constexpr float kShuffleSeconds = 10.0f;
// The labels first change after 0.2 s, then 0.1 s later each time.
constexpr float kShuffleFirst = 0.2f;
constexpr float kShuffleSlowing = 0.1f;
constexpr float kCameraSeconds = 2.0f;
// Shared by the camera's way home, the closing face and the delayed `HideBoard`; if they differed,
// the board could vanish before the face has closed over it.
constexpr float kReturnSeconds = 3.0f;
constexpr float kKickBaseDim = 0.7f;
// The second title drops 0.2 s after the first has dropped (0.5 s) and shaken
// (0.3 s); both leave 1.7 s after the second has shaken.
constexpr float kSecondTitle = 1.0f;
// 1.0 + 0.8 + 1.7 = 3.5 s after the mode starts.
constexpr float kTitlesOut = kSecondTitle + 0.8f + 1.7f;
constexpr engine::Vec3 kBallTorque{10, 100, 0};
// Voices for the first ten balls; later ones drop silently.
constexpr int kCountedBalls = 10;
constexpr const char* kNotWired = "LuckyChance is not wired: the call is refused";

// Null means either no object or an object without a group, so callers need a single test before
// fading.
engine::CanvasGroup* groupOf(engine::GameObject* o) { return o ? o->getComponent<engine::CanvasGroup>() : nullptr; }

// The getter and setter hold the group by reference, so it must live as long as the tween.
engine::Tween fadeTo(engine::TweenManager& tw, engine::CanvasGroup& g, float to, float seconds) {
    return tw.To([&g] { return g.alpha; }, [&g](float a) { g.alpha = a; }, to, seconds);
}

// The number as a short decimal: 0.1, 0.2, 1.2.
std::string decimal(float v) {
    // Stream output drops trailing zeros, where `std::to_string` would print 1.200000 for 1.2.
    std::ostringstream o;
    o << v;
    return o.str();
}

// A point of `from`'s rectangle in the local space of `parent`.
bool localIn(engine::GameObject& parent, engine::GameObject* from, engine::Vec3& out) {
    auto* pr = parent.getComponent<engine::UIRect>();
    auto* fr = from ? from->getComponent<engine::UIRect>() : nullptr;
    engine::Vec2 local;
    // On failure `out` keeps the caller's value.
    if (pr == nullptr || fr == nullptr || !pr->screenToLocalPoint(fr->screenPosition(), local)) return false;
    out = {local.x, local.y, 0};
    return true;
}

}  // namespace

// The rolls come in as arguments, which keeps the draw itself free of randomness. A stone whose
// roll is below `stoneKeepFrom` turns into coins of the same grade, making stones rarer than an
// even draw over the types. The type roll is cast unchecked, so it must be a valid enum value.
LuckyChance::Bonus LuckyChance::DrawBonus(int typeRoll, int gradeRoll, int stoneRoll) {
    Bonus b{static_cast<Type>(typeRoll), gradeRoll};
    if (b.type == Type::STONE && stoneRoll < stoneKeepFrom) b.type = Type::COIN;
    return b;
}

LuckyChance::LuckyChance() {
    bindOperation("OnButtonDown", [this] { OnButtonDown(); });
    bindOperation("OnButtonUp", [this] { OnButtonUp(); });
    // `ModeFinish` invokes this operation by the same string, so the two names must change
    // together.
    bindOperation("HideBoard", [this] { HideBoard(); });
    bindOperation("ModeStart", [this] { ModeStart(); });
}

int LuckyChance::coinRate() const { return pts->coinRate; }

void LuckyChance::Start() {
    // The mode is not saved: a table always opens in normal play.
    ls = State::STOP;
    bonusTypeAlign = {};
    // Hidden on a half-wired table too, before the check turns the mode off.
    for (engine::GameObject* o : {luckyBoard, luckyBoardLayer, otoshidamaObj, chanceObj, totalBonusGetObj, waitObj, timeLimitObj,
                                  resultDispObj, syuryoObj, pushButtonObj})
        if (o != nullptr) o->setActive(false);
    // Half wired, the mode is off and the gauge simply fills.
    CHECK_OR_DISABLE(requiredReferencesSet(),
                     "LuckyChance left unset at " + engine::unsetReferenceReport(*this) + ": the lucky chance is off");
    // The home pose is taken once, before any mode can move the camera; `MoveCamera(false)`
    // returns to it. Reading it later could capture a pose in mid-flight.
    cameraHomePosition_ = mainCamera->transform().position();
    cameraHomeRotation_ = mainCamera->transform().rotation();
}

bool LuckyChance::labelsSet() const {
    return std::none_of(bonusText.begin(), bonusText.end(), [](const engine::Text* t) { return t == nullptr; });
}

bool LuckyChance::tweensPresent() const { return engine().subsystem<engine::TweenManager>() != nullptr; }

// Dereferences without a test: callers rely on the wiring check, which lists a missing tween
// manager among the unset references.
engine::TweenManager& LuckyChance::tweens() const { return *engine().subsystem<engine::TweenManager>(); }

// Leaving the table ends the mode; the balls it used stay used.
void LuckyChance::OnDestroy() {
    ls = State::STOP;
}

void LuckyChance::BallSet() {
    // The gauge fills on a table whose mode is off, too.
    CHECK_OR_RETURN(bgm != nullptr, "LuckyChance has no gauge (bgm): the red ball is not counted");
    bgm->BallSet();
}

// Takes an int so that `BallIn` can reach the voice of the nth ball by adding n to the first one.
void LuckyChance::speak(int voice) { cvc->MiruSpeach(static_cast<Voice>(voice)); }

void LuckyChance::miruTrigger(const char* name) {
    // Her own check at start names a model left without its animator.
    if (nam->nekoAni != nullptr) nam->nekoAni->SetTrigger(name);
}

int LuckyChance::ballsInPlay() const {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired, 0);
    int n = 0;
    // Adds 1 for each active child, so inactive objects under the parent don't keep the mode
    // running.
    for (const auto& child : challengeBallParent->children()) n += child->activeSelf();
    return n;
}

void LuckyChance::Update() {
    const auto dt = static_cast<float>(engine().time().deltaTime);
    switch (ls) {
        case State::STOP:
            // The gauge is full: the mode waits for the slot to rest.
            if (bgm->now_ball >= BallGageManager::places) {
                // Starting during a spin would take over the screen before its result, so the wait
                // sign is shown until the slot reaches one of these two states.
                const bool idle = sc->state == SlotController::State::Start || sc->state == SlotController::State::Stay;
                if (idle) {
                    // Brings the shuffle back to its fastest pace, since the last mode left the
                    // interval long.
                    timerCountDiff = 0;
                    ModeStart();
                } else if (!waitObj->activeSelf()) {
                    waitObj->setActive(true);
                }
            }
            return;
        case State::READY:
            break;
        case State::SHUFFLE:
            timerCount += dt;
            // The wait grows with each change: 0.2, 0.3, 0.4 s and so on. Twelve waits add up to
            // 9.0 s and a thirteenth would end at 10.4 s, so about twelve changes fit into the
            // ten-second shuffle.
            if (timerCount > timerCountDiff + kShuffleFirst) {
                ShuffleLabels();
                if (se && shuffleSE) se->PlayOneShot(shuffleSE);
                timerCount = 0;
                timerCountDiff += kShuffleSlowing;
            }
            break;
        case State::PLAY:
            // Written again each frame, so a change made elsewhere during play doesn't last.
            Shooter::canShoot = false;
            // Both tests are needed: the gauge is already empty while the last ball is still
            // rolling and may yet win.
            if (bgm->now_ball == 0 && ballsInPlay() == 0) ls = State::RESULT;
            break;
        case State::RESULT:
            endMode();
            return;
        case State::FINISH:
            // Award icons are children of this canvas and destroy themselves on arrival, so an
            // empty canvas means every prize has landed and the view may leave.
            if (ballGageCanvas->childCount() == 0) ModeFinish();
            return;
        default:
            return;
    }
    // The state is tested again because the switch may just have moved to RESULT; the clock then
    // stops and no time-up text replaces the remaining time.
    if (ls == State::READY || ls == State::SHUFFLE || ls == State::PLAY) updateTimeLimit();
}

// The limit also runs during the opening and the shuffle. These take 2 + 10 s, so the time left
// for dropping balls is `timeLimitMax` less about 12 s.
void LuckyChance::updateTimeLimit() {
    timeLimit -= static_cast<float>(engine().time().deltaTime);
    if (timeLimit <= 0) {
        timeLimit = 0;
        timeLimitText->setText(engine().device().isJapanese() ? "タイムアップ！" : "Time up!");
        // The next `Update` ends the mode, and the coroutine, finding the state changed, gives up.
        ls = State::RESULT;
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, engine().device().isJapanese() ? "残り%.1f秒" : "%.1fs left",
                  static_cast<double>(timeLimit));
    timeLimitText->setText(buf);
}

// Resets everything the last mode left behind, starts the opening show and launches the coroutine
// that carries the mode on. The state leaves STOP here, which keeps `Update` from starting the
// mode again on the next frame.
void LuckyChance::ModeStart() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    engine::TweenManager& tw = tweens();
    ++stats.modes;
    LOG_DEBUG("ラッキーチャンス開始");
    // 1. The kick controls dim.
    fadeTo(tw, *kickBase, kKickBaseDim, 1.0f);
    // 2.
    for (engine::GameObject* title : {otoshidamaObj, chanceObj}) {
        title->setActive(true);
        title->transform().setLocalScale({2, 2, 2});
        if (auto* g = groupOf(title)) g->alpha = 0;
    }
    timeLimitObj->setActive(true);
    wonList_.clear();
    totalBonusGetText->setText("");
    totalBonusGetObj->setActive(true);
    waitObj->setActive(false);
    resultDispObj->setActive(false);
    // Must be back at 1 before the first shuffle, because the label texts already include the
    // multiplier.
    nowMultiplier = 1;
    // 3. The titles drop in one after the other, shake, and go.
    auto title = [&](engine::GameObject& o, float at, float scale) {
        engine::Transform& t = o.transform();
        engine::Sequence seq = tw.NewSequence();
        seq.AppendInterval(at);
        seq.AppendCallback([this] {
            if (se && donSE) se->PlayOneShot(donSE);
        });
        seq.Append(tw.Scale(t, scale, 0.5f).SetEase(Ease::InExpo));
        if (auto* g = groupOf(&o)) seq.Join(fadeTo(tw, *g, 1, 0.5f).SetEase(Ease::InExpo));
        seq.Append(tw.ShakePosition(t, 0.3f, {12, 12, 0}));
        seq.SetTarget(o);
        // Leaving is a sequence of its own, timed from the mode's start, so that both titles go
        // together although they drop a second apart.
        engine::Sequence out = tw.NewSequence();
        out.AppendInterval(kTitlesOut);
        out.Append(tw.Scale(t, 2.0f, 1.0f).SetEase(Ease::InExpo));
        if (auto* g = groupOf(&o)) out.Join(fadeTo(tw, *g, 0, 1.0f).SetEase(Ease::InExpo));
        out.SetTarget(o);
    };
    title(*otoshidamaObj, 0, 1.2f);
    title(*chanceObj, kSecondTitle, 1.46f);
    // 4. The lucky chance's own music.
    if (mainBGMSource) {
        // The volume is saved before muting and put back by `ModeFinish`; the main music is only
        // silenced, not stopped.
        mainVolume_ = mainBGMSource->volume();
        mainBGMSource->setVolume(0);
    }
    if (luckyBGMSource && luckyBGM) {
        luckyBGMSource->setClip(luckyBGM);
        luckyBGMSource->setLoop(true);
        luckyBGMSource->Play();
    }
    // 5.
    insertBallNum = 0;
    Shooter::canShoot = false;
    // Set before the coroutine starts, which goes on after its first wait only if it still finds
    // READY.
    ls = State::READY;
    MoveCamera(true);
    luckyBoard->setActive(true);
    luckyBoardLayer->setActive(true);
    MoveBoard(true);
    StartCoroutine(ShuffleBonus());
    speak(static_cast<int>(Voice::BallStart));
    timeLimit = timeLimitMax;
}

// Moves the mode along by time, testing after each wait that the state is still the one it set.
// With a limit of 5 s, for example, the mode ends in the middle of the shuffle; without the second
// test this routine would wake at 12 s and force PLAY on a mode already over.
engine::Routine LuckyChance::ShuffleBonus() {
    co_await engine::WaitForSeconds{kReadySeconds};
    // A time limit shorter than the opening may have ended the mode already.
    if (ls != State::READY) co_return;
    ls = State::SHUFFLE;
    co_await engine::WaitForSeconds{kShuffleSeconds};
    if (ls != State::SHUFFLE) co_return;
    ls = State::PLAY;
    pushButtonObj->setActive(true);
    pushButton->interactable = true;
}

void LuckyChance::MoveCamera(bool isMode) {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    engine::Transform& t = mainCamera->transform();
    const engine::Vec3 to = isMode ? boardCameraPosition : cameraHomePosition_;
    const engine::Quat rot = isMode ? engine::Quat::euler(boardCameraEuler) : cameraHomeRotation_;
    const float seconds = isMode ? kCameraSeconds : kReturnSeconds;
    engine::TweenManager& tw = tweens();
    // The ways out and back drive the same camera, so a move still running is killed first;
    // otherwise two tweens would pull at it at once. Naming the camera as target is what lets this
    // call find them.
    tw.KillTweensOf(mainCamera->gameObject());
    tw.Move(t, to, seconds).SetEase(Ease::InOutSine).SetTarget(mainCamera->gameObject());
    tw.RotateQuaternion(t, rot, seconds).SetEase(Ease::InOutSine).SetTarget(mainCamera->gameObject());
}

void LuckyChance::MoveBoard(bool isMode) {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    // The face swings open to show the board and closes over it again.
    engine::Transform& t = luckyBoardFace->transform();
    const engine::Vec3 to = isMode ? engine::Vec3{0, 90, 0} : engine::Vec3{};
    tweens().LocalRotate(t, to, isMode ? kCameraSeconds : kReturnSeconds).SetEase(Ease::InOutSine).SetTarget(*luckyBoardFace);
}

// The index isn't checked here; callers keep it within 0 to `labelCount` - 1.
LuckyChance::Bonus LuckyChance::bonusAt(int i) const {
    const auto& row = bonusTypeAlign[static_cast<size_t>(i)];
    return {static_cast<Type>(row[0]), row[1]};
}

// Stores type and grade, not the finished number, so `MultiplyBonus` can write the same label
// again with a new multiplier.
void LuckyChance::setBonus(int i, Bonus b) {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    bonusTypeAlign[static_cast<size_t>(i)] = {static_cast<int>(b.type), b.grade};
    bonusText[static_cast<size_t>(i)]->setText(LabelText(b));
}

// The amounts use the same products as `award`, so what a label shows is what it pays; a change to
// one formula needs the same change in the other. Kick power is held in tenths: a grade value of 6
// with multiplier 2 reads 1.2. The roulette prize ignores the multiplier in both places.
std::string LuckyChance::LabelText(Bonus b) const {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired, {});
    const auto g = static_cast<size_t>(b.grade);
    const int m = nowMultiplier;
    const bool ja = engine().device().isJapanese();
    switch (b.type) {
        case Type::COIN: return (ja ? "コイン+" : "Coin+") + std::to_string(coinGrade[g] * coinRate() * m);
        case Type::HP: return (ja ? "体力+" : "HP+") + std::to_string(hpGrade[g] * m);
        case Type::ROULETTE: return ja ? "ル｜確" : "Roul.";
        case Type::EN: return "EN+" + std::to_string(kickENGrade[g] * m) + "%";
        case Type::POWER:
            return (ja ? "蹴+" : "Kick+") + decimal(static_cast<float>(kickPowGrade[g] * m) / 10.0f) + (ja ? "倍" : "x");
        case Type::STONE: return (ja ? "紫魂石+" : "Stone+") + std::to_string(stoneGrade[g] * m);
    }
    return {};
}

void LuckyChance::ShuffleLabels() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    // Labels are drawn independently, so the same prize can appear more than once. Whatever the
    // last shuffle writes stays on the board for play.
    for (int i = 0; i < labelCount; ++i) {
        const int type = engine::Random::Range(0, 6);
        const int grade = engine::Random::Range(0, grades);
        const int stoneRoll = type == static_cast<int>(Type::STONE) ? engine::Random::Range(0, 10) : 0;
        setBonus(i, DrawBonus(type, grade, stoneRoll));
    }
}

void LuckyChance::OnButtonDown() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (!pushButton->interactable) return;
    if (ls != State::PLAY) return;
    // The pressed picture appears only for an accepted press, while `OnButtonUp` restores the
    // other one in any state, so the button can't stay pressed when the mode ends under the
    // finger.
    pushButtonImg->sprite = downButtonSpr;
    BallIn();
}

void LuckyChance::OnButtonUp() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    pushButtonImg->sprite = upButtonSpr;
}

// Takes one ball from the gauge and drops a copy of the template at the pitcher's present
// position.
void LuckyChance::BallIn() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (bgm->now_ball <= 0) return;
    bgm->BallConsume();
    if (se && shuffleSE) se->PlayOneShot(shuffleSE);
    // The parent matters: `ballsInPlay` counts its children and `endMode` clears them.
    engine::GameObject& ball = engine().instantiate(*challengeBall, challengeBallParent);
    ball.transform().setPosition(ballPitcher->transform().position());
    // Pockets and the gate ignore objects without this tag, so it is set before the ball becomes
    // active.
    ball.setTag(challengeBallTag);
    ball.setActive(true);
    if (auto* rb = ball.getComponent<engine::Rigidbody>()) rb->AddTorque(kBallTorque);
    const int n = insertBallNum++;
    // The gauge has already been lowered, so 0 means this was the last ball. With three balls the
    // voices are Ball1, the next one, then BallLast. The button needs no lock after the last ball,
    // as a further press stops at the empty-gauge test.
    if (bgm->now_ball == 0) {
        speak(static_cast<int>(Voice::BallLast));
        return;
    }
    if (n < kCountedBalls) speak(static_cast<int>(Voice::Ball1) + n);
    // Locks the button until a pocket calls `BallOut`, so one ball is in play at a time.
    pushButton->interactable = false;
}

void LuckyChance::BallOut() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    pushButton->interactable = true;
}

// Pays the prize first and then shows it: voice, flying icons and the result sign. An index
// outside the labels pays nothing.
void LuckyChance::TotalBonusText(int i) {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    if (i < 0 || i >= labelCount) return;
    const Bonus b = bonusAt(i);
    ++stats.awards;
    award(b);
    // Miru purrs now and then.
    const int nya = engine::Random::Range(0, 10);
    // Of the ten values, 0 to 2 give the first purr, 3 and 4 the second, and the other five none.
    if (nya < 3) speak(static_cast<int>(Voice::BallNya1));
    else if (nya < 5) speak(static_cast<int>(Voice::BallNya2));
    flyIcons(i, b.type);
    // The label has room only for a short roulette word, so the result spells it out; other prizes
    // repeat the label's text.
    const std::string text = b.type == Type::ROULETTE ? (engine().device().isJapanese() ? "ルーレット確定" : "Roulette sure")
                                                      : bonusText[static_cast<size_t>(i)]->text();
    showResult(text);
}

void LuckyChance::award(Bonus b) {
    // Reached only wired (TotalBonusText checks). The sounds stay optional:
    // a silent scene makes none.
    const auto g = static_cast<size_t>(b.grade);
    const int m = nowMultiplier;
    LOG_DEBUG("ラッキーチャンス ボーナス: ", LabelText(b));
    switch (b.type) {
        case Type::COIN:
            ccum->StartCoinCount(coinRate() * m * coinGrade[g]);
            break;
        case Type::HP:
            useStatus->HPChange(m * hpGrade[g], false);
            if (se && energySE) se->PlayOneShot(energySE);
            miruTrigger("Atariso");
            break;
        case Type::ROULETTE:
            sc->RouletteKakuteiAdd(1);
            break;
        case Type::EN:
            useStatus->KickEnergyChange(m * kickENGrade[g], false);
            kickEnergyEffect->Play();
            if (se && energySE) se->PlayOneShot(energySE);
            miruTrigger("Kasegu");
            break;
        case Type::POWER:
            // The grade is in tenths, hence the factor 0.1.
            useStatus->KickPowerChange(static_cast<float>(m * kickPowGrade[g]) * 0.1f, false);
            kickPowerEffect->Play();
            if (se && weaponSE) se->PlayOneShot(weaponSE);
            nam->Dondon();
            break;
        case Type::STONE:
            sgm->StoneGet(m * stoneGrade[g], true);
            break;
    }
}

void LuckyChance::flyIcons(int i, BonusType type) {
    engine::TweenManager& tw = tweens();
    engine::GameObject* icon = type == Type::COIN ? coinIcon : type == Type::STONE ? stoneIcon : powerIcon;
    engine::GameObject* target = type == Type::COIN       ? coinCountObj
                                 : type == Type::STONE    ? stoneCountObj
                                 : type == Type::HP       ? hpPosObj
                                 : type == Type::ROULETTE ? roulettePosObj
                                                          : kickPosObj;
    // If a position can't be converted, its point stays at the canvas origin and the icons still
    // fly and get destroyed, which FINISH depends on.
    engine::Vec3 from{}, to{};
    localIn(*ballGageCanvas, &bonusText[static_cast<size_t>(i)]->gameObject(), from);
    localIn(*ballGageCanvas, target, to);
    const bool fades = type == Type::COIN || type == Type::STONE;
    for (int k = 0; k < iconsPerAward; ++k) {
        engine::GameObject& o = engine().instantiate(*icon, ballGageCanvas);
        o.setActive(true);
        engine::Transform& t = o.transform();
        t.setLocalPosition(from);
        t.setLocalEulerAngles({0, 0, engine::Random::Range(0.0f, 180.0f)});
        const float s = engine::Random::Range(0.9f, 1.8f);
        t.setLocalScale({s, s, 1});
        const engine::Vec3 scatter{from.x + engine::Random::Range(-1.5f, 1.5f) * 100,
                                   from.y + engine::Random::Range(-1.5f, 1.5f) * 100, 0};
        const float spin = engine::Random::Range(-1080.0f, 1080.0f);
        const float small = engine::Random::Range(0.4f, 0.6f);
        const float travel = engine::Random::Range(0.7f, 0.85f);
        engine::Sequence seq = tw.NewSequence();
        // Each icon scatters for 0.5 s while turning for 0.8 s, then shrinks for 1 s while flying
        // to its counter, which it reaches 0.7 to 0.85 s into that step. The sequence ends at 1.8
        // s, or at 2.3 s for coins and stones, which also fade.
        seq.Append(tw.LocalMove(t, scatter, 0.5f).SetEase(Ease::InOutSine));
        seq.Join(tw.LocalRotate(t, {0, 0, spin}, 0.8f, engine::RotateMode::FastBeyond360).SetEase(Ease::InOutSine));
        seq.Append(tw.Scale(t, small, 1.0f).SetEase(Ease::InCirc));
        seq.Join(tw.LocalMove(t, to, travel).SetEase(Ease::InCirc));
        if (fades)
            if (auto* img = o.getComponent<engine::Image>())
                seq.Append(tw.Fade([img] { return img->color; }, [img](engine::Color c) { img->color = c; }, 0, 0.5f));
        seq.AppendCallback([this, &o] { engine().destroy(o); });
        seq.SetTarget(o);
    }
}

void LuckyChance::showResult(const std::string& text) {
    resultDispText->setText(text);
    // Prizes are kept one per line, with no line break before the first.
    wonList_ += wonList_.empty() ? text : "\n" + text;
    totalBonusGetText->setText(wonList_);
    resultDispObj->setActive(true);
    engine::Transform& t = resultDispObj->transform();
    t.setLocalScale({2, 2, 2});
    engine::CanvasGroup* g = groupOf(resultDispObj);
    if (g) g->alpha = 1;
    engine::TweenManager& tw = tweens();
    // A sign from the previous prize may still be running; left alive, its final callback would
    // hide the new result too early.
    tw.KillTweensOf(*resultDispObj);
    engine::Sequence seq = tw.NewSequence();
    seq.Append(tw.Scale(t, 1.0f, 1.0f));
    seq.AppendInterval(1.0f);
    if (g) seq.Append(fadeTo(tw, *g, 0, 1.0f));
    seq.AppendCallback([o = resultDispObj] { o->setActive(false); });
    seq.SetTarget(*resultDispObj);
}

void LuckyChance::MultiplyBonus(int multi) {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    // Gates multiply on top of each other: two passes of a gate set to 2 give 4, until the next
    // mode starts.
    nowMultiplier *= multi;
    LOG_DEBUG("ラッキーチャンス 倍率: ", nowMultiplier);
    engine::TweenManager& tw = tweens();
    for (int i = 0; i < labelCount; ++i) {
        setBonus(i, bonusAt(i));
        engine::Text& label = *bonusText[static_cast<size_t>(i)];
        // The text changes at once, but the turn waits 1 s, until the gate's flying copies have
        // landed at 0.8 s.
        tw.LocalRotate(label.transform(), {0, 360, 0}, 1.0f, engine::RotateMode::FastBeyond360)
            .SetDelay(1.0f)
            .SetRelative()
            .SetTarget(label.gameObject());
    }
}

// Runs for a single frame, since it moves the state on to FINISH at its end.
void LuckyChance::endMode() {
    // The end sign; balls still rolling give nothing.
    timeLimitObj->setActive(false);
    pushButtonObj->setActive(false);
    for (const auto& child : challengeBallParent->children())
        if (child->activeSelf()) engine().destroy(*child);
    if (se && resultSE) se->PlayOneShot(resultSE);
    syuryoObj->setActive(true);
    engine::Transform& t = syuryoObj->transform();
    t.setLocalScale({5, 5, 5});
    engine::CanvasGroup* g = groupOf(syuryoObj);
    if (g) g->alpha = 0;
    engine::TweenManager& tw = tweens();
    engine::Sequence seq = tw.NewSequence();
    seq.AppendCallback([this] {
        if (se && donSE) se->PlayOneShot(donSE);
    });
    seq.Append(tw.Scale(t, 2.0f, 0.5f).SetEase(Ease::InExpo));
    if (g) seq.Join(fadeTo(tw, *g, 1, 0.5f).SetEase(Ease::InExpo));
    seq.Append(tw.ShakePosition(t, 0.3f, {12, 12, 0}));
    seq.AppendInterval(1.7f);
    // The sign is already at scale 2, so this step changes nothing visible; it provides the second
    // during which the fade runs.
    seq.Append(tw.Scale(t, 2.0f, 1.0f));
    if (g) seq.Join(fadeTo(tw, *g, 0, 1.0f));
    seq.SetTarget(*syuryoObj);
    ls = State::FINISH;
}

void LuckyChance::ModeFinish() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    // `Update` does nothing in this state, so the closing steps aren't repeated while `HideBoard`
    // is pending.
    ls = State::FINISHING;
    pushButton->interactable = true;
    pushButtonObj->setActive(false);
    MoveCamera(false);
    MoveBoard(false);
    Invoke("HideBoard", kReturnSeconds);
    if (mainBGMSource) mainBGMSource->setVolume(mainVolume_);
    if (luckyBGMSource) luckyBGMSource->Stop();
    fadeTo(tweens(), *kickBase, 1, 1.0f);
}

// Runs once the camera is home. The time limit and push button aren't in the list because
// `endMode` has already hidden them. Returning to STOP lets `Update` watch the gauge again.
void LuckyChance::HideBoard() {
    CHECK_OR_RETURN(requiredReferencesSet(), kNotWired);
    for (engine::GameObject* o : {luckyBoard, luckyBoardLayer, otoshidamaObj, chanceObj, totalBonusGetObj, resultDispObj, syuryoObj})
        o->setActive(false);
    Shooter::canShoot = true;
    ls = State::STOP;
    LOG_DEBUG("ラッキーチャンス終了");
}

// Methods here use these pointers without null tests after one wiring check, so a newly added
// pointer used that way belongs in this list. The label array and the tween manager aren't single
// pointer fields, so they are entered by name with their own tests.
void LuckyChance::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(mainCamera), REQUIRED_REF(luckyBoard), REQUIRED_REF(luckyBoardFace), REQUIRED_REF(luckyBoardLayer), REQUIRED_REF(bgm), REQUIRED_REF(challengeBall), REQUIRED_REF(challengeBallParent), REQUIRED_REF(sc), REQUIRED_REF(pushButtonObj), REQUIRED_REF(pushButton), REQUIRED_REF(pushButtonImg), REQUIRED_REF(cvc), REQUIRED_REF(ballPitcher), REQUIRED_REF(otoshidamaObj), REQUIRED_REF(chanceObj), REQUIRED_REF(totalBonusGetObj), REQUIRED_REF(totalBonusGetText), REQUIRED_REF(waitObj), REQUIRED_REF(kickBase), REQUIRED_REF(timeLimitObj), REQUIRED_REF(timeLimitText), REQUIRED_REF(resultDispObj), REQUIRED_REF(resultDispText), REQUIRED_REF(syuryoObj), REQUIRED_REF(ballGageCanvas), REQUIRED_REF(coinIcon), REQUIRED_REF(stoneIcon), REQUIRED_REF(powerIcon), REQUIRED_REF(coinCountObj), REQUIRED_REF(stoneCountObj), REQUIRED_REF(hpPosObj), REQUIRED_REF(kickPosObj), REQUIRED_REF(roulettePosObj), REQUIRED_REF(ccum), REQUIRED_REF(sgm), REQUIRED_REF(nam), REQUIRED_REF(useStatus), REQUIRED_REF(kickEnergyEffect), REQUIRED_REF(kickPowerEffect), REQUIRED_REF(pts),
                           RequiredReference{"bonusText", labelsSet()}, RequiredReference{"TweenManager", tweensPresent()},
                           REQUIRED_SOUND(se), REQUIRED_SOUND(mainBGMSource), REQUIRED_SOUND(luckyBGMSource), REQUIRED_SOUND(luckyBGM), REQUIRED_SOUND(shuffleSE), REQUIRED_SOUND(donSE), REQUIRED_SOUND(resultSE), REQUIRED_SOUND(energySE), REQUIRED_SOUND(weaponSE)});
}

}  // namespace miru
