#include "bonus/RouletteManager.h"

#include <cmath>
#include <cstdlib>

#include "companion/NekoAnimationManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundReference.h"
#include "platform/core/Check.h"
#include "platform/core/Logger.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/UnsetReferences.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/Status.h"
#include "table/CoinCountUpManager.h"
#include "table/PlayTableSettings.h"
#include "table/Shooter.h"
#include "table/SlotController.h"

namespace miru {
namespace {

// Each pocket's upper angle bound (its range starts at the previous bound)
// and its share of the multiplier on the normal wheel and of the coin rate on
// the raffle drum (0: an empty pocket). The wheel picture is drawn to match.
struct Pocket {
    float upTo;
    int normal;
    int garapon;
};
constexpr std::array<Pocket, RouletteManager::pocketCount> kPockets{{
    {30, 25, 0},
    {60, 200, 0},
    {90, 25, 0},
    {120, 200, 0},
    {140, 600, 0},
    {150, 1000, 10000},
    {200, 25, 0},
    {210, 1000, 10000},
    {240, 200, 0},
    {250, 1000, 0},
    {290, 25, 0},
    {310, 600, 0},
    {320, 1000, 0},
    {350, 200, 0},
    {360, 2000, 20000},
}};

// Caption glow: it rises until above this and falls until below glowInner's start.
constexpr float kCaptionGlowTop = 0.8f;
constexpr float kCaptionGlowBottom = 0.18f;
constexpr float kKickDelay = 1.0f;
constexpr float kSlideSeconds = 1.0f;
constexpr float kBrakeDivisor = 1.01f;

float normalised(float angle) {
    float a = std::fmod(angle, 360.0f);
    if (a < 0) a += 360.0f;
    return a;
}

}  // namespace

int RouletteManager::PocketAt(float angle) {
    const float a = normalised(angle);
    for (int i = 0; i < pocketCount; ++i)
        if (a < kPockets[static_cast<size_t>(i)].upTo) return i;
    return pocketCount - 1;
}

int RouletteManager::PocketValue(int pocket, bool garapon, int multiplierValue, int coinRate) {
    if (pocket < 0 || pocket >= pocketCount) return 0;
    const Pocket& p = kPockets[static_cast<size_t>(pocket)];
    return garapon ? p.garapon * coinRate : p.normal * multiplierValue;
}

std::string RouletteManager::PocketLabel(int pocket, bool garapon, int multiplierValue, int coinRate) {
    const int v = PocketValue(pocket, garapon, multiplierValue, coinRate);
    return garapon && v == 0 ? std::string() : std::to_string(v);
}

RouletteManager::RouletteManager() {
    bindOperation("StartRoulette", [this] { StartRoulette(); });
    bindOperation("KickRoulette", [this] { KickRoulette(); });
}

// The component sits on the roulette screen: showing it opens a roulette,
// hiding it closes one. Elsewhere (a bare slot) the calls come directly.
void RouletteManager::OnEnable() {
    if (rouletteCanvas == &gameObject()) OpenRoulette();
}

void RouletteManager::OnDisable() {
    if (rouletteCanvas == &gameObject()) CloseRoulette();
}

void RouletteManager::ChangeRouletteMat() {
    if (!requiredReferencesSet()) return;  // reported when the roulette starts
    rouletteMatImage->sprite = isRouletteGarapon ? rouletteMatImgGarapon : rouletteMatImgNormal;
}

void RouletteManager::OpenRoulette() {
    CHECK_OR_RETURN(requiredReferencesSet(), "RouletteManager cannot show the roulette: it is not opened");
    const int rate = pts->coinRate;
    // 1. The labels, which are also the pockets' values.
    multiplier = engine::Random::Range(1, 5) * rate;
    for (int i = 0; i < pocketCount; ++i)
        if (engine::Text* t = bonusTexts[static_cast<size_t>(i)])
            t->setText(PocketLabel(i, isRouletteGarapon, multiplier, rate));
    // 2.-4.
    setWheelAngle(engine::Random::Range(0.0f, 360.0f));
    Shooter::canShoot = false;
    kickButton->interactable = false;
    isKicked = false;
    rouletteStatus = RouletteStatus::BEFORE_START;
    winGlowUp = 0;
    rouletteWinObj->setActive(false);
    rouletteWrapperObj->transform().setLocalPosition({0, wrapperStartY, 0});
    LOG_DEBUG("ルーレット開始: ", isRouletteGarapon ? "ガラポン" : "通常", " 倍率", multiplier);
}

void RouletteManager::CloseRoulette() {
    Shooter::canShoot = true;
    isRouletteGarapon = false;
}

void RouletteManager::StartRoulette() {
    // A roulette that cannot be shown ends at once and pays nothing, so that
    // the slot waiting for it goes on.
    const bool wired = requiredReferencesSet();
    if (!wired) rouletteStatus = RouletteStatus::END;
    CHECK_OR_RETURN(wired,
                    "RouletteManager left unset at " + engine::unsetReferenceReport(*this) + ": the roulette is skipped");
    if (auto* tweens = engine().subsystem<engine::TweenManager>())
        tweens->LocalMoveY(rouletteWrapperObj->transform(), 0, kSlideSeconds).SetTarget(*rouletteWrapperObj);
    StartCoroutine(StartAfter(rouletteStartTiming));
}

engine::Routine RouletteManager::StartAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    nowRouletteTiming = 0;
    rouletteStatus = RouletteStatus::START;
    if (seSource && drumSE) seSource->PlayOneShot(drumSE);
}

bool RouletteManager::kickAllowed() const {
    const Status& s = playerStatus ? *playerStatus : Status::playing();
    return !isKicked && s.kickEnergy >= kickEnergyNeeded && s.HP > kickHPAbove;
}

void RouletteManager::KickRoulette() {
    // The button is only interactable while the kick is allowed; a call from
    // elsewhere obeys the same rule.
    if (rouletteStatus != RouletteStatus::BEFORE_STOP || !kickAllowed()) return;
    nam->RouletteKick();  // BEFORE_STOP is reached only by a wired roulette
    isKicked = true;
    kickButton->interactable = false;
    StartCoroutine(KickAfter(kKickDelay));
}

engine::Routine RouletteManager::KickAfter(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    rouletteNowSpeed += engine::Random::Range(0.1f, 0.5f);
    rouletteStatus = RouletteStatus::BRAKE;
    if (seSource && kickSE) seSource->PlayOneShot(kickSE);
}

void RouletteManager::GaraponKakuteiAdd() {
    CHECK_OR_RETURN(sc != nullptr, "RouletteManager has no slot (sc): the raffle-drum roulette is not added");
    sc->RouletteKakuteiAdd(1);
    sc->isRouletteGarapon = true;
}

void RouletteManager::setWheelAngle(float angle) {
    wheelAngle_ = normalised(angle);
    if (requiredReferencesSet()) rouletteMatObj->transform().setLocalEulerAngles({0, 0, wheelAngle_});
}

void RouletteManager::turn() { setWheelAngle(wheelAngle_ + rouletteNowSpeed); }

void RouletteManager::FixedUpdate() {
    if (!requiredReferencesSet()) return;  // reported when the roulette starts
    const auto step = static_cast<float>(engine().time().fixedDeltaTime);
    switch (rouletteStatus) {
        case RouletteStatus::START:
            turn();
            if (rouletteNowSpeed < rouletteMaxSpeed) rouletteNowSpeed += rouletteAccel;
            nowRouletteTiming += step;
            if (nowRouletteTiming >= rouletteBrakeTiming) rouletteStatus = RouletteStatus::BRAKE;
            break;
        case RouletteStatus::BRAKE:
            turn();
            if (rouletteNowSpeed >= rouletteMinSpeed) {
                rouletteNowSpeed /= kBrakeDivisor;
            } else {
                nowRouletteTiming = 0;
                rouletteStatus = RouletteStatus::BEFORE_STOP;
            }
            break;
        case RouletteStatus::BEFORE_STOP:
            if (kickAllowed()) kickButton->interactable = true;
            turn();
            nowRouletteTiming += step;
            if (nowRouletteTiming >= rouletteBrakingDuration) {
                nowRouletteTiming = 0;
                rouletteStatus = RouletteStatus::STOP;
            }
            break;
        case RouletteStatus::STOP:
            rouletteStatus = RouletteStatus::RESULT_WAIT;
            decideResult();
            break;
        default:
            break;
    }
    pulseGlows();
}

void RouletteManager::pulseGlows() {
    glowInner += glowUp ? glowInnerUnit : -glowInnerUnit;
    if (glowInner > kCaptionGlowTop) glowUp = false;
    if (glowInner < kCaptionGlowBottom) glowUp = true;
    rouletteCaptionMaterial->SetFloat("_GlowInner", glowInner);
    winGlowOffset += winGlowUp == 0 ? winGlowOffsetUnit : -winGlowOffsetUnit;
    if (winGlowOffset > maxWinGlowOffset) winGlowUp = 1;
    if (winGlowOffset < minWinGlowOffset) winGlowUp = 0;
    rouletteWinMaterial->SetFloat("_GlowOffset", winGlowOffset);
}

void RouletteManager::decideResult() {
    // 1.-2. The label under the pointer is the prize; an empty one pays nothing.
    const int pocket = PocketAt(wheelAngle_);
    const engine::Text* label = bonusTexts[static_cast<size_t>(pocket)];
    totalCoins = label ? std::atoi(label->text().c_str()) : 0;
    LOG_DEBUG("ルーレット結果: ", wheelAngle_, "度 ポケット", pocket, " ", totalCoins, "枚");
    // 3.-4. The win is shown, then paid.
    rouletteWin->setText(std::to_string(totalCoins) + " WIN");
    if (seSource && fanfareSE) seSource->PlayOneShot(fanfareSE);
    auto* tweens = engine().subsystem<engine::TweenManager>();
    if (tweens == nullptr) {
        engine().scheduleCall(this, 0.5 + winHoldSeconds, true, [this] { finishResult(); });
        return;
    }
    rouletteWinObj->setActive(true);
    engine::Transform& t = rouletteWinObj->transform();
    t.setLocalScale({10, 0.1f, 0});
    engine::Text* text = rouletteWin;
    text->color.a = 0;
    engine::Sequence seq = tweens->NewSequence();
    seq.Append(tweens->Fade([text] { return text->color; }, [text](engine::Color c) { text->color = c; }, 1.0f, 0.2f)
                   .SetEase(engine::Ease::InOutSine));
    seq.Join(tweens->Scale(t, 1.0f, 0.5f).SetEase(engine::Ease::InOutSine));
    seq.AppendInterval(winHoldSeconds);
    seq.AppendCallback([this] { finishResult(); });
    seq.SetTarget(*rouletteWinObj);
}

void RouletteManager::finishResult() {
    rouletteWinObj->setActive(false);
    rouletteStatus = RouletteStatus::END;
    ++stats.roulettes;
    stats.coins += totalCoins;
    CHECK_OR_RETURN(ccum != nullptr, "RouletteManager has no count-up: the win is not paid");
    ccum->StartCoinCount(totalCoins);
}

// What a roulette shows, Miru who kicks it, the settings that rate its
// pockets, the slot and the count-up it pays into: without any of it the
// roulette is refused when it opens and starts, and the wheel stands still.
// The sounds are played where set.
void RouletteManager::requiredReferences(std::vector<RequiredReference>& out) const {
    out.insert(out.end(), {REQUIRED_REF(rouletteCanvas), REQUIRED_REF(rouletteMatObj), REQUIRED_REF(rouletteMatImage), REQUIRED_REF(rouletteWrapperObj), REQUIRED_REF(rouletteCaption), REQUIRED_REF(rouletteCaptionMaterial), REQUIRED_REF(rouletteWinMaterial), REQUIRED_REF(rouletteWinObj), REQUIRED_REF(rouletteWin), REQUIRED_REF(kickButton), REQUIRED_REF(ccum), REQUIRED_REF(pts), REQUIRED_REF(nam), REQUIRED_REF(sc),
                           REQUIRED_SOUND(seSource), REQUIRED_SOUND(drumSE), REQUIRED_SOUND(fanfareSE), REQUIRED_SOUND(kickSE)});
}

}  // namespace miru
